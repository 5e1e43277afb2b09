#pragma once

namespace krv3 {

class Database;

// Three demo works with their budget trees: an office tower (authorized, with additions after
// authorization), an urbanization and an industrial building of the construction type, each
// with dozens of leaves and dated budget entries over several months, rolled up. Runs inside
// the caller's transaction, on a database with the demo offices.
void seedDemoObras(Database& db);

} // namespace krv3
