/*
 * Runs the krv3-admin executable as a child process against a per-test database and checks four
 * things: its exit codes, its standard output and error, what it leaves in the database, and what
 * it leaves in the settings files and folders around it. The fixture's admin() adds the connection
 * arguments for the engine under test and points the XDG data and config folders at the test
 * folder. adminEn() instead runs from a chosen working folder with a bare, shell-like environment.
 * Each test builds its state through the tool's commands, then reads it back directly through
 * Database, Usuarios, LoginSettings and ConnectionSettings. Passwords and other input reach the
 * tool on standard input, which is closed after each write.
 */
#include "core/common/Money.h"
#include "core/common/PasswordCipher.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/SchemaInstaller.h"
#include "core/session/LoginSettings.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <functional>

using namespace krv3;

namespace {

// Captured result of one tool run: the exit code plus standard output and error decoded as UTF-8,
// which the tests search for expected messages.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Drives the real krv3-admin executable against an empty test database.
class AdminToolTest : public ::testing::Test {
  protected:
    // Skips every test when testEngineAvailable() is false, before any database is made, so tdb is
    // set in every test body. The database starts without a schema, which the init tests and the
    // exit code 4 cases rely on.
    void SetUp() override {
        if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
        tdb = std::make_unique<TestDatabase>(false);
    }

    // Arguments that select the engine under test: a SQLite file path, or the name of the
    // KRV3_TEST_PG environment variable plus the schema to use. admin() puts them ahead of the
    // command arguments.
    QStringList connection() const {
        if (testEngine() == Engine::SQLite) return {QStringLiteral("--sqlite"), tdb->settings().database};
        return {QStringLiteral("--pg-env"), QStringLiteral("KRV3_TEST_PG"), QStringLiteral("--schema"),
                tdb->settings().schema};
    }

    // Starts the tool with args, preceded by the connection unless withConnection is false; tests
    // that pass their own --sqlite, --pg-env or --config use false. XDG_DATA_HOME and
    // XDG_CONFIG_HOME point into the test folder, so files the tool keeps per user land there. The
    // input bytes are written and standard input is then closed, so a command that reads a
    // password line sees end of input after it instead of waiting. A run longer than 60 seconds
    // fails the expectation, but whatever was captured is still returned.
    ToolRun admin(const QStringList& args, const QByteArray& input = QByteArray(),
                  bool withConnection = true) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), tdb->folder());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tdb->folder());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KRV3_ADMIN_PATH), (withConnection ? connection() : QStringList()) + args);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    std::unique_ptr<TestDatabase> tdb;
};

} // namespace

// A second init on a schema that already holds data exits 4, names --replace on standard error and
// keeps the office row. With --replace it exits 0 and the table is empty again, so replace
// rebuilds the tables rather than adding to them.
TEST_F(AdminToolTest, InitCreatesTheSchemaAndRefusesToTouchItAgain) {
    EXPECT_EQ(admin({QStringLiteral("init")}).code, 0);
    EXPECT_EQ(SchemaInstaller::installedVersion(tdb->db()), SchemaInstaller::currentVersion());
    tdb->db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('01', 'A')"));

    const ToolRun again = admin({QStringLiteral("init")});
    EXPECT_EQ(again.code, 4);
    EXPECT_TRUE(again.err.contains(QLatin1String("--replace")));
    EXPECT_EQ(tdb->db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 1);

    EXPECT_EQ(admin({QStringLiteral("init"), QStringLiteral("--replace")}).code, 0);
    EXPECT_EQ(tdb->db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 0);
}

