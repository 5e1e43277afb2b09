#pragma once

#include "core/data/DefinicionLista.h"

#include <QString>

namespace krv3 {

// What the product catalog and the product selector filter on.
struct FiltroProducto {
    QString codigo; // start of the code
    QString nombre; // start of the name
    QString modelo; // start of the model
    bool conTipo = false;
    QString tipo; // the product type, when conTipo (an empty type filters nothing)
    bool soloServicios = false;
};

// The product list: the catalog shows every column of KRVProducto in code order; the selector
// reads only the columns it hands back, in name order.
struct ListaProductos {
    static DefinicionLista catalogo();
    static DefinicionLista selector();
    // The columns the selector reads and returns.
    static QStringList columnasSelector();
    // Replaces the conditions of q with those of the filter; every typed value is bound.
    static void construye(ListQuery& q, const FiltroProducto& f);
};

} // namespace krv3
