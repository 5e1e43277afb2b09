#pragma once

namespace krv3 {

class Database;

// The catalog rows of the shipped report definitions, for the demo company.
void seedDemoReports(Database& db);

} // namespace krv3
