#include "ui/catalogs/ProveedorGrid.h"

#include "ui/common/ListGrid.h"

namespace krv3 {

QString ProveedorGrid::importe(Money m) {
    QString text = m.roundedToCents().toString(2);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    for (qsizetype i = (dot < 0 ? text.size() : dot) - 3; i > 0; i -= 3)
        text.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + text : text;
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
