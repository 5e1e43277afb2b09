#pragma once

namespace krv3 {

class Database;

// Demo contracts on the CONSTRUCCION work of the demo: two in force (one in pesos with change
// orders that add and deduct, one in dollars, pending), a closed one, their distribution over the
// work's accounts, annexes (one still to be delivered) and qualification surveys; then the
// contract refresh brings their totals, flags and the work's amounts up to date.
void seedDemoContratos(Database& db);

} // namespace krv3
