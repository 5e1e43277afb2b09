#pragma once

#include <QString>

namespace krv3 {

class Database;

// The demo users and their passwords, also listed in the README.
struct DemoUser {
    const char* userId;
    const char* password;
    const char* name;
    const char* type;
    const char* access; // positions, as krv3-admin user add takes them
    const char* office;
    const char* workType;
    bool active;
};
const DemoUser* demoUsers(int* count);

// Fills an empty database with a small, realistic company: parameters, counters, two
// companies, two offices, the lookup catalogs and one user of each type. Later modules add
// their own demo rows here. Runs in one transaction; refuses a database that has data.
void seedDemo(Database& db, const QString& passwordKey, const QString& documentsFolder);

// Where the demo keeps its documents: beside the database it fills, so that two demo
// databases never share (and overwrite) each other's files. An SQLite file "obras.sqlite" gets
// "obras-documentos" in its own folder; a PostgreSQL database gets "documentos-" + its name
// (and schema, when one is set) in the data folder.
QString carpetaDocumentosDemo(const Database& db, const QString& dataFolder);

} // namespace krv3
