#pragma once

namespace krv3 {

class Database;

// Demo suppliers of both offices with a year of balance movements in the three currencies,
// every movement stored through the balance operation so each balance equals its ledger.
// Runs inside the demo load's transaction; throws DbError when a movement cannot be stored.
void seedDemoProveedores(Database& db);

} // namespace krv3
