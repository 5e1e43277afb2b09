/*
 * Picks the printed order's layout by currency and builds the report's two sources: the header row
 * as queried, and the order's lines with four computed columns appended after the stored ones.
 * Each line's amounts are recomputed by CalculaLineaOC from its stored quantity, cost and
 * percents.
 */
#include "core/orders/OrdenReportes.h"

#include "core/orders/LineaOrdenRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

QString archivoReporteOrden(const QString& moneda) {
    if (moneda == QLatin1String("DOLARES")) return L("OrdCompraDolares.QR2");
    if (moneda == QLatin1String("EUROS")) return L("OrdCompraEuros.QR2");
    return L("OrdCompra.QR2");
}

ReportSources fuentesReporteOrden(Database& db, const ClaveOrden& oc) {
    const Binds clave = {oc.Cia, oc.Oficina, oc.NumOC};
    ReportSources s;
    s.add(L("taOCC"), sourceFromQuery(db, L("SELECT * FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), clave));
    // Ordered by Orden so the printout lists lines by line number.
    QSqlQuery q = db.exec(L("SELECT * FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ? ORDER BY Orden"), clave);
    const QSqlRecord rec = q.record();
    QStringList columnas;
    for (int i = 0; i < rec.count(); ++i)
        columnas << rec.fieldName(i);
    // The stored columns come first and are copied by position; the computed ones follow in the
    // order pushed below.
    const int base = int(columnas.size());
    columnas << L("CostoUCDesc") << L("SubTotal1") << L("TotalIva") << L("Total");
    auto t = std::make_shared<ReportTable>(columnas);
    const auto campo = [&](const char* nombre) { return q.value(QString::fromLatin1(nombre)); };
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columnas.size()));
        for (int i = 0; i < base; ++i)
            row.push_back(q.value(i));
        DatosLineaOC d;
        d.cantidad = campo("Cantidad").toDouble();
        d.costo = Money::fromVariant(campo("Costo"));
        d.porcDesc = campo("PorcDesc").toDouble();
        d.porcDesc2 = campo("PorcDesc2").toDouble();
        d.porcIva = campo("PorcIva").toDouble();
        d.retencionIvaPorc = campo("RetencionIvaPorc").toDouble();
        d.retencionISRPorc = campo("RetencionISRPorc").toDouble();
        // Recomputed here instead of read, so the print shows what the line rules compute from the
        // stored values.
        const CalculoLineaOC c = CalculaLineaOC(d);
        for (const Money& m : {c.costoUCDesc, c.subTotal1, c.totalIva, c.total})
            row.push_back(QVariant::fromValue(m));
        t->addRow(std::move(row));
    }
    s.add(L("taOCD"), t);
    return s;
}

} // namespace krv3
