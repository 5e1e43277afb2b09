/*
 * Feeds the reception detail report. fuentesReporteRecepcion returns the header row as stored and
 * the reception's lines with six amounts appended, computed by CalculaLineaRec from each line's
 * own columns. recepcionDeLlave turns the report key into a reception key.
 * registraReportesRecepciones gives the purchasing detail report a provider that resolves the key
 * first and then builds both sources.
 */
#include "core/receptions/RecepcionReportes.h"

#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"
#include "core/receptions/TotalesRecepcion.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

ReportSources fuentesReporteRecepcion(Database& db, const ClaveRecepcion& rec) {
    const Binds clave = {rec.Cia, rec.Oficina, rec.NumRec};
    ReportSources s;
    s.add(L("taRecC"),
          sourceFromQuery(db, L("SELECT * FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"), clave));
    QSqlQuery q =
        db.exec(L("SELECT * FROM KRVRecD WHERE Cia = ? AND Oficina = ? AND NumRec = ? ORDER BY Orden"), clave);
    const QSqlRecord r = q.record();
    QStringList columnas;
    for (int i = 0; i < r.count(); ++i)
        columnas << r.fieldName(i);
    // base is the count of stored line columns. Each row copies positions 0 to base-1 and then
    // appends the six computed amounts, in the same order as the names appended after them.
    const int base = int(columnas.size());
    columnas << L("CostoUCDesc") << L("SubTotal1") << L("TotalIva") << L("RetencionIva") << L("RetencionISR")
             << L("Total");
    auto t = std::make_shared<ReportTable>(columnas);
    // Looks a column up by name on the row q currently stands on, so it only gives values inside
    // the loop, after next().
    const auto campo = [&](const char* nombre) { return q.value(QString::fromLatin1(nombre)); };
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columnas.size()));
        for (int i = 0; i < base; ++i)
            row.push_back(q.value(i));
        DatosLineaRec d;
        d.cantidad = campo("Cantidad").toDouble();
        d.costo = Money::fromVariant(campo("Costo"));
        d.porcDesc = campo("PorcDesc").toDouble();
        d.porcDesc2 = campo("PorcDesc2").toDouble();
        d.porcIva = campo("PorcIva").toDouble();
        d.retencionIvaPorc = campo("RetencionIvaPorc").toDouble();
        d.retencionISRPorc = campo("RetencionISRPorc").toDouble();
        d.retencionFG = Money::fromVariant(campo("RetencionFG"));
        d.amortizadoFG = Money::fromVariant(campo("AmortizadoFG"));
        const CalculoLineaRec c = CalculaLineaRec(d);
        for (const Money& m : {c.costoUCDesc, c.subTotal1, c.totalIva, c.retencionIva, c.retencionISR, c.total})
            row.push_back(QVariant::fromValue(m));
        t->addRow(std::move(row));
    }
    s.add(L("taRecD"), t);
    return s;
}

ClaveRecepcion recepcionDeLlave(Database& db, const QString& llave) {
    if (llave.trimmed().isEmpty()) {
        // An empty key takes the first reception in Cia, Oficina, NumRec order; with none stored,
        // the default key is returned.
        QSqlQuery q = db.exec(L("SELECT Cia, Oficina, NumRec FROM KRVRecC ORDER BY Cia, Oficina, NumRec"));
        if (!q.next()) return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
    }
    // The number is the last part; the office the one before it; the company whatever is left.
    const int ultimo = llave.lastIndexOf(QLatin1Char('-'));
    // Only the last two dashes split the key, so a company with dashes in it survives. For
    // "A-B-MTY-15": Cia "A-B", Oficina "MTY", NumRec 15. "MTY-15" has no second dash, so medio is
    // -1 and the key is empty; a leading dash makes medio 0, which is refused too.
    const int medio = ultimo > 0 ? llave.lastIndexOf(QLatin1Char('-'), ultimo - 1) : -1;
    bool ok = false;
    const int numero = ultimo > 0 ? llave.mid(ultimo + 1).trimmed().toInt(&ok) : 0;
    if (medio <= 0 || !ok) return {};
    return {llave.left(medio).trimmed(), llave.mid(medio + 1, ultimo - medio - 1).trimmed(), numero};
}

void registraReportesRecepciones() {
    ReportProviders::registra(ReporteModulo::SistemaCompras, ReporteModulo::DetalleRecepcion,
                              {L("Table taRecD,taRecC"), [](const ReportProviderRequest& r) {
                                   return fuentesReporteRecepcion(r.db, recepcionDeLlave(r.db, r.key));
                               }});
}

} // namespace krv3
