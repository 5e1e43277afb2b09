/*
 * Registers the data providers for two report modules of the products system, each keyed by system
 * and module and labelled with the table it supplies. A provider runs its query against the
 * request's database only when a report asks for its sources.
 */
#include "core/reports/ReportModulos.h"
#include "core/reports/ReportProviders.h"

namespace krv3 {

// The product catalog window shows KRVProducto in code order (its first order) as quProdG; the
// detail window holds one product as taProd.
void registraReportesProductos() {
    ReportProviders::registra(ReporteModulo::SistemaProductos, ReporteModulo::Productos,
                              {QStringLiteral("Table quProdG"), [](const ReportProviderRequest& r) {
                                   ReportSources s;
                                   s.add(QStringLiteral("quProdG"),
                                         sourceFromQuery(r.db, QStringLiteral("SELECT * FROM KRVProducto "
                                                                              "ORDER BY Codigo")));
                                   return s;
                               }});
    ReportProviders::registra(
        ReporteModulo::SistemaProductos, ReporteModulo::DetalleProducto,
        {QStringLiteral("Table taProd"), [](const ReportProviderRequest& r) {
             // An empty key falls back to the product with the lowest code, so a detail report
             // opened without a selection still shows one product.
             QString codigo = r.key;
             if (codigo.isEmpty())
                 codigo = r.db.scalar(QStringLiteral("SELECT MIN(Codigo) FROM KRVProducto")).toString();
             ReportSources s;
             // The code goes in as a bound parameter rather than into the SQL text.
             s.add(QStringLiteral("taProd"), sourceFromQuery(r.db,
                                                             QStringLiteral("SELECT * FROM KRVProducto "
                                                                            "WHERE Codigo = ?"),
                                                             {codigo}));
             return s;
         }});
}

} // namespace krv3
