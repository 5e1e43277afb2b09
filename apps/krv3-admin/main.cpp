// krv3-admin: creates and maintains a KRV3 database without a display.
#include "AdminOptions.h"
#include "ContractCommand.h"
#include "OrderCommand.h"
#include "PaymentCommand.h"
#include "ReceptionCommand.h"
#include "WorksCommand.h"
#include "ReportCommand.h"

#include "core/common/Money.h"
#include "core/data/ArchivoSqlite.h"
#include "core/common/PasswordCipher.h"
#include "core/data/CuentaBD.h"
#include "core/data/Database.h"
#include "core/app/DemoSeed.h"
#include "core/data/SchemaCatalog.h"
#include "core/data/SchemaInstaller.h"
#include "core/app/ListaModulos.h"
#include "core/reports/ReportCatalog.h"
#include "core/session/LoginSettings.h"
#include "core/session/Usuarios.h"
#include "core/app/ListaModulos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSettings>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace krv3;

namespace {

// One stream for all regular output. It is static so that every command writes through the same
// buffer; Qt::endl flushes each line, so the lines stay in order with the messages on stderr.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

// Prints the message to standard error with the tool's prefix and returns the code, so a command
// can report and exit in one statement.
int fail(int code, const QString& message) {
    QTextStream err(stderr);
    err << "krv3-admin: " << message << Qt::endl;
    return code;
}

// The password comes from standard input, never from the command line (where any user
// of the machine could read it); echo is turned off when a person types it.
QString readPassword(const QString& prompt) {
    // isatty decides whether a person is typing. Piped input is read as it comes, with no prompt
    // and no change to the terminal.
    const bool tty = ::isatty(STDIN_FILENO);
    termios old{};
    QTextStream err(stderr);
    if (tty) {
        // The prompt goes to stderr, so it never mixes into output that a script reads from
        // stdout.
        err << prompt << Qt::flush;
        ::tcgetattr(STDIN_FILENO, &old);
        termios silent = old;
        // Only ECHO is cleared; line mode stays on, so Enter still ends the entry.
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    QTextStream in(stdin);
    // One line without its newline; at end of input the result is empty, which callers treat as
    // any other empty password.
    const QString line = in.readLine();
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
        err << Qt::endl;
    }
    return line;
}

// What a command created for a new embedded database: the file and the folders above it that
// did not exist. A command that fails takes them away again.
struct NuevoArchivo {
    QString file;
    QStringList folders; // innermost first
    // True only when this run made the file itself. descarta does nothing otherwise, so a database
    // that existed before is never removed.
    bool created = false;

