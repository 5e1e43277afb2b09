#include "ui/catalogs/ProveedorGrid.h"

#include "ui/common/ListGrid.h"

namespace krv3 {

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
