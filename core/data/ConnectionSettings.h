#pragma once

#include "core/data/Dialect.h"

#include <QString>
#include <QStringList>

namespace krv3 {

// Where and how to connect, read from krv3.conf (INI). The file is looked up through
// --config, then beside the program, then in the user's config folder.
struct ConnectionSettings {
    Engine engine = Engine::SQLite;
    QString database; // file name for SQLite, database name for PostgreSQL
    QString host;
    int port = 0;
    QString schema;     // PostgreSQL search_path, for test isolation or several companies on one server
    QString user;       // overrides the user name the bootstrap credential gives
    QString credential; // enciphered bootstrap credential: deciphered, it is user name and password
    QString passwordKey = QStringLiteral("PLYHUD5072"); // key of the password cipher
    QString dataFolder; // trace log, import log, user file, report files, generated PDFs
    QString sourceFile; // the INI file these came from (empty for defaults)

    // Defaults: an embedded database "krv3.sqlite" in the data folder.
    static ConnectionSettings defaults();
    static ConnectionSettings fromFile(const QString& iniPath);
    // Looks the file up: explicit path, beside the program, the user's config folder.
    static ConnectionSettings locate(const QString& explicitPath, const QString& programFolder);
    // False when the file could not be written.
    bool save(const QString& iniPath) const;
    // PostgreSQL from a libpq-style text: "host=... port=... dbname=... user=... password=...".
    // The password is kept enciphered like every other credential.
    static ConnectionSettings fromConnInfo(const QString& conninfo);

    // "-d NAME" anywhere on the command line replaces the database; a trailing "-d" is ignored.
    void applyCommandLine(const QStringList& arguments);

    QString bootstrapUser() const;
    QString bootstrapPassword() const;
    // A short description for windows and messages; never contains a secret.
    QString describe() const;
};

QString defaultDataFolder();
QString defaultConfigFolder();

} // namespace krv3