// seed-demo prints the ADMIN login and creates two offices, one KRV parameter row and at least
// four users, one of them (BAJA) disabled. ADMIN's access string is 255 '1' characters, one per
// access level. A second run exits 1 and adds nothing.
TEST_F(AdminToolTest, SeedDemoFillsAnEmptyDatabaseOnce) {
    ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
    const ToolRun seeded = admin({QStringLiteral("seed-demo")});
    ASSERT_EQ(seeded.code, 0) << seeded.err.toStdString();
    EXPECT_TRUE(seeded.out.contains(QLatin1String("ADMIN / Admin.2026")));
    Database& db = tdb->db();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVParam WHERE Sistema = 'KRV'")).toInt(), 1);
    EXPECT_GE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuario")).toInt(), 4);
    // Usuarios is built with the same key string the tool enciphered with; passwordCorrecto checks
    // a plain password against the stored one.
    Usuarios users(db, QStringLiteral("PLYHUD5072"));
    EXPECT_TRUE(users.passwordCorrecto(QStringLiteral("ADMIN"), QStringLiteral("Admin.2026")));
    EXPECT_TRUE(users.passwordCorrecto(QStringLiteral("COMPRAS"), QStringLiteral("Compras.2026")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Activado FROM KRVUsuario WHERE UserId = 'BAJA'")).toInt(), 0);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT NivelAcceso FROM KRVUsuario WHERE UserId = 'ADMIN'")).toString(),
        QString(255, QLatin1Char('1')));

    // The demo documents live beside this database, not in a folder every database shares.
    const QString docs =
        db.scalar(QStringLiteral("SELECT FotoDirectorioLocal FROM KRVParam WHERE Sistema = 'KRV'")).toString();
    EXPECT_TRUE(QFileInfo(docs).isDir()) << docs.toStdString();
    EXPECT_NE(QFileInfo(docs).fileName(), QStringLiteral("documentos"));
    // The expected folder is derived from the database. For a SQLite file /t/x.sqlite it is
    // /t/x-documentos, since completeBaseName drops only the last suffix. On PostgreSQL the folder
    // name ends with the schema.
    if (testEngine() == Engine::SQLite) {
        const QFileInfo file(tdb->settings().database);
        EXPECT_EQ(QFileInfo(docs).absoluteFilePath(),
                  file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral("-documentos")));
    } else {
        EXPECT_TRUE(QFileInfo(docs).fileName().endsWith(tdb->settings().schema)) << docs.toStdString();
    }

    EXPECT_EQ(admin({QStringLiteral("seed-demo")}).code, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 2);
}

TEST_F(AdminToolTest, UsersAreAddedWithEncipheredPasswordsFromStandardInput) {
    ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
    tdb->db().execute(
        QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('01', 'A'), ('02', 'B')"));
    // The password arrives on standard input with a quote, a semicolon and a comment marker. The
    // stored value must equal Encipher of the text without its trailing newline, so those
    // characters are kept as plain data and only the newline is stripped.
    const ToolRun add =
        admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("JPEREZ"),
               QStringLiteral("--name"), QStringLiteral("JUAN PEREZ"), QStringLiteral("--type"),
               QStringLiteral("supervisor"), QStringLiteral("--access"), QStringLiteral("15,20-22"),
               QStringLiteral("--office"), QStringLiteral("01,02")},
              "pa'ss; --\n");
    ASSERT_EQ(add.code, 0) << add.err.toStdString();
    Database& db = tdb->db();
    const QString stored =
        db.scalar(QStringLiteral("SELECT PasswordInterno FROM KRVUsuario WHERE UserId = 'JPEREZ'"))
            .toString();
    EXPECT_EQ(stored, Encipher(QStringLiteral("pa'ss; --")));
    const QString access =
        db.scalar(QStringLiteral("SELECT NivelAcceso FROM KRVUsuario WHERE UserId = 'JPEREZ'")).toString();
    // --access takes single levels and ranges, each level N setting character N (counted from 1)
    // to '1'. Here 15 sets index 14 and 20-22 set indexes 19 to 21, giving the 23 characters
    // compared. The lower-case --type is stored in upper case.
    EXPECT_EQ(access.left(23), QStringLiteral("00000000000000100001110"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Tipo FROM KRVUsuario WHERE UserId = 'JPEREZ'")).toString(),
              QStringLiteral("SUPERVISOR"));

    // Adding an existing ID exits 1. passwd on an existing user exits 0 and the new password then
    // verifies, while passwd on an unknown ID exits 1.
    EXPECT_EQ(admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("JPEREZ"),
                     QStringLiteral("--name"), QStringLiteral("X")},
                    "otro\n")
                  .code,
              1);
    EXPECT_EQ(
        admin({QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("JPEREZ")}, "Nuevo.1\n").code,
        0);
    EXPECT_TRUE(Usuarios(db, QStringLiteral("PLYHUD5072"))
                    .passwordCorrecto(QStringLiteral("JPEREZ"), QStringLiteral("Nuevo.1")));
    EXPECT_EQ(admin({QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("NADIE")}, "x\n").code,
              1);

    // user list shows the ID but never the stored enciphered password.
    const ToolRun list = admin({QStringLiteral("user"), QStringLiteral("list")});
    EXPECT_EQ(list.code, 0);
    EXPECT_TRUE(list.out.contains(QLatin1String("JPEREZ")));
    EXPECT_FALSE(list.out.contains(stored)); // nothing secret is printed
    // A level of 999, far past the 255 characters ADMIN's string has, is refused with code 2.
    EXPECT_EQ(
        admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("X"), QStringLiteral("--name"),
               QStringLiteral("X"), QStringLiteral("--access"), QStringLiteral("999")},
              "x\n")
            .code,
        2);
}

