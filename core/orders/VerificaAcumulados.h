#pragma once

#include "core/data/Verificacion.h"

#include <vector>

namespace krv3 {

class Database;

// What the orders and receptions give to the works (committed, saved, payable and exercised
// amounts at every level, the withholdings and what was exercised without a contract), to the
// contracts (committed, paid and dollars exercised, the exercised amounts of their account
// levels) and to the orders' own distribution (exercised), compared with what the stored rows
// say; with repair, each work, contract and order that differs is refreshed again.
std::vector<Diferencia> verificaAcumulados(Database& db, bool repair);

} // namespace krv3
