/*
 * Exercises the login logic against a real test database. Each test seeds users with the
 * production Usuarios::agrega and builds a Login over the fixture's shared context. It drives the
 * Login with acepta and checks the result and the field focus. It also checks the messages and
 * beeps the fixture's ui records, the session record in ctx->usuario and the values written back
 * to KRVUsuario. Other tests cover the quick-login and user files, the revision-date check in
 * IniciaSesion, the version line and the security notes written to the trace log.
 */
#include "core/session/Login.h"
#include "core/common/PasswordCipher.h"
#include "core/session/LoginSettings.h"
#include "core/session/Sesion.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QFile>

using namespace krv3;

namespace {
// Adds to DbTest one KRVParam row and the offices '01' and '02', plus helpers that add users and
// build a Login.
class LoginTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skipped base fixture has no database, so none of the inserts below may run.
        if (IsSkipped()) return;
        // The parameter row names the database account the session continues with.
        const ConnectionSettings& s = tdb->settings();
        // The bootstrap password is stored as Encipher gives it. The revision date of 2020-01-01
        // is older than any FechaEXE set here, so the revision check passes unless a test changes
        // this row.
        db().execute(
            QStringLiteral("INSERT INTO KRVParam (Sistema, UserIdG, UserPassG, EmpresaNombre, FechaRevision) "
                           "VALUES ('KRV', ?, ?, 'DEMO', ?)"),
            {s.bootstrapUser(), Encipher(s.bootstrapPassword()), QDateTime(QDate(2020, 1, 1), QTime(0, 0))});
        // Users are given offices that exist.
        db().execute(
            QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('01', 'A'), ('02', 'B')"));
    }
    // Goes through Usuarios::agrega rather than raw SQL, so the row gets the same stored password
    // and defaults a real user would. access is text for Usuarios::nivelAccesoDe: a
    // space-separated flag list, a single position such as "15", or ranges such as "1-14,16-255".
    void addUser(const QString& id, const QString& password, const QString& access, bool active = true,
                 const QString& oficina = QStringLiteral("01")) {
        UsuarioNuevo u;
        u.UserId = id;
        u.Password = password;
        u.Usuario = QStringLiteral("NOMBRE ") + id;
        u.Tipo = QStringLiteral("OPERADOR");
        bool ok = false;
        u.NivelAcceso = Usuarios::nivelAccesoDe(access, &ok);
        u.Oficina = oficina;
        u.Activado = active;
        Usuarios(db(), QStringLiteral("PLYHUD5072")).agrega(u);
    }
    // Each call builds a fresh Login with default settings, so its attempt count starts at zero.
    // Tests that need other settings construct Login directly.
    Login login() { return Login(*ctx, LoginSettings::defaults()); }
};
} // namespace

