#include "core/orders/OrdenReportes.h"

#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"
#include "core/orders/LineaOrdenRules.h"
#include "core/orders/ListaOrdenes.h"
#include "core/data/ListQuery.h"
#include "core/data/RegUsuario.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// "Cia-Oficina-NumOC"; an empty key is the first order of the table.
ClaveOrden claveDeTexto(Database& db, const QString& key) {
    const QStringList partes = key.trimmed().split(QLatin1Char('-'));
    if (partes.size() == 3) return {partes[0], partes[1], partes[2].toInt()};
    QSqlQuery q = db.exec(L("SELECT Cia, Oficina, NumOC FROM KRVOCC ORDER BY Cia, Oficina, NumOC"));
    if (q.next()) return {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
    return {};
}

} // namespace

void registraReportesOrdenes() {
    using namespace ReporteModulo;
    ReportProviders::registra(SistemaCompras, OrdenesCompra, {L("Table quOCCFP"), [](const ReportProviderRequest& r) {
                                  // As the list opens: every order of the current month.
                                  FiltroListaOrdenes f;
                                  const QDate hoy = QDate::currentDate();
                                  f.desde = QDate(hoy.year(), hoy.month(), 1);
                                  f.hasta = hoy;
                                  ListQuery q(r.db.dialect(), QString());
                                  ListaOrdenes::construye(q, f, RegUsuario{}, 4);
                                  ReportSources s;
                                  s.add(L("quOCCFP"), sourceFromQuery(r.db, q.sql(), q.binds(), r.columnas));
                                  return s;
                              }});
    ReportProviders::registra(SistemaCompras, OrdenesCompraFiltro, {L("Table quOCC"), [](const ReportProviderRequest& r) {
                                  ReportSources s;
                                  s.add(L("quOCC"), sourceFromQuery(r.db, L("SELECT * FROM KRVOCC ORDER BY Cia, Oficina, NumOC"),
                                                                    {}, r.columnas));
                                  return s;
                              }});
    ReportProviders::registra(SistemaCompras, DetalleOrdenCompra, {L("Table taOCD,taOCC"), [](const ReportProviderRequest& r) {
                                  return fuentesReporteOrden(r.db, claveDeTexto(r.db, r.key));
                              }});
    ReportProviders::registra(
        SistemaCompras, OrdenesCompraPendientes, {L("Table taOCC,taOCD"), [](const ReportProviderRequest& r) {
            const QString pendiente = ListaOrdenes::condicionTab(FiltroListaOrdenes::NoRecibidas);
            ReportSources s;
            s.add(L("taOCC"), sourceFromQuery(r.db, L("SELECT * FROM KRVOCC WHERE ") + pendiente +
                                                        L(" ORDER BY Cia, Oficina, NumOC")));
            s.add(L("taOCD"), sourceFromQuery(r.db, L("SELECT * FROM KRVOCD WHERE (Cia, Oficina, NumOC) IN "
                                                        "(SELECT Cia, Oficina, NumOC FROM KRVOCC WHERE ") +
                                                        pendiente + L(") ORDER BY Cia, Oficina, NumOC, Orden")));
            return s;
        }});
}

QString archivoReporteOrden(const QString& moneda) {
    if (moneda == QLatin1String("DOLARES")) return L("OrdCompraDolares.QR2");
    if (moneda == QLatin1String("EUROS")) return L("OrdCompraEuros.QR2");
    return L("OrdCompra.QR2");
}

ReportSources fuentesReporteOrden(Database& db, const ClaveOrden& oc) {
    const Binds clave = {oc.Cia, oc.Oficina, oc.NumOC};
    ReportSources s;
    s.add(L("taOCC"), sourceFromQuery(db, L("SELECT * FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), clave));
    QSqlQuery q = db.exec(L("SELECT * FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ? ORDER BY Orden"), clave);
    const QSqlRecord rec = q.record();
    QStringList columnas;
    for (int i = 0; i < rec.count(); ++i)
        columnas << rec.fieldName(i);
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
        const CalculoLineaOC c = CalculaLineaOC(d);
        for (const Money& m : {c.costoUCDesc, c.subTotal1, c.totalIva, c.total})
            row.push_back(QVariant::fromValue(m));
        t->addRow(std::move(row));
    }
    s.add(L("taOCD"), t);
    return s;
}

} // namespace krv3
