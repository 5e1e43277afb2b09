#pragma once

#include "core/data/Verificacion.h"

#include <vector>

namespace krv3 {

class Database;

// Budget roll-ups of every work compared with the budget entries below each node; with
// repair, each work that differs has its totals recomputed.
std::vector<Diferencia> verificaPresupuestos(Database& db, bool repair);

} // namespace krv3