TEST_F(LoginTest, RightPasswordLoadsTheSession) {
    // The fifteen flags become the prefix "110111111111111", with position 3 off. The session's
    // level is then padded out to 255 characters.
    addUser(QStringLiteral("JPEREZ"), QStringLiteral("clave1"),
            QStringLiteral("1 1 0 1 1 1 1 1 1 1 1 1 1 1 1"));
    // NumAcceso starts at 7, so the expected 8 in both the session and the table shows that each
    // accepted login adds one.
    db().execute(QStringLiteral("UPDATE KRVUsuario SET NumAcceso = 7, Cia = 'CIA1', TipoObra = 'EDIFICACION' "
                                "WHERE UserId = 'JPEREZ'"));
    // 'O''X' is SQL for O'X. The filters below must double the quote again when they build their
    // text.
    db().execute(QStringLiteral("INSERT INTO KRVUsuarioObra (UserId, Oficina, Obra) VALUES ('JPEREZ', '01', "
                                "'0007'), ('JPEREZ', '02', 'O''X')"));
    db().execute(QStringLiteral("INSERT INTO KRVUsuarioContrato (UserId, Cia, Oficina, Contrato) VALUES "
                                "('JPEREZ', 'CIA1', '01', 'C-1')"));
    Login l = login();
    ASSERT_EQ(l.acepta(QStringLiteral("JPEREZ"), QStringLiteral("clave1")), Login::Result::Accepted);
    const RegUsuario& u = ctx->usuario;
    EXPECT_EQ(u.Usuario, QStringLiteral("NOMBRE JPEREZ"));
    EXPECT_EQ(u.NumAcceso, 8);
    EXPECT_TRUE(u.NivelAcceso.startsWith(QLatin1String("110111111111111")));
    EXPECT_EQ(u.NivelAcceso.size(), 255);
    EXPECT_EQ(u.Cia, QStringLiteral("CIA1"));
    EXPECT_EQ(u.TipoObra, QStringLiteral("EDIFICACION"));
    // FiltroObras ORs one (Oficina AND Obra) pair per KRVUsuarioObra row. FiltroObrasB is the same
    // text with each column qualified by B.
    EXPECT_EQ(u.FiltroObras,
              QStringLiteral("((Oficina='01' AND Obra='0007') OR (Oficina='02' AND Obra='O''X'))"));
    EXPECT_EQ(u.FiltroObrasB,
              QStringLiteral("((B.Oficina='01' AND B.Obra='0007') OR (B.Oficina='02' AND B.Obra='O''X'))"));
    // The contract filter adds Cia to each pair taken from KRVUsuarioContrato.
    EXPECT_EQ(u.FiltroContratos, QStringLiteral("((Cia='CIA1' AND Oficina='01' AND Contrato='C-1'))"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NumAcceso FROM KRVUsuario WHERE UserId = 'JPEREZ'")).toInt(),
              8);
    // An accepted login also stamps UltimoAccesoFecha.
    EXPECT_FALSE(
        db().scalar(QStringLiteral("SELECT UltimoAccesoFecha FROM KRVUsuario WHERE UserId = 'JPEREZ'"))
            .isNull());
    EXPECT_EQ(l.usuarioGuardado(), QStringLiteral("JPEREZ"));
    // Success shows no message at all.
    EXPECT_TRUE(ui.messages.isEmpty());
}

// An empty user ID or password keeps the dialog open, focuses that field and counts no attempt. A
// wrong password, an unknown ID and a wrong-case password each count. The third failure returns
// Cancel, and every failure shows the same message with one beep, so there are 3 messages and 3
// beeps.
TEST_F(LoginTest, WrongInputsKeepTheDialogOpenThenTheThirdAttemptEndsIt) {
    addUser(QStringLiteral("JPEREZ"), QStringLiteral("clave1"), QStringLiteral("15"));
    Login l = login();
    EXPECT_EQ(l.acepta(QString(), QStringLiteral("x")), Login::Result::StayOpen);
    EXPECT_EQ(l.focus(), Login::Focus::UserId);
    EXPECT_EQ(l.acepta(QStringLiteral("JPEREZ"), QString()), Login::Result::StayOpen);
    EXPECT_EQ(l.focus(), Login::Focus::Password);
    EXPECT_EQ(l.attempts(), 0); // empty fields are not attempts
    EXPECT_EQ(l.acepta(QStringLiteral("JPEREZ"), QStringLiteral("mala")), Login::Result::StayOpen);
    EXPECT_EQ(l.acepta(QStringLiteral("NADIE"), QStringLiteral("clave1")), Login::Result::StayOpen);
    // The password compare is case-sensitive, so this is the third counted failure.
    EXPECT_EQ(l.acepta(QStringLiteral("JPEREZ"), QStringLiteral("CLAVE1")), Login::Result::Cancel);
    EXPECT_EQ(ui.messages, QStringList(3, QStringLiteral("UserID/Password No Válido.")));
    EXPECT_EQ(ui.beeps, 3);
}

// Only failures move toward the limit: a right password on the third try is still accepted.
TEST_F(LoginTest, TwoWrongThenRightLogsIn) {
    addUser(QStringLiteral("JPEREZ"), QStringLiteral("clave1"), QStringLiteral("15"));
    Login l = login();
    EXPECT_EQ(l.acepta(QStringLiteral("JPEREZ"), QStringLiteral("x")), Login::Result::StayOpen);
    EXPECT_EQ(l.acepta(QStringLiteral("JPEREZ"), QStringLiteral("y")), Login::Result::StayOpen);
    EXPECT_EQ(l.acepta(QStringLiteral("JPEREZ"), QStringLiteral("clave1")), Login::Result::Accepted);
}

// An inactive user and a user without access position 15 each get their own refusal message. The
// focus goes back to the password field. A refused login leaves NumAcceso untouched at 0.
TEST_F(LoginTest, InactiveUserAndMissingPositionAreRefused) {
    addUser(QStringLiteral("BAJA"), QStringLiteral("b"), QStringLiteral("15"), false);
    // "1-14,16-255" grants every position except 15, which the login requires.
    addUser(QStringLiteral("SIN15"), QStringLiteral("s"), QStringLiteral("1-14,16-255"));
    Login l = login();
    EXPECT_EQ(l.acepta(QStringLiteral("BAJA"), QStringLiteral("b")), Login::Result::StayOpen);
    EXPECT_EQ(l.acepta(QStringLiteral("SIN15"), QStringLiteral("s")), Login::Result::StayOpen);
    EXPECT_EQ(l.focus(), Login::Focus::Password);
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Usuario No Activado. Acceso Negado."),
                                        QStringLiteral("Nivel de Acceso 15 Restringido. No Factible...")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NumAcceso FROM KRVUsuario WHERE UserId = 'SIN15'")).toInt(),
              0);
}

