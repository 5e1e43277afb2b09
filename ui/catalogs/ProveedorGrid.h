#pragma once

#include "core/common/Money.h"

#include <QString>

namespace krv3 {

class ListGrid;

// The supplier list's captions and columns, shared by the catalog and the picker, and the
// search of a supplier's row by its whole key (office and number).
struct ProveedorGrid {
    static void configuraCatalogo(ListGrid& grid);
    static void configuraSelector(ListGrid& grid);
    // Moves the list to the row of that office and number; false (no move) when absent.
    static bool localiza(ListGrid& grid, const QString& oficina, const QString& clave);
};

} // namespace krv3
