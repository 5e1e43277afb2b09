/*
 * Registers the report sources for the two product windows. The catalog source builds its query
 * from the catalog list definition plus an empty product filter, and passes the request's columns
 * along. The detail source reads one row of KRVProducto by code.
 */
#include "core/catalogs/ProductoLista.h"
#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"

namespace krv3 {

// The product catalog window shows KRVProducto in code order (its opening order) as quProdG,
// built by the catalog's own list definition; the
// detail window holds one product as taProd.
void registraReportesProductos() {
    ReportProviders::registra(ReporteModulo::SistemaProductos, ReporteModulo::Productos, {QStringLiteral("Table quProdG"), [](const ReportProviderRequest& r) {
                                         ListQuery q = ListaProductos::catalogo().consulta(r.db.dialect());
                                         // An empty filter replaces any conditions on the query,
                                         // so the report covers the catalog without the window's
                                         // typed filter.
                                         ListaProductos::construye(q, FiltroProducto{});
                                         ReportSources s;
                                         s.add(QStringLiteral("quProdG"),
                                               sourceFromQuery(r.db, q.sql(), q.binds(), r.columnas));
                                         return s;
                                     }});
    ReportProviders::registra(
        ReporteModulo::SistemaProductos, ReporteModulo::DetalleProducto,
        {QStringLiteral("Table taProd"), [](const ReportProviderRequest& r) {
             QString codigo = r.key;
             // When no key is given, the report falls back to the lowest code. For example, with
             // products 000001 and 000002 the detail report shows 000001.
             if (codigo.isEmpty())
                 codigo = r.db.scalar(QStringLiteral("SELECT MIN(Codigo) FROM KRVProducto")).toString();
             ReportSources s;
             // The code is bound as a parameter rather than spliced into the SQL text.
             s.add(QStringLiteral("taProd"), sourceFromQuery(r.db,
                                                             QStringLiteral("SELECT * FROM KRVProducto "
                                                                            "WHERE Codigo = ?"),
                                                             {codigo}));
             return s;
         }});
}

} // namespace krv3
