#pragma once

#include <QString>

namespace krv3 {

class ListGrid;

// The product list's columns, captions and orders, shared by the catalog and the selector.
struct ProductoLista {
    static void configura(ListGrid& grid, const QString& head);
};

} // namespace krv3
