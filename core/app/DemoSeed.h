#pragma once

#include "core/session/DemoUsuarios.h"

#include <QString>
#include <QStringList>

namespace krv3 {

class Database;

// Fills an empty database with a small, realistic company: parameters, counters, two
// companies, two offices and the lookup catalogs, then the demo rows of each module (products,
// suppliers, works, reports, one user of each type). Runs in one transaction; refuses a database
// that has data.
void seedDemo(Database& db, const QString& passwordKey, const QString& documentsFolder);
// The same with the rows of the named modules only (their manifest names, "catalogs"), for a
// test that reads no others; an empty list leaves just the company and its catalogs.
void seedDemoModulos(Database& db, const QString& passwordKey, const QString& documentsFolder,
                     const QStringList& modulos);

// Where the demo keeps its documents: beside the database it fills, so that two demo
// databases never share (and overwrite) each other's files. An SQLite file "obras.sqlite" gets
// "obras-documentos" in its own folder; a PostgreSQL database gets "documentos-" + its name
// (and schema, when one is set) in the data folder.
QString carpetaDocumentosDemo(const Database& db, const QString& dataFolder);

} // namespace krv3