// The counters lag behind the rows. Office 01 stores FolioObra 2 while work '0005' exists, so
// verify computes 5, and the non-numeric work 'TEMP' does not raise it. FolioProducto 3 is
// computed as 7 from product '000007'. FolioOrdenCompra 10 is already past order 9, and a counter
// ahead of its rows is not reported. verify exits 1 while differences remain; --repair writes the
// computed values and exits 0, and a later verify finds nothing.
TEST_F(AdminToolTest, VerifyFindsAndRepairsLaggingCounters) {
    ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
    Database& db = tdb->db();
    db.execute(QStringLiteral(
        "INSERT INTO KRVOficina (Clave, Nombre, FolioObra, FolioOrdenCompra) VALUES ('01', 'A', 2, 10)"));
    db.execute(QStringLiteral("INSERT INTO KRVFolio (Sistema, FolioProducto) VALUES ('KRV', 3)"));
    db.execute(QStringLiteral("INSERT INTO KRVObra (Oficina, Obra) VALUES ('01', '0005'), ('01', 'TEMP')"));
    db.execute(QStringLiteral("INSERT INTO KRVOCC (Cia, Oficina, NumOC) VALUES ('CIA1', '01', 9)"));
    db.execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre) VALUES ('000007', 'X')"));

    const ToolRun found = admin({QStringLiteral("verify")});
    EXPECT_EQ(found.code, 1);
    EXPECT_TRUE(found.out.contains(QLatin1String("KRVOficina 01 FolioObra: guardado 2, calculado 5")))
        << found.out.toStdString();
    EXPECT_TRUE(found.out.contains(QLatin1String("KRVFolio KRV FolioProducto: guardado 3, calculado 7")));
    EXPECT_FALSE(found.out.contains(QLatin1String("FolioOrdenCompra")));

    EXPECT_EQ(admin({QStringLiteral("verify"), QStringLiteral("--repair")}).code, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT FolioObra FROM KRVOficina")).toInt(), 5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT FolioProducto FROM KRVFolio")).toInt(), 7);
    EXPECT_EQ(admin({QStringLiteral("verify")}).code, 0);
}

// The demo's contracts pass the check; a tampered contract total and a work's contract amount are
// listed, and --repair recomputes them from the contract rows.
TEST_F(AdminToolTest, VerifyFindsAndRepairsContractAmounts) {
    ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
    ASSERT_EQ(admin({QStringLiteral("seed-demo")}).code, 0);
    const ToolRun limpio = admin({QStringLiteral("verify")});
    EXPECT_EQ(limpio.code, 0) << limpio.out.toStdString();
    Database& db = tdb->db();
    // The original amount is kept so the test can require the repair to restore exactly that
    // value, and so the expected message can print it with the four decimals the tool uses.
    const Money monto = Money::fromVariant(
        db.scalar(QStringLiteral("SELECT Monto FROM KRVContrato WHERE Contrato = 'CI-26-001-PA'")));
    db.execute(QStringLiteral("UPDATE KRVContrato SET Monto = 1 WHERE Contrato = 'CI-26-001-PA'"));
    // Two separate damages: one contract's own amount, and the contract total stored on work
    // 02-0001. Both must be listed, keyed as company-office-contract and office-work.
    db.execute(QStringLiteral("UPDATE KRVObra SET ContratosMonto = 2 WHERE Oficina = '02' AND Obra = '0001'"));

    const ToolRun found = admin({QStringLiteral("verify")});
    EXPECT_EQ(found.code, 1);
    EXPECT_TRUE(found.out.contains(QStringLiteral("KRVContrato CIA1-02-CI-26-001-PA Monto: guardado 1.0000, calculado ") +
                                   monto.toString(4)))
        << found.out.toStdString();
    EXPECT_TRUE(found.out.contains(QLatin1String("KRVObra 02-0001 ContratosMonto: guardado 2.0000")))
        << found.out.toStdString();

    // --repair recomputes both from the contract rows, so the contract gets its original amount
    // back and the next verify exits 0.
    EXPECT_EQ(admin({QStringLiteral("verify"), QStringLiteral("--repair")}).code, 0);
    EXPECT_EQ(Money::fromVariant(
                  db.scalar(QStringLiteral("SELECT Monto FROM KRVContrato WHERE Contrato = 'CI-26-001-PA'"))),
              monto);
    const ToolRun despues = admin({QStringLiteral("verify")});
    EXPECT_EQ(despues.code, 0) << despues.out.toStdString();
}

