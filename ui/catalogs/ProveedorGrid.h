#pragma once

#include "core/common/Money.h"

#include <QString>

namespace krv3 {

class ListGrid;

// The search of a supplier's row by its whole key (office and number) in the catalog or picker.
struct ProveedorGrid {
    // Moves the list to the row of that office and number; false (no move) when absent.
    static bool localiza(ListGrid& grid, const QString& oficina, const QString& clave);
};

} // namespace krv3
