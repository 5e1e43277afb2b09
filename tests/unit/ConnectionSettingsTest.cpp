/*
 * Tests ConnectionSettings: how "-d" on the command line replaces the database name, how the
 * settings round-trip through an ini file with the credential kept enciphered on disk, and how the
 * bootstrap user falls back. It also tests how sqlitePath places the SQLite file. The file-based
 * tests write into a QTemporaryDir, which is removed when it goes out of scope.
 */
#include "core/data/ConnectionSettings.h"
#include "core/common/PasswordCipher.h"
#include "core/data/ArchivoSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

// "-d" takes the argument after it. A trailing "-d" with nothing after it leaves the current name,
// so in the third case "B" survives the last bare "-d".
TEST(ConnectionSettings, DashDReplacesTheDatabase) {
    struct Case {
        QStringList args;
        const char* expected;
    } cases[] = {
        {{QStringLiteral("krv3"), QStringLiteral("-d"), QStringLiteral("OTHERDB")}, "OTHERDB"},
        {{QStringLiteral("krv3"), QStringLiteral("-d")}, "DBKRV3"},
        {{QStringLiteral("krv3"), QStringLiteral("-x"), QStringLiteral("-d"), QStringLiteral("B"),
          QStringLiteral("-d")},
         "B"},
        {{QStringLiteral("krv3")}, "DBKRV3"},
    };
    // Each case starts from "DBKRV3", so a case with no usable "-d" must leave it as is.
    for (const Case& c : cases) {
        ConnectionSettings s;
        s.database = QStringLiteral("DBKRV3");
        s.applyCommandLine(c.args);
        EXPECT_EQ(s.database, QString::fromLatin1(c.expected)) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}

// Saves the settings, then reads the raw bytes back to prove the plain password is not written. On
// reload, bootstrapPassword gives back the deciphered text and describe() still omits it.
TEST(ConnectionSettings, IniRoundTripKeepsTheCredentialEnciphered) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("krv3.conf"));
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    s.database = QStringLiteral("DBKRV3");
    s.host = QStringLiteral("127.0.0.1");
    s.port = 5433;
    s.user = QStringLiteral("krv3");
    s.credential = Encipher(QStringLiteral("s3creto"));
    s.dataFolder = dir.path();
    s.save(ini);

    // Reads the file unparsed, exactly as stored.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("s3creto"));

    // fromFile must restore each field written above.
    const ConnectionSettings r = ConnectionSettings::fromFile(ini);
    EXPECT_EQ(r.engine, Engine::PostgreSQL);
    EXPECT_EQ(r.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(r.port, 5433);
    EXPECT_EQ(r.bootstrapUser(), QStringLiteral("krv3"));
    EXPECT_EQ(r.bootstrapPassword(), QStringLiteral("s3creto"));
    EXPECT_FALSE(r.describe().contains(QLatin1String("s3creto")));
}

// With no user set, the deciphered credential serves as both the bootstrap user and the password.
TEST(ConnectionSettings, CredentialServesAsUserAndPasswordWhenNoUserIsSet) {
    ConnectionSettings s;
    s.credential = Encipher(QStringLiteral("krvboot"));
    EXPECT_EQ(s.bootstrapUser(), QStringLiteral("krvboot"));
    EXPECT_EQ(s.bootstrapPassword(), QStringLiteral("krvboot"));
}

// A relative Database under Engine=sqlite is resolved against the ini file's own folder.
TEST(ConnectionSettings, RelativeSqliteFileIsBesideTheIni) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("krv3.conf"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Connection]\nEngine=sqlite\nDatabase=demo.sqlite\n");
    }
    EXPECT_EQ(ConnectionSettings::fromFile(ini).database, dir.filePath(QStringLiteral("demo.sqlite")));
}

// The embedded database lives in a folder of its own, never among the data folder's reports,
// logs and exports that file dialogs browse.
TEST(ConnectionSettings, TheDefaultDatabaseIsOutsideTheDataFolder) {
    // The ini written below names only the engine and a data folder, so the database path must be
    // derived from that folder.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("krv3.conf"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Connection]\nEngine=sqlite\n[Paths]\nDataFolder=%1\n")
                    .arg(dir.filePath(QStringLiteral("datos")))
                    .toUtf8());
    }
    // "other" has a bare database name, as "-d OTHERDB" leaves it. "named" keeps the same data
    // folder but gives an absolute file path.
    ConnectionSettings other;
    other.dataFolder = QStringLiteral("/srv/krv3");
    other.database = QStringLiteral("OTHERDB");
    ConnectionSettings named = other;
    named.database = QStringLiteral("/var/lib/x.db");
    // A bare name becomes "<data folder>/db/<name>.sqlite", with krv3 when no name is set. An
    // absolute path is used as given.
    struct Case {
        ConnectionSettings settings;
        QString expected;
    } cases[] = {
        {ConnectionSettings::defaults(), defaultDataFolder() + QStringLiteral("/db/krv3.sqlite")},
        {ConnectionSettings::fromFile(ini), dir.filePath(QStringLiteral("datos/db/krv3.sqlite"))},
        {other, QStringLiteral("/srv/krv3/db/OTHERDB.sqlite")}, // "-d OTHERDB"
        {named, QStringLiteral("/var/lib/x.db")},
    };
    // Beyond the exact path, the file's folder must never be the data folder itself.
    for (const Case& c : cases) {
        EXPECT_EQ(sqlitePath(c.settings), c.expected);
        EXPECT_NE(QFileInfo(sqlitePath(c.settings)).absolutePath(),
                  QDir(c.settings.dataFolder).absolutePath());
    }
}