// While KRVUsuario is empty, the built-in ID, typed here in lower case, is accepted with its
// initial password. The session becomes "USUARIO INICIAL" with position 255 and administrator
// rights, and the user file is not written for it.
TEST_F(LoginTest, BuiltInAdministrator) {
    {
        Login l = login();
        ASSERT_EQ(l.acepta(QStringLiteral("mux8"), QStringLiteral("MUX8")), Login::Result::Accepted);
        EXPECT_EQ(ctx->usuario.Usuario, QStringLiteral("USUARIO INICIAL"));
        EXPECT_TRUE(ctx->usuario.tieneAcceso(255));
        EXPECT_TRUE(ctx->usuario.EsAdministrador());
        EXPECT_FALSE(QFile::exists(Login::userFilePath(tdb->folder())));
    }
    // Once any user exists, the initial password no longer works; only the master password admits
    // the built-in ID, as "PASSWORD MAESTRO".
    addUser(QStringLiteral("JPEREZ"), QStringLiteral("clave1"), QStringLiteral("15"));
    {
        Login l = login();
        EXPECT_EQ(l.acepta(QStringLiteral("MUX8"), QStringLiteral("MUX8")),
                  Login::Result::StayOpen); // the table has users now
        EXPECT_EQ(l.acepta(QStringLiteral("MUX8"), QStringLiteral("TAV2640")), Login::Result::Accepted);
        EXPECT_EQ(ctx->usuario.Usuario, QStringLiteral("PASSWORD MAESTRO"));
    }
    {
        // With builtinAdminEnabled off, even the master password is refused.
        LoginSettings off = LoginSettings::defaults();
        off.builtinAdminEnabled = false;
        Login l(*ctx, off);
        EXPECT_EQ(l.acepta(QStringLiteral("MUX8"), QStringLiteral("TAV2640")), Login::Result::StayOpen);
    }
}

// The quick-login file holds the ID on its first line and the password on its second. Typing "."
// as the ID uses the file, but only when other users can neither read nor write it. With mode 604,
// "." is checked as an ordinary ID and fails.
TEST_F(LoginTest, QuickLoginFileIsUsedOnlyWhenPrivate) {
    addUser(QStringLiteral("JPEREZ"), QStringLiteral("clave1"), QStringLiteral("15"));
    const QString path = Login::quickLoginFilePath(tdb->folder());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("JPEREZ\nclave1\n");
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The trace is off and its file removed, so the deferred note checked below is the only line
    // in the log.
    ctx->setTraceEnabled(false); // as during a login: the trace starts after it
    QFile::remove(ctx->rastreo.path());
    {
        Login l = login();
        EXPECT_EQ(l.acepta(QStringLiteral("."), QStringLiteral("x")),
                  Login::Result::StayOpen); // readable by others: "." is a user ID
    }
    // The trace log says why the file was passed over, once it is started.
    EXPECT_FALSE(QFile::exists(ctx->rastreo.path()));
    // Enabling the trace writes the held note as the log's single line, naming the octal mode 604
    // and the file path.
    ctx->setTraceEnabled(true);
    {
        QFile log(ctx->rastreo.path());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(
            QStringLiteral("Archivo de acceso rápido ignorado porque otros usuarios pueden leerlo o escribirlo "
                           "(permisos 604): ") +
            path))
            << lines[0].toStdString();
    }
    ctx->setTraceEnabled(false);
    // With owner-only permissions (600) the file's credentials are used and "." logs in as JPEREZ.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Login l = login();
    EXPECT_EQ(l.acepta(QStringLiteral("."), QStringLiteral("x")), Login::Result::Accepted);
    EXPECT_EQ(ctx->usuario.UserId, QStringLiteral("JPEREZ"));
    ctx->setTraceEnabled(true);
    QFile log(ctx->rastreo.path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The count stays at 1 because the earlier note is still in the log and the private file adds
    // none.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("acceso rápido")), 1); // a private file: no note
}

