// krv3-admin: creates and maintains a KRV3 database without a display.
#include "AdminOptions.h"
#include "ReportCommand.h"

#include "core/common/Money.h"
#include "core/data/ArchivoSqlite.h"
#include "core/data/Database.h"
#include "core/data/DemoSeed.h"
#include "core/data/SchemaCatalog.h"
#include "core/data/SchemaInstaller.h"
#include "core/data/Verificacion.h"
#include "core/reports/ReportCatalog.h"
#include "core/session/Usuarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace krv3;

namespace {

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

int fail(int code, const QString& message) {
    QTextStream err(stderr);
    err << "krv3-admin: " << message << Qt::endl;
    return code;
}

// The password comes from standard input, never from the command line (where any user
// of the machine could read it); echo is turned off when a person types it.
QString readPassword(const QString& prompt) {
    const bool tty = ::isatty(STDIN_FILENO);
    termios old{};
    QTextStream err(stderr);
    if (tty) {
        err << prompt << Qt::flush;
        ::tcgetattr(STDIN_FILENO, &old);
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    QTextStream in(stdin);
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
    bool created = false;

    void descarta() const {
        if (!created) return;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
        for (const QString& folder : folders)
            QDir().rmdir(folder); // only while empty
    }
};

std::unique_ptr<Database> connect(const ConnectionSettings& s, bool createFile, bool readOnly,
                                  NuevoArchivo* nuevo) {
    const QString file = sqlitePath(s);
    if (s.engine == Engine::SQLite && createFile && !QFileInfo::exists(file)) {
        nuevo->file = file;
        for (QFileInfo dir(QFileInfo(file).absolutePath()); !dir.exists();
             dir = QFileInfo(dir.absolutePath()))
            nuevo->folders << dir.absoluteFilePath();
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        nuevo->created = f.open(QIODevice::NewOnly);
        if (!nuevo->created) {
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

int needSchema(Database& db) {
    if (SchemaInstaller::installedVersion(db) == 0)
        return fail(ExitSchemaState,
                    QStringLiteral("La base de datos no tiene el esquema de KRV3 (use init)."));
    if (SchemaInstaller::installedVersion(db) < SchemaInstaller::currentVersion())
        return fail(ExitSchemaState, QStringLiteral("El esquema es anterior a este programa (use upgrade)."));
    return ExitOk;
}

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
    SchemaInstaller::upgrade(db);
    out() << "Esquema creado, versión " << SchemaInstaller::currentVersion() << ": "
          << db.settings().describe() << Qt::endl;
    return ExitOk;
}

int cmdUpgrade(Database& db) {
    const int applied = SchemaInstaller::upgrade(db);
    out() << "Pasos aplicados: " << applied << ". Versión " << SchemaInstaller::installedVersion(db)
          << Qt::endl;
    return ExitOk;
}

int cmdSeedDemo(Database& db, const ConnectionSettings& s) {
    if (const int rc = needSchema(db)) return rc;
    seedDemo(db, s.passwordKey, carpetaDocumentosDemo(db, s.dataFolder));
    instalaReportesIncluidos(s.dataFolder);
    int n = 0;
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
    if (args.positional().size() != 1)
        return fail(ExitUsage, QStringLiteral("user %1 necesita un USERID").arg(sub));
    const QString userId = args.positional().first();
    if (sub == QLatin1String("add")) {
        UsuarioNuevo n;
        n.UserId = userId;
        n.Usuario = args.value(QStringLiteral("--name"));
        if (n.Usuario.isEmpty()) return fail(ExitUsage, QStringLiteral("user add necesita --name"));
        if (args.has(QStringLiteral("--type"))) n.Tipo = args.value(QStringLiteral("--type")).toUpper();
        bool ok = true;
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
        n.Password = readPassword(QStringLiteral("Password: "));
        try {
            usuarios.agrega(n);
        } catch (const DbError& e) {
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

int cmdVerify(Database& db, const QStringList& words) {
    // Damaged pages would make every comparison below meaningless: the file is checked first.
    QStringList damage;
    try {
        damage = db.integrityProblems();
    } catch (const DbError& e) {
        damage << e.text();
    }
    if (!damage.isEmpty()) {
        QTextStream err(stderr);
        err << "krv3-admin: La base de datos está dañada:" << Qt::endl;
        for (const QString& line : damage.mid(0, 20))
            err << "  " << line << Qt::endl;
        return ExitFailed;
    }
    if (const int rc = needSchema(db)) return rc;
    const CommandArgs args(words, {}, {QStringLiteral("--repair")});
    if (!args.error().isEmpty() || !args.positional().isEmpty())
        return fail(ExitUsage,
                    args.error().isEmpty() ? QStringLiteral("verify solo acepta --repair") : args.error());
    const bool repair = args.has(QStringLiteral("--repair"));
    const auto found = verificaTodo(db, repair);
    for (const Diferencia& d : found)
        out() << d.tabla << " " << d.clave << " " << d.columna << ": guardado " << d.guardado
              << ", calculado " << d.calculado << (repair ? "  (corregido)" : "") << Qt::endl;
    out() << "Revisiones: " << verificaciones().size() << ". Diferencias: " << found.size()
          << (repair && !found.empty() ? ", corregidas." : ".") << Qt::endl;
    return found.empty() || repair ? ExitOk : ExitFailed;
}

int cmdInfo(Database& db) {
    out() << "Conexión: " << db.settings().describe() << Qt::endl;
    out() << "Esquema: versión " << SchemaInstaller::installedVersion(db)
          << " (este programa: " << SchemaInstaller::currentVersion() << ")" << Qt::endl;
    return ExitOk;
}

int run(Database& db, const AdminOptions& o, const QString& command, const QStringList& rest) {
    try {
        if (command == QLatin1String("init")) return cmdInit(db, rest);
        if (command == QLatin1String("upgrade")) return cmdUpgrade(db);
        if (command == QLatin1String("seed-demo")) return cmdSeedDemo(db, o.settings);
        if (command == QLatin1String("user")) return cmdUser(db, o.settings, rest);
        if (command == QLatin1String("verify")) return cmdVerify(db, rest);
        if (command == QLatin1String("report")) {
            if (const int rc = needSchema(db)) return rc;
            return cmdReport(db, o.settings, rest);
        }
        return cmdInfo(db);
    } catch (const DbError& e) {
        return fail(e.kind() == DbError::Kind::Connection ? ExitNoDatabase : ExitFailed, e.text());
    }
}

// Qt's own notices (a missing runtime folder, a font fallback) mean nothing to someone running a
// command; the tool reports every failure itself, with its exit code. KRV3_QT_MESSAGES=1 shows them.
void mensajesQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg && !qEnvironmentVariableIsSet("KRV3_QT_MESSAGES")) return;
    QTextStream err(stderr);
    err << text << Qt::endl;
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(mensajesQt);
    preparaSinPantalla();
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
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
                                      QStringLiteral("report")};
    if (!known.contains(command)) {
        err << "krv3-admin: comando desconocido: " << command << "\n\n" << usageText();
        return ExitUsage;
    }

    NuevoArchivo nuevo;
    std::unique_ptr<Database> db;
    try {
        // verify without --repair only reads: it never changes the file it checks.
        const bool readOnly = command == QLatin1String("verify") && !rest.contains(QStringLiteral("--repair"));
        db = connect(o.settings, command == QLatin1String("init"), readOnly, &nuevo);
    } catch (const DbError& e) {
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
        db.reset();
        nuevo.descarta();
    }
    return rc;
}
