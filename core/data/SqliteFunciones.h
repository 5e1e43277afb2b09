#pragma once

class QSqlDatabase;

namespace krv3 {

// Registers on an open SQLite connection the SQL functions the dialect writes: the case fold
// of searches (Dialect::sqliteFoldFunction). Does nothing on another driver.
void registraFuncionesSqlite(const QSqlDatabase& db);

} // namespace krv3