// Each bad call must exit with its own code and write something to standard error. In these cases
// 2 marks a usage error (no command, unknown command or engine, unset variable) and 3 a database
// that cannot be opened. 4 marks a database in the wrong state for the command, or an engine that
// clashes with --sqlite.
TEST_F(AdminToolTest, ClearExitCodesForBadCalls) {
    struct Case {
        QStringList args;
        bool withConnection;
        int code;
    } cases[] = {
        {{}, true, 2},
        {{QStringLiteral("nonsense")}, true, 2},
        {{QStringLiteral("verify"), QStringLiteral("--fix")}, true, 4}, // no schema yet
        {{QStringLiteral("--sqlite"), QStringLiteral("/nonexistent/dir/x.sqlite"), QStringLiteral("info")},
         false,
         3},
        {{QStringLiteral("--engine"), QStringLiteral("oracle"), QStringLiteral("info")}, true, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("/tmp/x.sqlite"), QStringLiteral("--engine"),
          QStringLiteral("postgresql"), QStringLiteral("info")},
         false,
         4},
        {{QStringLiteral("--pg-env"), QStringLiteral("KRV3_UNSET_VARIABLE"), QStringLiteral("info")},
         false,
         2},
        {{QStringLiteral("seed-demo")}, true, 4},
    };
    for (const Case& c : cases) {
        QStringList args = c.args;
        // The --engine cases still need the test connection, so it is put ahead of --engine here,
        // and admin() is told not to add it a second time.
        if (c.withConnection && c.args.value(0) == QLatin1String("--engine")) args = connection() + args;
        const ToolRun r = admin(args, {}, c.withConnection && c.args.value(0) != QLatin1String("--engine"));
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString() << " "
                                  << r.err.toStdString();
        if (c.code != 0) {
            EXPECT_FALSE(r.err.isEmpty());
        }
    }
}

// A 4096-byte file of 'x' characters is not a SQLite database; the tool must report it with exit
// code 3 and the 'No se pudo abrir' message.
TEST_F(AdminToolTest, ANonDatabaseFileIsReportedAsSuch) {
    if (testEngine() != Engine::SQLite) GTEST_SKIP() << "file check only applies to SQLite";
    const QString path = tdb->folder() + QStringLiteral("/notes.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const ToolRun r = admin({QStringLiteral("--sqlite"), path, QStringLiteral("info")}, {}, false);
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QLatin1String("No se pudo abrir")));
}

namespace {
// Reads a whole file; a file that cannot be opened reads as an empty array.
QByteArray contenido(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Replaces a file's content. Truncate matters for the cut-in-half damage, which would otherwise
// leave the old tail in place. The ASSERT macros return only from this helper, not from the
// calling test.
void escribe(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
} // namespace

TEST_F(AdminToolTest, VerifyReportsADamagedFileAndNeverChangesTheFileItChecks) {
    if (testEngine() != Engine::SQLite) GTEST_SKIP() << "the file checks are the embedded database's";
    ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
    ASSERT_EQ(admin({QStringLiteral("seed-demo")}).code, 0);
    const QString file = tdb->settings().database;
    // A file another program keeps in rollback-journal mode, with nothing pending.
    tdb->db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    tdb->db().exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    const QByteArray sano = contenido(file);
    // More than 64 KiB keeps the middle-page damage inside the file. A third of the size plus
    // 12288 bytes stays below the size for any file over 18432 bytes.
    ASSERT_GT(sano.size(), 64 * 1024);
    ASSERT_EQ(sano.at(18), 1); // rollback journal, not WAL

    // A clean verify must leave every byte as it was and create no -wal file beside the database.
    const ToolRun limpio = admin({QStringLiteral("verify")});
    EXPECT_EQ(limpio.code, 0) << limpio.err.toStdString();
    EXPECT_EQ(contenido(file), sano); // not a byte changed, journal mode included
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));

    struct Dano {
        const char* nombre;
        std::function<QByteArray(QByteArray)> aplica;
    };
    // Three damages: twelve 4096-byte spans, starting a third of the way in, overwritten with a
    // varying byte pattern; the file truncated to half its size; and the first 16 bytes, where the
    // SQLite header begins, replaced with 'x'.
    const Dano danos[] = {
        {"pages in the middle overwritten",
         [](QByteArray b) {
             for (qsizetype i = b.size() / 3; i < b.size() / 3 + 3 * 4096; ++i)
                 b[i] = char(0xA5 ^ (i * 31));
             return b;
         }},
        {"cut in half", [](QByteArray b) { return b.left(b.size() / 2); }},
        {"header overwritten", [](QByteArray b) {
             b.replace(0, 16, QByteArray(16, 'x'));
             return b;
         }},
    };
    // Each damage starts from the healthy copy, not from the previous damage. verify must exit 1,
    // say 'dañada' on standard error, not print a zero difference count, and leave the damaged
    // bytes exactly as written.
    for (const Dano& d : danos) {
        SCOPED_TRACE(d.nombre);
        escribe(file, d.aplica(sano));
        const QByteArray danado = contenido(file);
        const ToolRun r = admin({QStringLiteral("verify")});
        EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("dañada"))) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("Diferencias: 0.")));
        EXPECT_EQ(contenido(file), danado);
    }
}

