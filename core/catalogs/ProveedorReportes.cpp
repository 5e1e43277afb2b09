#include "core/catalogs/ProveedorLista.h"
#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"

namespace krv3 {

namespace {

// "OFICINA-CLAVE" (as the detail names a supplier) or "OFICINA;CLAVE" (as the catalog locates
// one); a bare key takes the first office that has it. Empty: the first supplier in key order.
std::pair<QString, QString> proveedorDeLlave(Database& db, const QString& key) {
    const QString k = key.trimmed();
    for (const QChar sep : {QLatin1Char('-'), QLatin1Char(';')}) {
        const int i = int(k.indexOf(sep));
        if (i >= 0) return {k.left(i).trimmed(), k.mid(i + 1).trimmed()};
    }
    QSqlQuery q =
        k.isEmpty()
            ? db.exec(QStringLiteral("SELECT Oficina, Clave FROM KRVProveedor ORDER BY Oficina, Clave"))
            : db.exec(QStringLiteral("SELECT Oficina, Clave FROM KRVProveedor WHERE Clave = ? "
                                     "ORDER BY Oficina"),
                      {k});
    if (q.next()) return {q.value(0).toString(), q.value(1).toString()};
    return {QString(), k};
}

} // namespace

// The supplier catalog hands over its list as quProv (by default every supplier in key order,
// built by the catalog's own statement builder), the detail one supplier as taProv and the ledger
// window the movements of one supplier as taProvMS, in the window's order.
void registraReportesProveedores() {
    ReportProviders::registra(ReporteModulo::SistemaCompras, ReporteModulo::Proveedores, {QStringLiteral("Table quProv"), [](const ReportProviderRequest& r) {
                                         ListQuery q = ListaCatalogoProveedor().consulta(r.db.dialect());
                                         AplicaFiltroProveedor(q, FiltroProveedor{}, 0);
                                         ReportSources s;
                                         s.add(QStringLiteral("quProv"),
                                               sourceFromQuery(r.db, q.sql(), q.binds(), r.columnas));
                                         return s;
                                     }});
    ReportProviders::registra(
        ReporteModulo::SistemaCompras, ReporteModulo::DetalleProveedor, {QStringLiteral("Table taProv"), [](const ReportProviderRequest& r) {
                    const auto [oficina, clave] = proveedorDeLlave(r.db, r.key);
                    ReportSources s;
                    s.add(QStringLiteral("taProv"),
                          sourceFromQuery(r.db,
                                          QStringLiteral("SELECT * FROM KRVProveedor WHERE Oficina = ? AND "
                                                         "Clave = ?"),
                                          {oficina, clave}));
                    return s;
                }});
    ReportProviders::registra(ReporteModulo::SistemaCompras, ReporteModulo::MovimientosProveedor, {QStringLiteral("Table taProvMS"), [](const ReportProviderRequest& r) {
                                          const auto [oficina, clave] = proveedorDeLlave(r.db, r.key);
                                          ReportSources s;
                                          // The same rows, in the same order, as the movements window shows.
                                          ListQuery q = ListaMovimientosProveedor().consulta(r.db.dialect());
                                          AplicaMovimientosProveedor(q, oficina, clave);
                                          s.add(QStringLiteral("taProvMS"),
                                                sourceFromQuery(r.db, q.sql(), q.binds(), r.columnas));
                                          return s;
                                      }});
}

} // namespace krv3
