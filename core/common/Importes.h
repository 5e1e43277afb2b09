#pragma once

#include "core/common/Money.h"

#include <QString>

// Cent rounding and the amount in Spanish words that orders, receptions and payments print.
namespace krv3 {

Money RedondeaCentavos(Money amount);
// e.g. 1234.50, "pesos", "M.N." -> "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS 50/100 M.N."
QString ImporteConLetra(Money amount, const QString& currencyName, const QString& suffix);

} // namespace krv3