// The first line of the user file, with every blank removed, presets the ID: " J PEREZ " becomes
// "JPEREZ". Later lines are ignored.
TEST_F(LoginTest, UserFilePresetsTheUserIdWithoutBlanks) {
    QFile f(Login::userFilePath(tdb->folder()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(" J PEREZ \nignored\n");
    f.close();
    EXPECT_EQ(login().usuarioGuardado(), QStringLiteral("JPEREZ"));
}

// IniciaSesion refuses when the database revision date is later than the program's FechaEXE. With
// FechaEXE 2026-05-01, a revision of 2026-05-01 runs, 2026-05-02 is refused with a message naming
// 01/May/2026, and 2020-01-01 runs.
TEST_F(LoginTest, SessionStartChecksTheRevisionDate) {
    struct Case {
        QDate revision;
        bool runs;
    } cases[] = {{QDate(2026, 5, 1), true}, {QDate(2026, 5, 2), false}, {QDate(2020, 1, 1), true}};
    for (const Case& c : cases) {
        ui.clear();
        db().execute(QStringLiteral("UPDATE KRVParam SET FechaRevision = ?"),
                     {QDateTime(c.revision, QTime(0, 0))});
        // The parameters are reset so ParametrosCargados reflects only this start; it must end
        // true exactly when the session runs.
        ctx->parametros = Parametros();
        ctx->programa.FechaEXE = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        ctx->usuario.Usuario = QStringLiteral("ANA");
        EXPECT_EQ(IniciaSesion(*ctx), c.runs) << c.revision.toString(Qt::ISODate).toStdString();
        if (!c.runs) {
            EXPECT_EQ(ui.messages.value(0),
                      QStringLiteral(
                          "Es necesario actualizar su versión de KRVCompras. Consulte a su administrador "
                          "del Sistema KRV3. Fecha EXE: 01/May/2026"));
        }
        EXPECT_EQ(ctx->parametros.ParametrosCargados, c.runs);
    }
    // The trace's first line is the start note with the exe date and the user. Each of the three
    // calls, the refused one included, adds an 'Inicio' audit row, hence the count of 3.
    QFile log(ctx->rastreo.path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readLine())
                    .startsWith(QStringLiteral("Inicio KRVCompras. Fecha EXE: 01/May/2026 Usuario: ANA - ")));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = 'Inicio'")).toInt(),
        3);
}

TEST_F(LoginTest, VersionLine) {
    // The day is padded with a space to two characters, which leaves two spaces before
    // "2-Oct-2018".
    EXPECT_EQ(Version::lineaVersion(QDate(2018, 10, 2)),
              QStringLiteral("Valmera KRV3-Compras V 1.0 Rv0a  2-Oct-2018"));
    EXPECT_TRUE(Version::fechaExe().isValid());
}

// The ID is found regardless of case, including Ñ and ñ, and the session then carries the stored
// spelling.
TEST_F(LoginTest, TheUserIdIsFoundWithoutRegardToCase) {
    addUser(QStringLiteral("JPEREZ"), QStringLiteral("clave1"), QStringLiteral("15"));
    addUser(QStringLiteral("Ana.Ñuñez"), QStringLiteral("clave2"), QStringLiteral("15"));
    struct Caso {
        const char* typed;
        const char* password;
        const char* stored;
    } casos[] = {{"jperez", "clave1", "JPEREZ"},
                 {"JpErEz", "clave1", "JPEREZ"},
                 {"ANA.ÑUÑEZ", "clave2", "Ana.Ñuñez"},
                 {"ana.ñuñez", "clave2", "Ana.Ñuñez"}};
    for (const Caso& c : casos) {
        // The session record is cleared so that each case's UserId can only come from its own
        // login.
        ctx->usuario = RegUsuario();
        Login l = login();
        ASSERT_EQ(l.acepta(QString::fromUtf8(c.typed), QString::fromUtf8(c.password)),
                  Login::Result::Accepted)
            << c.typed << " " << ui.messages.join(QLatin1Char('|')).toStdString();
        // From here on the session works with the stored ID (filters, stamps, user file).
        EXPECT_EQ(ctx->usuario.UserId, QString::fromUtf8(c.stored));
        // usuarioGuardado is the stored ID with spaces removed.
        EXPECT_EQ(l.usuarioGuardado(), QString::fromUtf8(c.stored).remove(QLatin1Char(' ')));
    }
    // Two of the four cases were JPEREZ, so its counter goes from 0 to 2.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NumAcceso FROM KRVUsuario WHERE UserId = 'JPEREZ'")).toInt(),
              2);
    // The password still has to match exactly.
    Login l = login();
    EXPECT_EQ(l.acepta(QStringLiteral("jperez"), QStringLiteral("CLAVE1")), Login::Result::StayOpen);
    // Two IDs differing only in case cannot be created.
    UsuarioNuevo u;
    u.UserId = QStringLiteral("jPerez");
    u.Password = QStringLiteral("x");
    u.Usuario = QStringLiteral("OTRO");
    // Storing an ID that differs from an existing one only in case must throw a DbError of kind
    // KeyViolation.
    try {
        Usuarios(db(), QStringLiteral("PLYHUD5072")).agrega(u);
        ADD_FAILURE() << "a user ID differing only in case was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
    }
}

