#pragma once

namespace krv3 {

class Database;

// A small catalog of what a builder buys, numbered from the product counter. Runs inside the demo
// load's transaction.
void seedDemoProductos(Database& db);

} // namespace krv3