    // Removes the file together with the side files SQLite may leave beside it, then the recorded
    // folders innermost first, so each parent is already empty when its turn comes.
    void descarta() const {
        if (!created) return;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
        for (const QString& folder : folders)
            QDir().rmdir(folder); // only while empty
    }
};

// Opens the database a command works on. When createFile is set, the engine is SQLite and the file
// is missing, it first makes the file and any missing folders and records them in nuevo. On any
// failure it throws DbError and leaves cleanup of nuevo to the caller.
std::unique_ptr<Database> connect(const ConnectionSettings& s, bool createFile, bool readOnly,
                                  NuevoArchivo* nuevo) {
    const QString file = sqlitePath(s);
    if (s.engine == Engine::SQLite && createFile && !QFileInfo::exists(file)) {
        nuevo->file = file;
        // Walks up from the file's folder and records every ancestor that does not exist yet,
        // innermost first; for /a/b/c/x.db with only /a present, it records /a/b/c and then /a/b.
        for (QFileInfo dir(QFileInfo(file).absolutePath()); !dir.exists();
             dir = QFileInfo(dir.absolutePath()))
            nuevo->folders << dir.absoluteFilePath();
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // NewOnly fails if the file exists by the time it is opened, so created is set only when
        // this open made it.
        nuevo->created = f.open(QIODevice::NewOnly);
        if (!nuevo->created) {
            // The folders made above are removed again when the file could not be created; rmdir
            // leaves any folder that is not empty.
            for (const QString& folder : nuevo->folders)
                QDir().rmdir(folder);
            throw DbError(DbError::Kind::Connection, QStringLiteral("No se pudo crear ") + file +
                                                         QStringLiteral(": ") + f.errorString());
        }
    }
    auto db = readOnly ? Database::openReadOnly(s) : Database::open(s);
    // A file that is not a database, or a server that refuses us, shows up on first use.
    db->scalar(QStringLiteral("SELECT 1"));
    return db;
}

// Returns 0 when a schema is installed at this program's version or a later one. Otherwise it
// prints which command to run and returns ExitSchemaState; callers use the result as `if (rc)
// return rc`. A version of 0 means no schema at all.
int needSchema(Database& db) {
    if (SchemaInstaller::installedVersion(db) == 0)
        return fail(ExitSchemaState,
                    QStringLiteral("La base de datos no tiene el esquema de KRV3 (use init)."));
    if (SchemaInstaller::installedVersion(db) < SchemaInstaller::currentVersion())
        return fail(ExitSchemaState, QStringLiteral("El esquema es anterior a este programa (use upgrade)."));
    return ExitOk;
}

// Creates the schema. When the database already has KRV3 tables, only --replace goes on: it drops
// every catalog table and the version table in one transaction, then builds from scratch. Without
// --replace nothing is touched.
int cmdInit(Database& db, const QStringList& words) {
    const CommandArgs args(words, {}, {QStringLiteral("--replace")});
    if (!args.error().isEmpty() || !args.positional().isEmpty())
        return fail(ExitUsage,
                    args.error().isEmpty() ? QStringLiteral("init no lleva argumentos") : args.error());
    if (SchemaInstaller::hasTables(db)) {
        if (!args.has(QStringLiteral("--replace")))
            return fail(ExitSchemaState, QStringLiteral("La base de datos ya tiene tablas de KRV3; use "
                                                        "--replace para borrarlas y crearlas de nuevo."));
        Transaction t(db);
        QStringList tables = SchemaCatalog::instance().tableNames();
        tables << QStringLiteral("KRV3Esquema");
        for (const QString& table : tables)
            db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        t.commit();
    }
    // From an empty database, upgrade builds every step up to the current version.
    SchemaInstaller::upgrade(db);
    out() << "Esquema creado, versión " << SchemaInstaller::currentVersion() << ": "
          << db.settings().describe() << Qt::endl;
    return ExitOk;
}

// There is no needSchema check here: upgrade runs on a database at any version, and the count it
// returns is printed as the steps applied.
int cmdUpgrade(Database& db) {
    const int applied = SchemaInstaller::upgrade(db);
    out() << "Pasos aplicados: " << applied << ". Versión " << SchemaInstaller::installedVersion(db)
          << Qt::endl;
    return ExitOk;
}

int cmdSeedDemo(Database& db, const ConnectionSettings& s) {
    if (const int rc = needSchema(db)) return rc;
    // needSchema runs first, so demo data is only loaded into a current schema.
    seedDemo(db, s.passwordKey, carpetaDocumentosDemo(db, s.dataFolder));
    instalaReportesIncluidos(s.dataFolder);
    // The login reconnects with the parameter row's account: on a shared server it is the
    // account this command was given, so the demo can be logged into at once.
    if (db.dialect().engine() == Engine::PostgreSQL) {
        try {
            CuentaBD::asignaDeConexion(db);
        } catch (const DbError& e) {
            // The demo data stays loaded, and only the account step failed; the message points to
            // db-account so that step can be repeated alone.
            return fail(ExitFailed, QStringLiteral("Demo cargado, pero la cuenta de base de datos no pudo "
                                                   "guardarse (use db-account): ") +
                                        e.text());
        }
        out() << "Cuenta de base de datos para el login: " << CuentaBD::usuario(db) << Qt::endl;
    }
    int n = 0;
    // demoUsers gives an array and its length through n. Each user is printed with its password so
    // the demo can be logged into.
    const DemoUser* users = demoUsers(&n);
    out() << "Empresa de demostración cargada. Usuarios:" << Qt::endl;
    for (int i = 0; i < n; ++i)
        out() << "  " << users[i].userId << " / " << users[i].password << "  (" << users[i].type
              << (users[i].active ? "" : ", inactivo") << ")" << Qt::endl;
    return ExitOk;
}

int cmdUser(Database& db, const ConnectionSettings& s, const QStringList& words) {
    if (const int rc = needSchema(db)) return rc;
    Usuarios usuarios(db, s.passwordKey);
    const QString sub = words.value(0);
    // Options are parsed for every subcommand, so an unknown option fails even for list, which
    // uses none of them.
    const CommandArgs args(words.mid(1),
                           {QStringLiteral("--name"), QStringLiteral("--type"), QStringLiteral("--access"),
                            QStringLiteral("--office"), QStringLiteral("--cia"),
                            QStringLiteral("--work-type")},
                           {QStringLiteral("--inactive")});
    if (!args.error().isEmpty()) return fail(ExitUsage, args.error());
    if (sub == QLatin1String("list")) {
        for (const UsuarioResumen& u : usuarios.lista())
            out() << u.UserId.leftJustified(16) << u.Usuario.leftJustified(22) << u.Tipo.leftJustified(15)
                  << (u.Activado ? "activo   " : "inactivo ") << "accesos "
                  << QString::number(u.NumAcceso).leftJustified(6) << "posiciones " << u.posicionesConcedidas
                  << "  oficina " << u.Oficina << Qt::endl;
        return ExitOk;
    }
    // Every subcommand but list needs exactly one USERID.
    if (args.positional().size() != 1)
        return fail(ExitUsage, QStringLiteral("user %1 necesita un USERID").arg(sub));
    const QString userId = args.positional().first();
    if (sub == QLatin1String("add")) {
        UsuarioNuevo n;
        n.UserId = userId;
        n.Usuario = args.value(QStringLiteral("--name"));
        if (n.Usuario.isEmpty()) return fail(ExitUsage, QStringLiteral("user add necesita --name"));
        // --type is upper-cased. When it is absent, n.Tipo keeps the default of UsuarioNuevo,
        // which must still be one of tipos().
        if (args.has(QStringLiteral("--type"))) n.Tipo = args.value(QStringLiteral("--type")).toUpper();
        if (!Usuarios::tipos().contains(n.Tipo))
            return fail(ExitUsage, QStringLiteral("--type: no existe el tipo de usuario '%1' (use %2)")
                                       .arg(n.Tipo, Usuarios::tipos().join(QStringLiteral(", "))));
        bool ok = true;
        // Without --access the level is built from "15"; a text nivelAccesoDe rejects is a usage
        // error.
        n.NivelAcceso = Usuarios::nivelAccesoDe(args.has(QStringLiteral("--access"))
                                                    ? args.value(QStringLiteral("--access"))
                                                    : QStringLiteral("15"),
                                                &ok);
        if (!ok)
            return fail(
                ExitUsage,
                QStringLiteral("--access: use all, una lista como 15,20-23,255 o una cadena de 0 y 1"));
        n.Oficina = args.value(QStringLiteral("--office"));
        n.Cia = args.value(QStringLiteral("--cia"));
        n.TipoObra = args.value(QStringLiteral("--work-type"));
        n.Activado = !args.has(QStringLiteral("--inactive"));
        // The password is asked for only after every option is checked, so a bad option never
        // leads to a prompt.
        n.Password = readPassword(QStringLiteral("Password: "));
        try {
            usuarios.agrega(n);
        } catch (const DbError& e) {
            // A key violation here means the USERID is taken; any other database error is shown as
            // the database reported it.
            if (e.kind() == DbError::Kind::KeyViolation)
                return fail(ExitFailed, QStringLiteral("El usuario %1 ya existe.").arg(userId));
            return fail(ExitFailed, e.text());
        }
        out() << "Usuario " << userId << " agregado." << Qt::endl;
        return ExitOk;
    }
    if (sub == QLatin1String("passwd")) {
        const QString password = readPassword(QStringLiteral("Nuevo password: "));
        try {
            // cambiaPassword returning false means no row had this USERID.
            if (!usuarios.cambiaPassword(userId, password))
                return fail(ExitFailed, QStringLiteral("No existe el usuario %1.").arg(userId));
        } catch (const DbError& e) {
            return fail(ExitFailed, e.text());
        }
        out() << "Password de " << userId << " cambiado." << Qt::endl;
        return ExitOk;
    }
    return fail(ExitUsage, QStringLiteral("user: use add, passwd o list"));
}

// The parameter row's database account, the one the login reconnects with.
int cmdDbAccount(Database& db, const QStringList& words) {
    if (const int rc = needSchema(db)) return rc;
    const CommandArgs args(words, {QStringLiteral("--db-user")}, {});
    if (!args.error().isEmpty() || !args.positional().isEmpty())
        return fail(ExitUsage, args.error().isEmpty()
                                   ? QStringLiteral("db-account solo acepta --db-user USUARIO")
                                   : args.error());
    // Only PostgreSQL has database accounts; on SQLite the command stops before anything is
    // written.
    if (db.dialect().engine() != Engine::PostgreSQL)
        return fail(ExitSchemaState,
                    QStringLiteral("SQLite no tiene cuentas de base de datos; el login no reconecta."));
    try {
        // With --db-user, the named account is stored with a password read from stdin, under the
        // settings file's cipher key. Without it, the account of the current connection is stored.
        if (args.has(QStringLiteral("--db-user"))) {
            const QString user = args.value(QStringLiteral("--db-user"));
            const QString password = readPassword(QStringLiteral("Password de %1: ").arg(user));
            CuentaBD::asigna(db, user, password, db.settings().passwordKey);
        } else {
            CuentaBD::asignaDeConexion(db);
        }
    } catch (const DbError& e) {
        return fail(ExitFailed, QStringLiteral("No se guardó la cuenta: ") + e.text());
    }
    out() << "Cuenta de base de datos para el login: " << CuentaBD::usuario(db) << Qt::endl;
    return ExitOk;
}

// Settings files hold enciphered credentials and password digests: only their owner reads them.
bool soloDueno(const QString& path) {
    // Sets the file to owner read and write only (0600 on Unix). A false result, meaning the
    // permissions could not be set, is treated by callers like a failed write.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Writes the connection this command was given into a settings file for the program.
int cmdConfig(const AdminOptions& o, const QStringList& words) {
    const CommandArgs args(words, {QStringLiteral("--data-folder")}, {});
    if (!args.error().isEmpty()) return fail(ExitUsage, args.error());
    // Exactly two positionals are needed: the word write and the target file.
    if (args.positional().size() != 2 || args.positional().first() != QLatin1String("write"))
        return fail(ExitUsage, QStringLiteral("use: config write ARCHIVO [--data-folder CARPETA]"));
    ConnectionSettings s = o.settings;
    // The SQLite path is made absolute, so the written file works from any working folder; the
    // same is done for the data folder.
    if (s.engine == Engine::SQLite) s.database = QFileInfo(s.database).absoluteFilePath();
    if (args.has(QStringLiteral("--data-folder")))
        s.dataFolder = QFileInfo(args.value(QStringLiteral("--data-folder"))).absoluteFilePath();
    const QString path = QFileInfo(args.positional().at(1)).absoluteFilePath();
    if (!s.save(path) || !soloDueno(path))
        return fail(ExitFailed, QStringLiteral("No se pudo escribir ") + path);
    out() << "Configuración escrita: " << path << " (" << s.describe() << ")" << Qt::endl;
    return ExitOk;
}

// The built-in administrator of the login and the suite's default secrets, in the settings file.
int cmdSecurity(const AdminOptions& o, const QStringList& words) {
    const QString sub = words.value(0);
    const QString path = o.settings.sourceFile;
    // Every security subcommand works on the file given with --config; without one there is
    // nothing to read or change.
    if (path.isEmpty())
        return fail(ExitUsage,
                    QStringLiteral("security necesita el archivo de configuración: --config ARCHIVO"));
    const LoginSettings actual = LoginSettings::fromIni(path, o.settings.passwordKey);
    // status takes no further words and only reads.
    if (sub == QLatin1String("status") && words.size() == 1) {
        const auto propio = [](bool deFabrica) {
            return deFabrica ? QStringLiteral("el de fábrica de la suite")
                             : QStringLiteral("propio del sitio");
        };
        out() << "Archivo: " << path << Qt::endl;
        out() << "Administrador integrado: "
              << (actual.builtinAdminEnabled
                      ? QStringLiteral("activo (") + actual.builtinUser + QLatin1Char(')')
                      : QStringLiteral("desactivado"))
              << Qt::endl;
        out() << "Password maestro: " << propio(actual.masterPasswordDeFabrica()) << Qt::endl;
        out() << "Password inicial: " << propio(actual.initialPasswordDeFabrica()) << Qt::endl;
        out() << "Llave de cifrado: "
              << (actual.passwordKeyDeFabrica() ? QStringLiteral("la de fábrica de la suite")
                                                : QStringLiteral("propia del sitio"))
              << Qt::endl;
        return ExitOk;
    }
    // Every change below goes into the same settings file that was read above.
    QSettings ini(path, QSettings::IniFormat);
    if (sub == QLatin1String("builtin-admin") && words.size() == 2 &&
        (words.at(1) == QLatin1String("on") || words.at(1) == QLatin1String("off"))) {
        ini.setValue(QStringLiteral("Login/BuiltinAdmin"), words.at(1) == QLatin1String("on"));
    } else if ((sub == QLatin1String("master-password") || sub == QLatin1String("initial-password")) &&
               words.size() == 1) {
        const bool master = sub == QLatin1String("master-password");
        const QString password = readPassword(master ? QStringLiteral("Nuevo password maestro: ")
                                                     : QStringLiteral("Nuevo password inicial: "));
        // Both passwords must have 1 to 20 characters.
        if (password.isEmpty() || password.size() > 20)
            return fail(ExitUsage, QStringLiteral("El password debe tener de 1 a 20 caracteres."));
        // What LoginSettings::passwordGuardado makes of the password is stored, not the password
        // as typed.
        ini.setValue(master ? QStringLiteral("Login/MasterPassword")
                            : QStringLiteral("Login/InitialPassword"),
                     LoginSettings::passwordGuardado(password));
    } else {
        return fail(ExitUsage, QStringLiteral("security: use status, master-password, initial-password, "
                                              "builtin-admin on|off o cipher-key"));
    }
    ini.sync();
    // A write error or a failure to restrict the file's permissions both count as a failed write.
    if (ini.status() != QSettings::NoError || !soloDueno(path))
        return fail(ExitFailed, QStringLiteral("No se pudo escribir ") + path);
    out() << "Seguridad actualizada en " << path << Qt::endl;
    return ExitOk;
}

// A site's own cipher key: every password the system keeps enciphered (the users', the parameter
// row's database account, the settings file's credential and login passwords) is enciphered
// again under the new key, in one transaction with the settings file's change.
int cmdCipherKey(Database& db, const AdminOptions& o, const QStringList& words) {
    const QString path = o.settings.sourceFile;
    // Needs --config and no words after cipher-key; the key itself comes from stdin.
    if (path.isEmpty() || words.size() != 1)
        return fail(ExitUsage,
                    QStringLiteral("use: --config ARCHIVO security cipher-key (la llave se lee de la "
                                   "entrada estándar)"));
    if (const int rc = needSchema(db)) return rc;
    const QString oldKey = o.settings.passwordKey;
    const QString newKey = readPassword(QStringLiteral("Nueva llave de cifrado: "));
    // The new key needs at least 8 characters and must differ from the current key.
    if (newKey.size() < 8 || newKey == oldKey)
        return fail(ExitUsage,
                    QStringLiteral("La llave nueva debe tener al menos 8 caracteres y ser distinta."));
    const auto again = [&](const QString& cipher) {
        // An empty value stays empty; any other is deciphered with the old key and enciphered with
        // the new one.
        return cipher.isEmpty() ? cipher : Encipher(Decipher(cipher, oldKey), newKey);
    };
    QSettings ini(path, QSettings::IniFormat);
    // A copy of the four settings values as they were, used to restore the file if the commit
    // fails.
    QHash<QString, QVariant> before;
    for (const QString& k : {QStringLiteral("Connection/Credential"), QStringLiteral("Login/InitialPassword"),
                             QStringLiteral("Login/MasterPassword"), QStringLiteral("Security/PasswordKey")})
        before.insert(k, ini.value(k));
    int users = 0;
    try {
        Transaction t(db);
        std::vector<std::pair<QString, QString>> rows;
        // All rows are read into memory and the query is finished before any UPDATE, so the
        // updates never run while the SELECT on the same table is still open.
        QSqlQuery q = db.exec(QStringLiteral("SELECT UserId, PasswordInterno FROM KRVUsuario"));
        while (q.next())
            rows.emplace_back(q.value(0).toString(), q.value(1).toString());
        q.finish();
        for (const auto& [id, cipher] : rows)
            users += db.execute(QStringLiteral("UPDATE KRVUsuario SET PasswordInterno = ? WHERE UserId = ?"),
                                {again(cipher), id});
        const QString account =
            db.scalar(QStringLiteral("SELECT UserPassG FROM KRVParam WHERE Sistema = 'KRV'")).toString();
        db.execute(QStringLiteral("UPDATE KRVParam SET UserPassG = ? WHERE Sistema = 'KRV'"),
                   {again(account)});
        for (const QString& k :
             {QStringLiteral("Connection/Credential"), QStringLiteral("Login/InitialPassword"),
              QStringLiteral("Login/MasterPassword")}) {
            // The old value is taken from the copy made before the transaction.
            const QString v = before.value(k).toString();
            // A digest does not depend on the key.
            if (!v.isEmpty() && !v.startsWith(QLatin1String("pbkdf2-"))) ini.setValue(k, again(v));
        }
        // The database changes are done but not yet committed; the settings file is written first.
        ini.setValue(QStringLiteral("Security/PasswordKey"), newKey);
        ini.sync();
        if (ini.status() != QSettings::NoError || !soloDueno(path))
            return fail(ExitFailed,
                        QStringLiteral("No se pudo escribir ") + path + QStringLiteral("; nada cambió."));
        try {
            t.commit();
        } catch (const DbError&) {
            // When the commit fails, the settings file is put back: keys that had no value are
            // removed, the rest get their old values, and the error goes on to the outer catch.
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                it.value().isNull() ? ini.remove(it.key()) : ini.setValue(it.key(), it.value());
            ini.sync();
            throw;
        }
    } catch (const DbError& e) {
        return fail(ExitFailed, QStringLiteral("No se cambió la llave: ") + e.text());
    }
    out() << "Llave de cifrado cambiada; passwords cifrados de nuevo: " << users
          << " usuarios, la cuenta de base de datos y " << path << Qt::endl;
    return ExitOk;
}

int cmdVerify(Database& db, const QStringList& words) {
    // Damaged pages would make every comparison below meaningless: the file is checked first.
    QStringList damage;
    try {
        // An error raised while checking counts as damage too.
        damage = db.integrityProblems();
    } catch (const DbError& e) {
        damage << e.text();
    }
    if (!damage.isEmpty()) {
        QTextStream err(stderr);
        err << "krv3-admin: La base de datos está dañada:" << Qt::endl;
        // At most the first 20 problems are shown.
        for (const QString& line : damage.mid(0, 20))
            err << "  " << line << Qt::endl;
        return ExitFailed;
    }
    // The schema check comes after the integrity check, and the options are parsed after both, so
    // a damaged file is reported before any option error.
    if (const int rc = needSchema(db)) return rc;
    const CommandArgs args(words, {}, {QStringLiteral("--repair")});
    if (!args.error().isEmpty() || !args.positional().isEmpty())
        return fail(ExitUsage,
                    args.error().isEmpty() ? QStringLiteral("verify solo acepta --repair") : args.error());
    const bool repair = args.has(QStringLiteral("--repair"));
    // With repair, each difference found is also corrected; without it, nothing is written, which
    // matches the read-only open in main.
    const auto found = verificaTodo(db, repair);
    for (const Diferencia& d : found)
        out() << d.tabla << " " << d.clave << " " << d.columna << ": guardado " << d.guardado
              << ", calculado " << d.calculado << (repair ? "  (corregido)" : "") << Qt::endl;
    out() << "Revisiones: " << verificaciones().size() << ". Diferencias: " << found.size()
          << (repair && !found.empty() ? ", corregidas." : ".") << Qt::endl;
    // Success when nothing differed, or when repair was asked for (its differences were
    // corrected); only a plain check with differences fails.
    return found.empty() || repair ? ExitOk : ExitFailed;
}

int cmdInfo(Database& db) {
    out() << "Conexión: " << db.settings().describe() << Qt::endl;
    out() << "Esquema: versión " << SchemaInstaller::installedVersion(db)
          << " (este programa: " << SchemaInstaller::currentVersion() << ")" << Qt::endl;
    return ExitOk;
}

// Dispatches a command that needs an open database. main has already handled config and every
// security subcommand except cipher-key, so security here means cipher-key. Unknown names never
// arrive, and info is the fallthrough. A DbError escaping any command becomes an exit code here.
int run(Database& db, const AdminOptions& o, const QString& command, const QStringList& rest) {
    try {
        if (command == QLatin1String("init")) return cmdInit(db, rest);
        if (command == QLatin1String("upgrade")) return cmdUpgrade(db);
        if (command == QLatin1String("seed-demo")) return cmdSeedDemo(db, o.settings);
        if (command == QLatin1String("user")) return cmdUser(db, o.settings, rest);
        if (command == QLatin1String("verify")) return cmdVerify(db, rest);
        if (command == QLatin1String("db-account")) return cmdDbAccount(db, rest);
        // Reaching here, security is cipher-key: main has already handled its other subcommands.
        if (command == QLatin1String("security")) return cmdCipherKey(db, o, rest);
        if (command == QLatin1String("contract")) {
            if (const int rc = needSchema(db)) return rc;
            return cmdContract(db, o, rest);
        }
        if (command == QLatin1String("order")) {
            if (const int rc = needSchema(db)) return rc;
            return cmdOrder(db, o, rest);
        }
        if (command == QLatin1String("reception")) {
            if (const int rc = needSchema(db)) return rc;
            return cmdReception(db, o, rest);
        }
        if (command == QLatin1String("payment")) {
            if (const int rc = needSchema(db)) return rc;
            return cmdPayment(db, o, rest);
        }
        if (command == QLatin1String("works")) {
            if (const int rc = needSchema(db)) return rc;
            return cmdWorks(db, rest);
        }
        if (command == QLatin1String("report")) {
            if (const int rc = needSchema(db)) return rc;
            return cmdReport(db, o.settings, rest);
        }
        return cmdInfo(db);
    } catch (const DbError& e) {
        // A lost or refused connection gives ExitNoDatabase; any other database error gives
        // ExitFailed.
        return fail(e.kind() == DbError::Kind::Connection ? ExitNoDatabase : ExitFailed, e.text());
    }
}

// Qt's own notices (a missing runtime folder, a font fallback) mean nothing to someone running a
// command; the tool reports every failure itself, with its exit code. KRV3_QT_MESSAGES=1 shows them.
void mensajesQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Critical and fatal messages always show. qEnvironmentVariableIsSet is true for any value, so
    // the variable set to anything, even empty, shows every message.
    if (type != QtCriticalMsg && type != QtFatalMsg && !qEnvironmentVariableIsSet("KRV3_QT_MESSAGES")) return;
    QTextStream err(stderr);
    err << text << Qt::endl;
}

} // namespace