// The site's master password is kept in the form LoginSettings::passwordGuardado gives. That form
// must not contain the password and must differ from Encipher of it. Two calls on the same input
// must give different results. After the replacement, the suite's master password and a wrong-case
// site password are refused, and only the exact site password is accepted.
TEST_F(LoginTest, ASiteOwnMasterPasswordReplacesTheSuitesOne) {
    addUser(QStringLiteral("JPEREZ"), QStringLiteral("clave1"), QStringLiteral("15"));
    LoginSettings propio = LoginSettings::defaults();
    propio.masterPasswordCipher = LoginSettings::passwordGuardado(QStringLiteral("Sitio.2026"));
    // The stored form holds neither the password nor its cipher.
    EXPECT_FALSE(propio.masterPasswordCipher.contains(QLatin1String("Sitio.2026")));
    EXPECT_NE(propio.masterPasswordCipher, Encipher(QStringLiteral("Sitio.2026")));
    EXPECT_NE(propio.masterPasswordCipher, LoginSettings::passwordGuardado(QStringLiteral("Sitio.2026")));
    EXPECT_FALSE(propio.masterPasswordDeFabrica());
    Login l(*ctx, propio);
    EXPECT_EQ(l.acepta(QStringLiteral("MUX8"), QStringLiteral("TAV2640")), Login::Result::StayOpen);
    EXPECT_EQ(l.acepta(QStringLiteral("mux8"), QStringLiteral("sitio.2026")), Login::Result::StayOpen);
    ASSERT_EQ(l.acepta(QStringLiteral("mux8"), QStringLiteral("Sitio.2026")), Login::Result::Accepted);
    EXPECT_EQ(ctx->usuario.Usuario, QStringLiteral("PASSWORD MAESTRO"));
}

// RegistraAvisosSeguridad writes one trace line per suite default still in use. The suite's
// defaults give three lines: master password, initial password and key. With the built-in
// administrator off, only the key line remains. Site-owned values give no lines. No line may
// contain any secret or the cipher of the suite's master password.
TEST_F(LoginTest, TheTraceLogNamesTheSuitesDefaultSecretsInUseButNeverTheSecrets) {
    struct Caso {
        const char* nombre;
        LoginSettings settings;
        QStringList avisos; // words that name each line expected
    };
    LoginSettings propio = LoginSettings::defaults();
    propio.passwordKey = QStringLiteral("LLAVE.DEL.SITIO");
    propio.masterPasswordCipher = LoginSettings::passwordGuardado(QStringLiteral("M.1"));
    propio.initialPasswordCipher = LoginSettings::passwordGuardado(QStringLiteral("I.1"));
    LoginSettings apagado = LoginSettings::defaults();
    apagado.builtinAdminEnabled = false;
    const Caso casos[] = {
        {"the suite's defaults",
         LoginSettings::defaults(),
         {QStringLiteral("password maestro de fábrica"), QStringLiteral("password inicial de fábrica"),
          QStringLiteral("llave de fábrica")}},
        {"built-in administrator off, default key", apagado, {QStringLiteral("llave de fábrica")}},
        {"everything the site's own", propio, {}},
    };
    ctx->setTraceEnabled(true);
    for (const Caso& c : casos) {
        QFile::remove(ctx->rastreo.path());
        RegistraAvisosSeguridad(*ctx, c.settings);
        QFile log(ctx->rastreo.path());
        // A missing log reads as empty text, so a case with no expected notes compares zero
        // newlines.
        const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        EXPECT_EQ(text.count(QLatin1Char('\n')), c.avisos.size()) << c.nombre;
        for (const QString& a : c.avisos)
            EXPECT_TRUE(text.contains(a)) << c.nombre << " " << a.toStdString();
        for (const char* secret : {"TAV2640", "PLYHUD5072", "MUX8", "M.1", "LLAVE.DEL.SITIO"})
            EXPECT_FALSE(text.contains(QLatin1String(secret))) << c.nombre << " " << secret;
        EXPECT_FALSE(text.contains(Encipher(QStringLiteral("TAV2640")))) << c.nombre;
    }
}
