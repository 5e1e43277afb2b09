#pragma once

#include <QString>

namespace krv3 {

class Database;

// Creates and upgrades the schema. Steps are numbered and each runs in one transaction;
// the version reached is kept in KRV3Esquema, so a shared database can be upgraded in place.
class SchemaInstaller {
  public:
    static int currentVersion();               // the version this program needs
    static int installedVersion(Database& db); // 0 when the database has no schema
    static bool hasTables(Database& db);       // any KRV table at all
    // Brings the database up to currentVersion(); returns the steps applied.
    static int upgrade(Database& db);
};

} // namespace krv3
