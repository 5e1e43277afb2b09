/*
 * Builds connection settings from defaults, from an INI file, from a libpq-style text or from the
 * command line, and writes them back to INI. locate picks the file, and fromFile lays its keys
 * over the defaults. sqlitePath resolves an SQLite database name against the "db" subfolder of the
 * data folder. Both bootstrap accessors decipher the stored credential with passwordKey. describe
 * builds its text only from the engine, database, host, port and schema.
 */
#include "core/data/ConnectionSettings.h"

#include "core/data/ArchivoSqlite.h"

#include "core/common/PasswordCipher.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace krv3 {

// When the platform gives no writable data location, the home folder's .local/share is used
// instead; either way the program's folder is krv3 inside it.
QString defaultDataFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/krv3");
}

// SQLite database files are kept in the "db" subfolder of the data folder.
QString databaseFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("db"));
}

QString defaultConfigFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config");
    return dir + QStringLiteral("/krv3");
}

ConnectionSettings ConnectionSettings::defaults() {
    ConnectionSettings s;
    s.dataFolder = defaultDataFolder();
    s.database = databaseFolder(s.dataFolder) + QStringLiteral("/krv3.sqlite");
    return s;
}

ConnectionSettings ConnectionSettings::fromFile(const QString& iniPath) {
    // Starting from the defaults means every key missing from the file keeps its default value.
    ConnectionSettings s = defaults();
    QSettings ini(iniPath, QSettings::IniFormat);
    Engine e;
    // An engine name that parseEngine rejects leaves the engine at SQLite instead of failing.
    if (Dialect::parseEngine(
            ini.value(QStringLiteral("Connection/Engine"), QStringLiteral("sqlite")).toString(), &e))
        s.engine = e;
    s.dataFolder = ini.value(QStringLiteral("Paths/DataFolder"), s.dataFolder).toString();
    // The default database depends on the engine just read, so the engine has to be parsed before
    // the database key.
    const QString defaultDb = s.engine == Engine::SQLite
                                  ? databaseFolder(s.dataFolder) + QStringLiteral("/krv3.sqlite")
                                  : QStringLiteral("DBKRV3");
    s.database = ini.value(QStringLiteral("Connection/Database"), defaultDb).toString();
    // A relative SQLite path is taken relative to the INI file's folder, not the working
    // directory: "x.sqlite" in conf/krv3.conf becomes the absolute path of conf/x.sqlite.
    if (s.engine == Engine::SQLite && QFileInfo(s.database).isRelative())
        s.database = QFileInfo(iniPath).absoluteDir().filePath(s.database);
    s.host = ini.value(QStringLiteral("Connection/Host")).toString();
    // A missing port stays 0, which openConnection and describe treat as no explicit port.
    s.port = ini.value(QStringLiteral("Connection/Port"), 0).toInt();
    s.schema = ini.value(QStringLiteral("Connection/Schema")).toString();
    s.user = ini.value(QStringLiteral("Connection/User")).toString();
    s.credential = ini.value(QStringLiteral("Connection/Credential")).toString();
    s.passwordKey = ini.value(QStringLiteral("Security/PasswordKey"), s.passwordKey).toString();
    s.sourceFile = QFileInfo(iniPath).absoluteFilePath();
    return s;
}

ConnectionSettings ConnectionSettings::locate(const QString& explicitPath, const QString& programFolder) {
    if (!explicitPath.isEmpty()) return fromFile(explicitPath);
    // The file beside the program is checked before the one in the user's config folder, and the
    // first that exists wins. When neither exists, the bare defaults are returned.
    for (const QString& candidate : {programFolder + QStringLiteral("/krv3.conf"),
                                     defaultConfigFolder() + QStringLiteral("/krv3.conf")}) {
        if (QFileInfo::exists(candidate)) return fromFile(candidate);
    }
    return defaults();
}

ConnectionSettings ConnectionSettings::fromConnInfo(const QString& conninfo) {
    ConnectionSettings s = defaults();
    s.engine = Engine::PostgreSQL;
    // This is the database name when the text has no dbname key.
    s.database = QStringLiteral("postgres");
    QString password;
    // Each pair splits at its first '=', so a value may contain more '=' signs. Unknown keys are
    // ignored.
    for (const QString& pair : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            s.database = value;
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            password = value;
    }
    // The password is enciphered at once with the settings' key, and only the resulting credential
    // is kept.
    s.credential = Encipher(password, s.passwordKey);
    return s;
}

bool ConnectionSettings::save(const QString& iniPath) const {
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Connection/Engine"), Dialect(engine).name());
    ini.setValue(QStringLiteral("Connection/Database"), database);
    // Optional keys are written only when they are set, so an empty host or a zero port leaves any
    // value the file already holds under that key untouched.
    if (!host.isEmpty()) ini.setValue(QStringLiteral("Connection/Host"), host);
    if (port) ini.setValue(QStringLiteral("Connection/Port"), port);
    if (!schema.isEmpty()) ini.setValue(QStringLiteral("Connection/Schema"), schema);
    if (!user.isEmpty()) ini.setValue(QStringLiteral("Connection/User"), user);
    if (!credential.isEmpty()) ini.setValue(QStringLiteral("Connection/Credential"), credential);
    ini.setValue(QStringLiteral("Paths/DataFolder"), dataFolder);
    // The key is written only when it differs from DefaultPasswordKey.
    if (passwordKey != QLatin1String(DefaultPasswordKey))
        ini.setValue(QStringLiteral("Security/PasswordKey"), passwordKey);
    ini.sync();
    // sync flushes to disk, and the status after it tells whether the write succeeded.
    return ini.status() == QSettings::NoError;
}

void ConnectionSettings::applyCommandLine(const QStringList& arguments) {
    // The bound i + 1 < size keeps a final "-d" without a value out. After a match the value is
    // skipped, and when "-d" appears twice the last one wins.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-d")) {
            database = arguments.at(i + 1);
            ++i;
        }
    }
}

QString sqlitePath(const ConnectionSettings& settings) {
    QString name = settings.database;
    // ":memory:" and absolute names pass through unchanged. A bare "ventas" becomes ventas.sqlite
    // in the db subfolder of the data folder, while "ventas.db" keeps its own suffix.
    if (name == QLatin1String(":memory:") || !QFileInfo(name).isRelative()) return name;
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".sqlite");
    return QDir(databaseFolder(settings.dataFolder)).filePath(name);
}

QString ConnectionSettings::bootstrapUser() const {
    // An explicit user name wins. Otherwise the whole deciphered credential is returned as the
    // user.
    return user.isEmpty() ? Decipher(credential, passwordKey) : user;
}

QString ConnectionSettings::bootstrapPassword() const {
    return Decipher(credential, passwordKey);
}

QString ConnectionSettings::describe() const {
    if (engine == Engine::SQLite) return QStringLiteral("SQLite: ") + database;
    // Example: database DBKRV3, no host, port 0 and schema a give "PostgreSQL:
    // DBKRV3@localhost:5432 (a)".
    return QStringLiteral("PostgreSQL: %1@%2:%3%4")
        .arg(database, host.isEmpty() ? QStringLiteral("localhost") : host)
        .arg(port ? port : 5432)
        .arg(schema.isEmpty() ? QString() : QStringLiteral(" (") + schema + QLatin1Char(')'));
}

} // namespace krv3