// Order matters here: the message handler goes first so that startup notices are filtered; the
// platform is chosen before QGuiApplication exists; and modules are registered before any command
// runs.
int main(int argc, char** argv) {
    qInstallMessageHandler(mensajesQt);
    preparaSinPantalla();
    // A GUI application rather than a core one, because report export paints pages; on the
    // offscreen platform no display is needed.
    QGuiApplication app(argc, argv);
    krv3::registraModulos();
    const QStringList arguments = QCoreApplication::arguments();
    // --help or -h anywhere on the line wins, before any option is parsed.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out() << usageText();
        return ExitOk;
    }
    const AdminOptions o = AdminOptions::parse(arguments, QCoreApplication::applicationDirPath());
    QTextStream err(stderr);
    if (!o.error.isEmpty()) {
        err << "krv3-admin: " << o.error << "\n\n" << usageText();
        return o.errorCode;
    }
    const QString command = o.command.first();
    const QStringList rest = o.command.mid(1);
    static const QStringList known = {QStringLiteral("init"),      QStringLiteral("upgrade"),
                                      QStringLiteral("seed-demo"), QStringLiteral("user"),
                                      QStringLiteral("verify"),    QStringLiteral("info"),
                                      QStringLiteral("report"),    QStringLiteral("db-account"),
                                      QStringLiteral("config"),    QStringLiteral("security"),
                                      QStringLiteral("contract"),  QStringLiteral("order"),
                                      QStringLiteral("works"),     QStringLiteral("reception"),
                                      QStringLiteral("payment")};
    if (!known.contains(command)) {
        err << "krv3-admin: comando desconocido: " << command << "\n\n" << usageText();
        return ExitUsage;
    }
    static const QStringList documentos = {QStringLiteral("contract"), QStringLiteral("order"),
                                           QStringLiteral("reception"), QStringLiteral("payment")};
    // --user is refused for all commands except the four document commands.
    if (!o.user.isEmpty() && !documentos.contains(command)) {
        err << "krv3-admin: --user solo aplica a los comandos de documentos (contract, order, reception, payment)"
            << Qt::endl;
        return ExitUsage;
    }
    // These two work on the settings file only.
    if (command == QLatin1String("config")) return cmdConfig(o, rest);
    // Security subcommands other than cipher-key only touch the settings file, so they run before
    // any database is opened.
    if (command == QLatin1String("security") && rest.value(0) != QLatin1String("cipher-key"))
        return cmdSecurity(o, rest);

    NuevoArchivo nuevo;
    std::unique_ptr<Database> db;
    try {
        // verify without --repair only reads: it never changes the file it checks.
        const bool readOnly = command == QLatin1String("verify") && !rest.contains(QStringLiteral("--repair"));
        // Only init may create a missing SQLite file; every other command needs the database to
        // exist.
        db = connect(o.settings, command == QLatin1String("init"), readOnly, &nuevo);
    } catch (const DbError& e) {
        // The connection is closed before descarta, so the file is no longer open when it is
        // removed.
        db.reset();
        nuevo.descarta();
        // A file that opens but cannot be read as a database is damaged, not missing.
        if (command == QLatin1String("verify") && e.kind() != DbError::Kind::Connection)
            return fail(ExitFailed, QStringLiteral("La base de datos está dañada (%1): %2")
                                        .arg(o.settings.describe(), e.text()));
        return fail(ExitNoDatabase, QStringLiteral("No se pudo abrir la base de datos (%1): %2")
                                        .arg(o.settings.describe(), e.text()));
    }
    const int rc = run(*db, o, command, rest);
    if (rc != ExitOk) {
        // On any failed command, a database file this run created is removed again; reset closes
        // it first. A database that existed before has created false and is left alone.
        db.reset();
        nuevo.descarta();
    }
    return rc;
}
