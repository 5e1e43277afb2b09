#include "core/receptions/RecepcionReportes.h"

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
    const int base = int(columnas.size());
    columnas << L("CostoUCDesc") << L("SubTotal1") << L("TotalIva") << L("RetencionIva") << L("RetencionISR")
             << L("Total");
    auto t = std::make_shared<ReportTable>(columnas);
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

} // namespace krv3
