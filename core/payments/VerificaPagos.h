#pragma once

#include "core/data/Verificacion.h"

namespace krv3 {

// Pagado, NCredito, Saldo and Estatus of every processed, not cancelled reception against what
// its payment rows make of them; repair recomputes the reception and the amounts fed by it.
std::vector<Diferencia> verificaPagos(Database& db, bool repair);

} // namespace krv3