namespace {

// krv3-admin run from a folder of its own, as a person runs it from a shell: no display, no
// runtime folder, no connection file.
ToolRun adminEn(const QString& workingFolder, const QString& home, const QStringList& args) {
    // The data and config folders go under home, and so does HOME, so any file the tool writes for
    // the user shows up in everything(home). Removing the runtime, platform and display variables
    // leaves the tool with no display to use.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    // Relative --sqlite paths resolve against this working folder.
    p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(KRV3_ADMIN_PATH), args);
    // No input is written; closing standard input at once means any prompt reads end of input.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Lists every entry under folder, recursively, hidden and system entries included, as sorted
// relative paths. An empty list means nothing was written there.
QStringList everything(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

// init with a bare file name must create the file in the working folder, print nothing on standard
// error and write nothing under home. info with ./nueva.sqlite then reports the absolute path and
// the current schema version.
TEST_F(AdminToolTest, ARelativeSqliteFileIsInTheWorkingFolderAndNormalRunsPrintNoWarnings) {
    if (testEngine() != Engine::SQLite) GTEST_SKIP() << "a file name applies to SQLite";
    const QString work = tdb->folder() + QStringLiteral("/trabajo");
    const QString home = tdb->folder() + QStringLiteral("/casa");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(home));
    const ToolRun init = adminEn(
        work, home, {QStringLiteral("--sqlite"), QStringLiteral("nueva.sqlite"), QStringLiteral("init")});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    EXPECT_EQ(init.err, QString()) << "no warnings on a normal run";
    EXPECT_TRUE(QFileInfo(work + QStringLiteral("/nueva.sqlite")).size() > 0);
    EXPECT_EQ(everything(home), QStringList()) << "nothing goes to the data folder";

    const ToolRun info = adminEn(
        work, home, {QStringLiteral("--sqlite"), QStringLiteral("./nueva.sqlite"), QStringLiteral("info")});
    EXPECT_EQ(info.code, 0) << info.err.toStdString();
    EXPECT_EQ(info.err, QString());
    EXPECT_TRUE(info.out.contains(work + QStringLiteral("/nueva.sqlite"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("versión %1").arg(SchemaInstaller::currentVersion())));
}

// Each failed call must exit with its code and say why on standard error. Afterwards the working
// folder must hold only notas.txt, with no database file and no a/b folder, and the 4096-byte
// notes file must keep its size.
TEST_F(AdminToolTest, AFailedCommandLeavesNoFileItCreated) {
    if (testEngine() != Engine::SQLite) GTEST_SKIP() << "a file name applies to SQLite";
    const QString work = tdb->folder() + QStringLiteral("/trabajo");
    const QString home = tdb->folder() + QStringLiteral("/casa");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(home));
    QFile notes(work + QStringLiteral("/notas.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(4096, 'x'));
    notes.close();
    // Extra options or arguments after init are usage errors (2), even when the path needs the
    // folders a/b. notas.txt is not a database, and info on a missing file cannot open it (3).
    struct Case {
        QStringList args;
        int code;
    } cases[] = {
        {{QStringLiteral("--sqlite"), QStringLiteral("nueva.sqlite"), QStringLiteral("init"),
          QStringLiteral("--sobra")},
         2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a/b/nueva.sqlite"), QStringLiteral("init"),
          QStringLiteral("sobra")},
         2},
        {{QStringLiteral("--sqlite"), QStringLiteral("notas.txt"), QStringLiteral("init")},
         3}, // not a database
        {{QStringLiteral("--sqlite"), QStringLiteral("falta.sqlite"), QStringLiteral("info")}, 3},
    };
    for (const Case& c : cases) {
        const ToolRun r = adminEn(work, home, c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString() << " "
                                  << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(everything(work), QStringList{QStringLiteral("notas.txt")})
            << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(everything(home), QStringList());
    }
    EXPECT_EQ(QFileInfo(work + QStringLiteral("/notas.txt")).size(), 4096);
}

// Every invalid option must leave KRVUsuario empty. An unknown or empty --type is a usage error
// (2). A key missing from the office, company or work-type catalog is a data error (1), and '01,'
// fails on its empty second entry.
TEST_F(AdminToolTest, UserAddTakesOnlyUserTypesAndCatalogKeysThatExist) {
    ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
    Database& db = tdb->db();
    db.execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('01', 'A'), ('02', 'B')"));
    db.execute(QStringLiteral("INSERT INTO KRVCia (Clave, Nombre) VALUES ('CIA1', 'X')"));
    db.execute(QStringLiteral("INSERT INTO KRVObraTipo (Nombre) VALUES ('EDIFICACION')"));
    struct Caso {
        QStringList options;
        int code;
        const char* says; // a word of the message
    } casos[] = {
        {{QStringLiteral("--type"), QStringLiteral("JEFE")}, 2, "JEFE"},
        {{QStringLiteral("--type"), QStringLiteral("")}, 2, "tipo de usuario"},
        {{QStringLiteral("--office"), QStringLiteral("09")}, 1, "09"},
        {{QStringLiteral("--office"), QStringLiteral("01,07")}, 1, "07"},
        {{QStringLiteral("--office"), QStringLiteral("01,")}, 1, "oficina"},
        {{QStringLiteral("--cia"), QStringLiteral("NOPE")}, 1, "NOPE"},
        {{QStringLiteral("--work-type"), QStringLiteral("NAVAL")}, 1, "NAVAL"},
    };
    for (const Caso& c : casos) {
        const ToolRun r =
            admin(QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("NUEVO"),
                              QStringLiteral("--name"), QStringLiteral("N")} +
                      c.options,
                  "Clave.1\n");
        EXPECT_EQ(r.code, c.code) << c.options.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuario")).toInt(), 0)
            << c.options.join(QLatin1Char(' ')).toStdString();
    }
    // With the office, company and work-type keys all present, the same add exits 0, and the
    // lower-case type 'operador' is accepted.
    const ToolRun ok = admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("NUEVO"),
                              QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--type"),
                              QStringLiteral("operador"), QStringLiteral("--office"), QStringLiteral("01,02"),
                              QStringLiteral("--cia"), QStringLiteral("CIA1"), QStringLiteral("--work-type"),
                              QStringLiteral("EDIFICACION")},
                             "Clave.1\n");
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    // The same ID in other case is the same user.
    EXPECT_EQ(admin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("nuevo"),
                     QStringLiteral("--name"), QStringLiteral("N")},
                    "Clave.1\n")
                  .code,
              1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuario")).toInt(), 1);
}

