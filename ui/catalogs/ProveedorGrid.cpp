#include "ui/catalogs/ProveedorGrid.h"

#include "core/catalogs/ProveedorLista.h"
#include "ui/common/ListGrid.h"

namespace krv3 {

namespace {
void captions(ListGrid& grid) {
    grid.setErrorMessage(QStringLiteral("Error al Abrir Tabla KRVProveedor"));
    grid.setHeaders({{QStringLiteral("TipoProveedor"), QStringLiteral("Tipo de Proveedor")},
                     {QStringLiteral("TipoDocumento"), QStringLiteral("Tipo de Documento")},
                     {QStringLiteral("Telefono"), QStringLiteral("Teléfono")},
                     {QStringLiteral("Pais"), QStringLiteral("País")},
                     {QStringLiteral("RFC"), QStringLiteral("R.F.C.")},
                     {QStringLiteral("SaldoPesos"), QStringLiteral("Saldo PESOS")},
                     {QStringLiteral("SaldoDolares"), QStringLiteral("Saldo DOLARES")},
                     {QStringLiteral("SaldoEuros"), QStringLiteral("Saldo EUROS")},
                     {QStringLiteral("Codigo"), QStringLiteral("Código Especial")},
                     {QStringLiteral("CalificacionPromedio"), QStringLiteral("Calif.Prom.")}});
}
} // namespace

void ProveedorGrid::configuraCatalogo(ListGrid& grid) {
    grid.query().setHead(CabeceraCatalogoProveedor());
    grid.query().setOrdenes(OrdenesCatalogoProveedor());
    captions(grid);
    grid.setVisibleColumns({QStringLiteral("Oficina"), QStringLiteral("Clave"), QStringLiteral("Empresa"),
                            QStringLiteral("Contacto"), QStringLiteral("RFC"), QStringLiteral("Telefono"),
                            QStringLiteral("Email"), QStringLiteral("SaldoPesos"),
                            QStringLiteral("SaldoDolares"), QStringLiteral("SaldoEuros"),
                            QStringLiteral("TipoProveedor"), QStringLiteral("TipoDocumento"),
                            QStringLiteral("Codigo"), QStringLiteral("Servicio"), QStringLiteral("Activo")});
}

void ProveedorGrid::configuraSelector(ListGrid& grid) {
    grid.query().setHead(CabeceraSelecProveedor());
    grid.query().setOrdenes(OrdenesSelecProveedor());
    captions(grid);
    grid.setVisibleColumns({QStringLiteral("Oficina"), QStringLiteral("Clave"), QStringLiteral("Empresa"),
                            QStringLiteral("Contacto"), QStringLiteral("TipoProveedor"),
                            QStringLiteral("Telefono"), QStringLiteral("Ciudad"), QStringLiteral("Estado"),
                            QStringLiteral("Pais")});
}

bool ProveedorGrid::localiza(ListGrid& grid, const QString& oficina, const QString& clave) {
    // The same number may exist in several offices: walk the matches of the number.
    int row = grid.findRow(QStringLiteral("Clave"), clave, -1, true);
    while (row >= 0) {
        if (grid.model()->value(row, QStringLiteral("Oficina")).toString() == oficina) {
            grid.setCurrentRow(row);
            return true;
        }
        row = grid.findRow(QStringLiteral("Clave"), clave, row, true);
    }
    return false;
}

} // namespace krv3
