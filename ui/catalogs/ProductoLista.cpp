/*
 * Fills a ListGrid with the product list's presentation: the query head, the orders the user can
 * pick, the text shown when the table fails to open, the column captions and the columns that are
 * shown.
 */
#include "ui/catalogs/ProductoLista.h"

#include "ui/common/ListGrid.h"

namespace krv3 {

void ProductoLista::configura(ListGrid& grid, const QString& head) {
    grid.query().setHead(head);
    // Each pair joins an accented caption with the field list behind it. Each multi-field order
    // ends in Codigo, so rows with the same name, model or type still come in a fixed order.
    grid.query().setOrdenes({{QStringLiteral("Código"), QStringLiteral("Codigo")},
                             {QStringLiteral("Nombre,Código"), QStringLiteral("Nombre,Codigo")},
                             {QStringLiteral("Modelo,Código"), QStringLiteral("Modelo,Codigo")},
                             {QStringLiteral("TipoProducto,Código"), QStringLiteral("TipoProducto,Codigo")}});
    grid.setErrorMessage(QStringLiteral("Error al Abrir Tabla KRVProducto"));
    // Maps field name to caption, the reverse direction of the order pairs above.
    grid.setHeaders({{QStringLiteral("Codigo"), QStringLiteral("Código")},
                     {QStringLiteral("UltimoCosto"), QStringLiteral("Ult.Costo")},
                     {QStringLiteral("PorcIva"), QStringLiteral("% Iva")},
                     {QStringLiteral("TipoProducto"), QStringLiteral("Tipo de Producto")}});
    grid.setVisibleColumns({QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("UltimoCosto"),
                            QStringLiteral("Moneda"), QStringLiteral("Unidad"), QStringLiteral("PorcIva"),
                            QStringLiteral("Modelo"), QStringLiteral("Servicio")});
}

} // namespace krv3