TEST_F(AdminToolTest, TheParameterRowGetsADatabaseAccountTheLoginCanUse) {
    ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
    const ToolRun seeded = admin({QStringLiteral("seed-demo")});
    ASSERT_EQ(seeded.code, 0) << seeded.err.toStdString();
    Database& db = tdb->db();
    // Returns the stored database user and its deciphered password from the single KRVParam row
    // these tests have.
    const auto account = [&] {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT UserIdG, UserPassG FROM KRVParam WHERE Sistema = 'KRV'"));
        q.next();
        return QStringList{q.value(0).toString(), Decipher(q.value(1).toString())};
    };
    if (testEngine() == Engine::SQLite) {
        // No accounts on the embedded engine: nothing stored, and the command says so.
        EXPECT_EQ(account(), (QStringList{QString(), QString()}));
        EXPECT_EQ(admin({QStringLiteral("db-account")}).code, 4);
        return;
    }
    // On PostgreSQL, seed-demo stores the connection's bootstrap account and prints its user name.
    const ConnectionSettings& s = tdb->settings();
    EXPECT_EQ(account(), (QStringList{s.bootstrapUser(), s.bootstrapPassword()}));
    EXPECT_TRUE(seeded.out.contains(s.bootstrapUser()));

    // An account that cannot open the database is refused and nothing changes.
    db.execute(QStringLiteral("UPDATE KRVParam SET UserIdG = 'otra', UserPassG = ''"));
    // A wrong password for a real user and a user that does not exist both exit 1, and the stored
    // user stays 'otra'.
    const ToolRun wrong =
        admin({QStringLiteral("db-account"), QStringLiteral("--db-user"), s.bootstrapUser()},
              "no-es-el-password\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(account().value(0), QStringLiteral("otra"));
    const ToolRun nobody =
        admin({QStringLiteral("db-account"), QStringLiteral("--db-user"), QStringLiteral("krv3_sin_cuenta")},
              "x\n");
    EXPECT_EQ(nobody.code, 1);
    EXPECT_EQ(account().value(0), QStringLiteral("otra"));
    // Named with its password on standard input, or taken from the connection.
    const ToolRun named =
        admin({QStringLiteral("db-account"), QStringLiteral("--db-user"), s.bootstrapUser()},
              (s.bootstrapPassword() + QLatin1Char('\n')).toUtf8());
    // A successful run rewrites both columns, which also replaces the empty password set above.
    EXPECT_EQ(named.code, 0) << named.err.toStdString();
    EXPECT_EQ(account(), (QStringList{s.bootstrapUser(), s.bootstrapPassword()}));
    db.execute(QStringLiteral("UPDATE KRVParam SET UserIdG = 'otra'"));
    EXPECT_EQ(admin({QStringLiteral("db-account")}).code, 0);
    EXPECT_EQ(account(), (QStringList{s.bootstrapUser(), s.bootstrapPassword()}));
    // Nothing secret is printed (the test server's password may be its user name, printed as such).
    if (!s.bootstrapUser().contains(s.bootstrapPassword())) {
        EXPECT_FALSE(named.out.contains(s.bootstrapPassword()));
    }
}

// Drives the tool through a settings file with --config and no database connection. status shows
// 'de fábrica' three times on a new file; after the master and initial passwords are set, one
// remains.
TEST_F(AdminToolTest, ASitesOwnLoginSecretsGoToTheSettingsFileNeverInClear) {
    const QString conf = tdb->folder() + QStringLiteral("/krv3.conf");
    const auto run = [&](const QStringList& args, const QByteArray& input = {}) {
        return admin(QStringList{QStringLiteral("--config"), conf} + args, input, false);
    };
    const ToolRun before = run({QStringLiteral("security"), QStringLiteral("status")});
    EXPECT_EQ(before.code, 0) << before.err.toStdString();
    EXPECT_EQ(before.out.count(QStringLiteral("de fábrica")), 3) << before.out.toStdString();

    ASSERT_EQ(run({QStringLiteral("security"), QStringLiteral("master-password")}, "Maestro.Sitio\n").code,
              0);
    ASSERT_EQ(run({QStringLiteral("security"), QStringLiteral("initial-password")}, "Inicial.Sitio\n").code,
              0);
    // Neither secret may appear in the file as typed, nor as Encipher with the default key, and
    // the file must not be readable by group or others.
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    for (const char* secret : {"Maestro.Sitio", "Inicial.Sitio"}) {
        EXPECT_FALSE(text.contains(secret));
        EXPECT_FALSE(text.contains(Encipher(QLatin1String(secret)).toLatin1()));
    }
    EXPECT_EQ(QFile::permissions(conf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // LoginSettings reads the file back with the key; it must accept the new secrets and reject
    // other strings, and the built-in admin stays enabled until turned off.
    LoginSettings s = LoginSettings::fromIni(conf, QStringLiteral("PLYHUD5072"));
    EXPECT_TRUE(s.builtinAdminEnabled);
    EXPECT_TRUE(s.esPasswordMaestro(QStringLiteral("Maestro.Sitio")));
    EXPECT_FALSE(s.esPasswordMaestro(QStringLiteral("TAV2640")));
    EXPECT_TRUE(s.esPasswordInicial(QStringLiteral("Inicial.Sitio")));
    EXPECT_FALSE(s.esPasswordInicial(QStringLiteral("MUX8")));
    const ToolRun after = run({QStringLiteral("security"), QStringLiteral("status")});
    EXPECT_EQ(after.out.count(QStringLiteral("de fábrica")), 1) << after.out.toStdString(); // the key

    // builtin-admin takes on or off, and each takes effect in the file at once.
    ASSERT_EQ(run({QStringLiteral("security"), QStringLiteral("builtin-admin"), QStringLiteral("off")}).code,
              0);
    EXPECT_FALSE(LoginSettings::fromIni(conf, QStringLiteral("PLYHUD5072")).builtinAdminEnabled);
    ASSERT_EQ(run({QStringLiteral("security"), QStringLiteral("builtin-admin"), QStringLiteral("on")}).code,
              0);
    EXPECT_TRUE(LoginSettings::fromIni(conf, QStringLiteral("PLYHUD5072")).builtinAdminEnabled);

    // Bad calls change nothing.
    const QByteArray kept = [&] {
        QFile g(conf);
        return g.open(QIODevice::ReadOnly) ? g.readAll() : QByteArray();
    }();
    EXPECT_EQ(run({QStringLiteral("security"), QStringLiteral("master-password")}, "\n").code, 2);
    EXPECT_EQ(
        run({QStringLiteral("security"), QStringLiteral("builtin-admin"), QStringLiteral("maybe")}).code, 2);
    // Without a settings file named there is nothing to change.
    EXPECT_EQ(admin({QStringLiteral("security"), QStringLiteral("status")}).code, 2);
    QFile g(conf);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), kept);
}

// config write saves the connection given on the command line. Read back by ConnectionSettings, it
// has the same engine, schema and bootstrap account and is readable only by its owner. When the
// password is non-empty and not part of the user name, the file does not hold it in clear.
TEST_F(AdminToolTest, TheConnectionGivenIsWrittenAsASettingsFile) {
    const QString conf = tdb->folder() + QStringLiteral("/escrito.conf");
    const ToolRun r = admin({QStringLiteral("config"), QStringLiteral("write"), conf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const ConnectionSettings back = ConnectionSettings::fromFile(conf);
    const ConnectionSettings& given = tdb->settings();
    EXPECT_EQ(back.engine, given.engine);
    EXPECT_EQ(back.schema, given.schema);
    EXPECT_EQ(back.bootstrapUser(), given.bootstrapUser());
    EXPECT_EQ(back.bootstrapPassword(), given.bootstrapPassword());
    EXPECT_EQ(QFile::permissions(conf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    if (!given.bootstrapPassword().isEmpty() && !given.bootstrapUser().contains(given.bootstrapPassword())) {
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(given.bootstrapPassword().toUtf8()));
    }
    // The written file opens the same database.
    ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
    // info through --config alone, with no other connection arguments, must reach the schema init
    // created through the fixture's connection.
    const ToolRun info = admin({QStringLiteral("--config"), conf, QStringLiteral("info")}, {}, false);
    EXPECT_EQ(info.code, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Esquema: versión"))) << info.out.toStdString();
}

// The site key is changed only after the file holds the database account and a master password and
// the demo users exist. accountBefore is the account password deciphered with the key the database
// was built with.
TEST_F(AdminToolTest, ASiteOwnCipherKeyEnciphersEveryStoredPasswordAgain) {
    const QString conf = tdb->folder() + QStringLiteral("/krv3.conf");
    ASSERT_EQ(admin({QStringLiteral("config"), QStringLiteral("write"), conf}).code, 0);
    const auto run = [&](const QStringList& args, const QByteArray& input = {}) {
        return admin(QStringList{QStringLiteral("--config"), conf} + args, input, false);
    };
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("seed-demo")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("security"), QStringLiteral("master-password")}, "Maestro.Sitio\n").code,
              0);
    Database& db = tdb->db();
    const QString accountBefore = Decipher(
        db.scalar(QStringLiteral("SELECT UserPassG FROM KRVParam")).toString(), QStringLiteral("PLYHUD5072"));

    // Too short, or the same key: refused, nothing changes.
    EXPECT_EQ(run({QStringLiteral("security"), QStringLiteral("cipher-key")}, "corta\n").code, 2);
    EXPECT_EQ(run({QStringLiteral("security"), QStringLiteral("cipher-key")}, "PLYHUD5072\n").code, 2);
    EXPECT_TRUE(Usuarios(db, QStringLiteral("PLYHUD5072"))
                    .passwordCorrecto(QStringLiteral("ADMIN"), QStringLiteral("Admin.2026")));

    // After the change every stored secret is enciphered again. Users verify with the new key
    // only, and the database account deciphers to the same text. The file records the new
    // passwordKey while its bootstrap password reads back unchanged, and the master password still
    // verifies.
    const ToolRun changed =
        run({QStringLiteral("security"), QStringLiteral("cipher-key")}, "Llave.Del.Sitio\n");
    ASSERT_EQ(changed.code, 0) << changed.err.toStdString();
    const QString key = QStringLiteral("Llave.Del.Sitio");
    Usuarios users(db, key);
    EXPECT_TRUE(users.passwordCorrecto(QStringLiteral("ADMIN"), QStringLiteral("Admin.2026")));
    EXPECT_TRUE(users.passwordCorrecto(QStringLiteral("COMPRAS"), QStringLiteral("Compras.2026")));
    EXPECT_FALSE(Usuarios(db, QStringLiteral("PLYHUD5072"))
                     .passwordCorrecto(QStringLiteral("ADMIN"), QStringLiteral("Admin.2026")));
    EXPECT_EQ(Decipher(db.scalar(QStringLiteral("SELECT UserPassG FROM KRVParam")).toString(), key),
              accountBefore);
    const ConnectionSettings back = ConnectionSettings::fromFile(conf);
    EXPECT_EQ(back.passwordKey, key);
    EXPECT_EQ(back.bootstrapPassword(), tdb->settings().bootstrapPassword());
    EXPECT_TRUE(LoginSettings::fromIni(conf, key).esPasswordMaestro(QStringLiteral("Maestro.Sitio")));
    // status reports the key as the site's own, the tool still connects through the file, and the
    // key text is not echoed in the output.
    const ToolRun status = run({QStringLiteral("security"), QStringLiteral("status")});
    EXPECT_TRUE(status.out.contains(QStringLiteral("Llave de cifrado: propia"))) << status.out.toStdString();
    // The program still connects through the file, and no key is printed.
    EXPECT_EQ(run({QStringLiteral("info")}).code, 0);
    EXPECT_FALSE(changed.out.contains(key));
}
