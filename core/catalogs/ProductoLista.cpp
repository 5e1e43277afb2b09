/*
 * Builds the list definitions for the product catalog and the product selector, and turns a
 * product filter into query conditions. Both definitions start from one shared base holding the
 * four orders, the column captions, the error text, the table and its key. Each one then adds its
 * own statement head, visible columns and opening order. A window is expected to take the
 * definition's query and pass it to construye whenever the filter changes.
 */
#include "core/catalogs/ProductoLista.h"

namespace krv3 {

namespace {
// Each order pairs the caption shown to the user with the ORDER BY column list. The index into
// this vector is what the definitions' orden field selects.
DefinicionLista comun(const QString& cabeza) {
    DefinicionLista d;
    d.cabeza = cabeza;
    d.ordenes = {{QStringLiteral("Código"), QStringLiteral("Codigo")},
                 {QStringLiteral("Nombre,Código"), QStringLiteral("Nombre,Codigo")},
                 {QStringLiteral("Modelo,Código"), QStringLiteral("Modelo,Codigo")},
                 {QStringLiteral("TipoProducto,Código"), QStringLiteral("TipoProducto,Codigo")}};
    d.mensajeError = QStringLiteral("Error al Abrir Tabla KRVProducto");
    // Maps a column name to the caption shown for it. Columns left out here keep their own name as
    // their caption.
    d.titulos = {{QStringLiteral("Codigo"), QStringLiteral("Código")},
                 {QStringLiteral("UltimoCosto"), QStringLiteral("Ult.Costo")},
                 {QStringLiteral("PorcIva"), QStringLiteral("% Iva")},
                 {QStringLiteral("TipoProducto"), QStringLiteral("Tipo de Producto")}};
    d.tablas = {QStringLiteral("KRVProducto")};
    // Codigo alone identifies a product row.
    d.claves = {QStringLiteral("Codigo")};
    return d;
}
} // namespace

DefinicionLista ListaProductos::catalogo() {
    // The catalog reads every column, but only the eight listed below are shown.
    DefinicionLista d = comun(QStringLiteral("SELECT * FROM KRVProducto"));
    d.visibles = {QStringLiteral("Codigo"), QStringLiteral("Nombre"),  QStringLiteral("UltimoCosto"),
                  QStringLiteral("Moneda"), QStringLiteral("Unidad"),  QStringLiteral("PorcIva"),
                  QStringLiteral("Modelo"), QStringLiteral("Servicio")};
    // Index 0 is the order captioned "Código", whose column list is "Codigo".
    d.orden = 0; // by code
    return d;
}

QStringList ListaProductos::columnasSelector() {
    return {QStringLiteral("Codigo"),  QStringLiteral("Nombre"),   QStringLiteral("Costo"),
            QStringLiteral("Moneda"),  QStringLiteral("Unidad"),   QStringLiteral("TipoProducto"),
            QStringLiteral("PorcIva"), QStringLiteral("Servicio"), QStringLiteral("Modelo")};
}

DefinicionLista ListaProductos::selector() {
    // The head reads "SELECT
    // Codigo,Nombre,Costo,Moneda,Unidad,TipoProducto,PorcIva,Servicio,Modelo FROM KRVProducto", so
    // every column it reads is also shown.
    DefinicionLista d = comun(QStringLiteral("SELECT ") + columnasSelector().join(QLatin1Char(',')) +
                              QStringLiteral(" FROM KRVProducto"));
    d.visibles = columnasSelector();
    // Index 1 is "Nombre,Código", which orders by name and then by code.
    d.orden = 1; // by name
    return d;
}

void ListaProductos::construye(ListQuery& q, const FiltroProducto& f) {
    // Clearing first keeps conditions from piling up when the filter is applied again to the same
    // query.
    q.clearConditions();
    q.addStartsWith(QStringLiteral("Codigo"), f.codigo);
    q.addStartsWith(QStringLiteral("Nombre"), f.nombre);
    q.addStartsWith(QStringLiteral("Modelo"), f.modelo);
    if (f.conTipo) q.addEquals(QStringLiteral("TipoProducto"), f.tipo);
    // A fixed condition with nothing bound to it, added only when the services-only box is set.
    if (f.soloServicios) q.add(QStringLiteral("Servicio = 1"));
}

} // namespace krv3
