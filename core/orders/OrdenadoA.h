#pragma once

#include <QString>

namespace krv3 {

// The supplier's address as the order's "Ordenado A:" block shows it.
struct DatosOrdenadoA {
    QString empresa, direccion, colonia, cp, ciudad, estado, pais, telefono, fax;
};

// The "Ordenado A:" text from the supplier's record, every line ended by a carriage return
// alone. With a company name the text starts anew from it; without one the address is added to
// what the text already holds.
QString ArmaOrdenadoA(const QString& actual, const DatosOrdenadoA& d);

} // namespace krv3
