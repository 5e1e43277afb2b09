#pragma once

#include "core/common/Money.h"

#include <QString>

namespace krv3 {

class ListGrid;

// The search of a supplier's row by its whole key (office and number) in the catalog or picker.
struct ProveedorGrid {
    // Moves the list to the row of that office and number; false (no move) when absent.
    static bool localiza(ListGrid& grid, const QString& oficina, const QString& clave);
    // A balance as the grids show it: thousands grouped, two decimals ("-1,234.50").
    static QString importe(Money m);
};

} // namespace krv3
