/*
 * Tests the krv3-admin contract commands by starting the built executable as a child process
 * against a fresh test database, then checking its exit code, standard output and standard error.
 * SetUp seeds a parameter row, an office, a contract type and three users with different access
 * lists. connection() and admin() build each command line for whichever engine testEngine()
 * reports, so the same tests run on SQLite or PostgreSQL. Documents go in on standard input as
 * JSON from documento(). Results are read back through the tool's own show command and by counting
 * rows directly with count(). The tests expect exit code 0 for success, 1 for a refusal by rules
 * or rights, 2 for bad arguments or unreadable input, and 4 for the database built with false in
 * the last test.
 */
#include "core/data/SchemaInstaller.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace krv3;

namespace {

// Converts a literal as UTF-8, so accented texts such as "renglón" or "¿ Desea Borrar Contrato ?"
// compare equal to what the tool prints.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Captures one tool run; code stays -1 only if admin() does not fill it in.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Drives krv3-admin's contract commands against a database with its parameter row.
class ContratoToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a usable test engine, the whole fixture is skipped before any database is
        // created.
        if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
        tdb = std::make_unique<TestDatabase>();
        Database& db = tdb->db();
        // KRVParam supplies the defaults the tool falls back on: CiaDefault AB0001 and
        // OficinaDefault 01 become the first two parts of every key, and PorcIva 16 drives the
        // pre-VAT amount checked in the first test.
        db.execute(S("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, CiaDefault, OficinaDefault) VALUES "
                     "('KRV', 16, 'PESOS', 'AB0001', '01')"));
        db.execute(S("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('01', 'CENTRO')"));
        // The type's Clave OB is the suffix of the generated contract number AB-24-001-OB.
        db.execute(S("INSERT INTO KRVContratoTipo (Nombre, Clave) VALUES ('OBRA CIVIL', 'OB')"));
        Usuarios users(db, S("PLYHUD5072"));
        const struct {
            const char* id;
            const char* access;
        } usuarios[] = {{"SINALTA", "15,60,62,64,67"}, {"SINFOLIO", "15,60,61,64"}, {"CONSULTA", "15,60"}};
        for (const auto& u : usuarios) {
            UsuarioNuevo n;
            n.UserId = S(u.id);
            n.Usuario = S(u.id);
            n.Password = S("x");
            bool ok = false;
            // nivelAccesoDe turns the comma-separated list into the stored NivelAcceso value.
            n.NivelAcceso = Usuarios::nivelAccesoDe(S(u.access), &ok);
            users.agrega(n);
        }
    }

    QStringList connection() const {
        // The connection options always come before the command words, so each test passes only
        // the command and its arguments.
        if (testEngine() == Engine::SQLite) return {S("--sqlite"), tdb->settings().database};
        return {S("--pg-env"), S("KRV3_TEST_PG"), S("--schema"), tdb->settings().schema};
    }

    // Runs the tool once and returns its exit code and both output streams. The input is written
    // to standard input and the channel is then closed, so a command reading "-" sees end of
    // input. A run that takes longer than 60 seconds fails the test through EXPECT_TRUE, but its
    // result is still returned.
    ToolRun admin(const QStringList& args, const QByteArray& input = QByteArray()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both XDG directories point at the test folder, so any data or configuration the tool
        // writes stays inside that folder.
        env.insert(S("XDG_DATA_HOME"), tdb->folder());
        env.insert(S("XDG_CONFIG_HOME"), tdb->folder());
        p.setProcessEnvironment(env);
        p.start(S(KRV3_ADMIN_PATH), connection() + args);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Builds a contract document that passes the rules on its own; each key in extra replaces or
    // adds to the base. Monto 1160.5 and Comprometido "1160.505" differ by -0.005, which the first
    // test reads back as Disponible.
    static QByteArray documento(const QJsonObject& extra = {}) {
        QJsonObject o{{S("Nombre"), S("CIMENTACION")},
                      {S("Fecha"), S("10/05/2024")},
                      {S("TipoContrato"), S("OBRA CIVIL")},
                      {S("Proveedor"), S("0001")},
                      {S("ProveedorNombre"), S("ACEROS DEL NORTE")},
                      {S("Responsable"), S("ING. RUIZ")},
                      {S("TipoObra"), S("EDIFICACION")},
                      {S("Monto"), 1160.5},
                      {S("Comprometido"), S("1160.505")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        return QJsonDocument(o).toJson();
    }

    // Runs a scalar query straight on the test database, bypassing the tool, with optional bound
    // values.
    int count(const QString& sql, const Binds& b = {}) { return tdb->db().scalar(sql, b).toInt(); }

    std::unique_ptr<TestDatabase> tdb;
};

} // namespace

TEST_F(ContratoToolTest, AddStoresTheDocumentThroughTheRulesAndShowReadsItBack) {
    const QJsonObject detalles{
        {S("KRVContratoAnexo"), QJsonArray{QJsonObject{{S("Descripcion"), S("ACTA")}, {S("Entregado"), true}},
                                           QJsonObject{{S("Descripcion"), S("PLANOS")}}}},
        {S("KRVContratoCalificacion"),
         QJsonArray{QJsonObject{{S("Calificacion"), 8}, {S("FechaEncuesta"), S("2024-09-30")}},
                    QJsonObject{{S("Calificacion"), 9}, {S("FechaEncuesta"), S("01/06/2024")}}}},
        {S("KRVContratoDoc"),
         QJsonArray{QJsonObject{{S("Descripcion"), S("FIRMADO")}, {S("Tipo"), S("CONTRATO")}}}}};
    // "-" makes add read the document from standard input; on success it prints only the full key.
    const ToolRun add = admin({S("contract"), S("add"), S("-")}, documento(detalles));
    ASSERT_EQ(add.code, 0) << add.err.toStdString();
    // The key is Cia-Oficina-Contrato: AB0001 and 01 come from the parameter defaults, and the
    // generated number ends in OB, the Clave of OBRA CIVIL.
    EXPECT_EQ(add.out.trimmed(), S("AB0001-01-AB-24-001-OB"));

    const ToolRun show = admin({S("contract"), S("show"), S("AB0001-01-AB-24-001-OB")});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(show.out.toUtf8()).object();
    EXPECT_EQ(o.value(S("Contrato")).toString(), S("AB-24-001-OB"));
    EXPECT_EQ(o.value(S("Estatus")).toString(), S("PENDIENTE"));
    EXPECT_EQ(o.value(S("Fecha")).toString(), S("10/05/2024"));
    EXPECT_EQ(o.value(S("Capturo")).toString(), S("MUX8")); // the built-in administrator acted
    EXPECT_DOUBLE_EQ(o.value(S("Monto")).toDouble(), 1160.5);
    // 1160.5 - 1160.505 = -0.005, with Comprometido taken from its string form at three decimals.
    EXPECT_DOUBLE_EQ(o.value(S("Disponible")).toDouble(), -0.005);
    EXPECT_TRUE(o.value(S("EstatusDisponible")).toBool());
    // 1160.5 / 1.16 = 1000.43103..., expected here at four decimals with PorcIva 16.
    EXPECT_DOUBLE_EQ(o.value(S("MontoSIva")).toDouble(), 1000.4310);
    // The second annex carries no Entregado flag, and the complete-annexes flag is expected at 0.
    EXPECT_EQ(o.value(S("FormatoAnexosCompletos")).toInt(), 0);
    EXPECT_EQ(o.value(S("Encuesta")).toInt(), 1);
    // The latest survey date is 2024-09-30, written in ISO form, and it reads back as dd/MM/yyyy.
    // The other survey uses dd/MM/yyyy, so both input forms are accepted.
    EXPECT_EQ(o.value(S("UltimaEncuesta")).toString(), S("30/09/2024"));
    // (8 + 9) / 2 = 8.5 over the two ratings.
    EXPECT_DOUBLE_EQ(o.value(S("CalificacionPromedio")).toDouble(), 8.5);
    EXPECT_EQ(o.value(S("KRVContratoAnexo")).toArray().size(), 2);
    // The document name is built from the contract number plus the row number 01.
    EXPECT_EQ(o.value(S("KRVContratoDoc")).toArray().at(0).toObject().value(S("Nombre")).toString(),
              S("Cont-AB-24-001-OB-01"));
    // Exactly one log row names the new key, so the add is recorded once.
    EXPECT_EQ(
        count(S(
            "SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = 'Alta Contrato: AB0001-01-AB-24-001-OB'")),
        1);
}

// Account rows name the work, account and sub-account they hang from; each is stored under
// that parent row, and a row whose parent is not in the document refuses the whole document.
TEST_F(ContratoToolTest, DetailRowsAreStoredUnderTheParentRowsTheyName) {
    // Seeds one work with a single chain of account, sub-account and sub-sub-account, so the
    // document's detail rows have catalog entries to match.
    Database& db = tdb->db();
    db.execute(
        S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, TipoObra) VALUES ('01', '0001', "
          "'TORRE', 'ACTIVA', 1, 'EDIFICACION')"));
    db.execute(
        S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre) VALUES ('01', '0001', '000001', 'C')"));
    db.execute(
        S("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre) VALUES ('01', '0001', "
          "'000001', '001', 'S')"));
    db.execute(
        S("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre) VALUES "
          "('01', '0001', '000001', '001', '01', 'SS')"));
    // Builds the four detail levels. Only the account row's Obra varies; the sub-account and
    // sub-sub-account rows always name work 0001. The code defaults match the rows seeded just
    // above.
    const auto arbol = [](const char* obraCuenta, const char* cta = "000001", const char* sub = "001",
                          const char* subsub = "01") {
        return QJsonObject{{S("KRVContratoObra"),
                            QJsonArray{QJsonObject{{S("Obra"), S("0001")}, {S("ObraNombre"), S("TORRE")}}}},
                           {S("KRVContratoCuenta"), QJsonArray{QJsonObject{{S("Obra"), S(obraCuenta)},
                                                                           {S("Cuenta"), S(cta)},
                                                                           {S("Nombre"), S("C")}}}},
                           {S("KRVContratoSubCuenta"), QJsonArray{QJsonObject{{S("Obra"), S("0001")},
                                                                              {S("Cuenta"), S(cta)},
                                                                              {S("SubCuenta"), S(sub)},
                                                                              {S("Nombre"), S("S")}}}},
                           {S("KRVContratoSubSubCuenta"), QJsonArray{QJsonObject{{S("Obra"), S("0001")},
                                                                                 {S("Cuenta"), S(cta)},
                                                                                 {S("SubCuenta"), S(sub)},
                                                                                 {S("SubSubCuenta"), S(subsub)},
                                                                                 {S("Nombre"), S("SS")},
                                                                                 {S("Monto"), 500}}}}};
    };
    // The account names a work the document does not carry.
    ToolRun r = admin({S("contract"), S("add"), S("-")}, documento(arbol("0009")));
    EXPECT_EQ(r.code, 1);
    // Row numbers in the message start at 1.
    EXPECT_TRUE(r.err.contains(S("KRVContratoCuenta renglón 1: no existe el renglón de KRVContratoObra")))
        << r.err.toStdString();
    // None of these tables holds a row, so the refusal left no partial header or detail behind.
    for (const char* t : {"KRVContrato", "KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubSubCuenta"})
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM %1").arg(S(t))), 0) << t;

    r = admin({S("contract"), S("add"), S("-")}, documento(arbol("0001")));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString key = r.out.trimmed();
    r = admin({S("contract"), S("show"), key});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonObject hoja = o.value(S("KRVContratoSubSubCuenta")).toArray().at(0).toObject();
    // The leaf row reads back under the same contract number as the header.
    EXPECT_EQ(hoja.value(S("Contrato")).toString(), o.value(S("Contrato")).toString());
    EXPECT_EQ(hoja.value(S("SubCuenta")).toString(), S("001"));
    EXPECT_DOUBLE_EQ(hoja.value(S("Monto")).toDouble(), 500.0);
    EXPECT_EQ(o.value(S("KRVContratoCuenta")).toArray().size(), 1);
    EXPECT_EQ(o.value(S("KRVContratoObra")).toArray().at(0).toObject().value(S("Contrato")).toString(),
              o.value(S("Contrato")).toString());

    // Codes typed without their leading zeros: the rules pad them, and the rows below still find
    // the parent they name as typed.
    r = admin({S("contract"), S("add"), S("-")}, documento(arbol("0001", "1", "1", "1")));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // section('-', 2) keeps everything from the third part on: for "AB0001-01-AB-24-001-OB" it
    // gives "AB-24-001-OB", the stored Contrato. The codes typed as "1" are stored padded as
    // 000001, 001 and 01.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContratoSubSubCuenta WHERE Contrato = ? AND Cuenta = '000001' AND "
                      "SubCuenta = '001' AND SubSubCuenta = '01'"),
                    {r.out.trimmed().section(QLatin1Char('-'), 2)}),
              1);
}

// Each case must be refused with its exit code and message, and with nothing on standard output.
// After all cases, no contract, no annex and no consumed folio may exist.
TEST_F(ContratoToolTest, ARefusedDocumentStoresNothing) {
    const struct {
        const char* caso;
        QByteArray input;
        QStringList args;
        int code;
        const char* mensaje;
    } casos[] = {
        {"fecha de inicio sin fin",
         documento({{S("FechaInicio"), S("01/06/2024")}}),
         {},
         1,
         "Fecha de Inicio debe ser menor a Fecha Fin. No Factible..."},
        {"un anexo sin descripción",
         documento({{S("KRVContratoAnexo"), QJsonArray{QJsonObject{}}}}),
         {},
         1,
         "Falta Capturar Descripcion del Anexo"},
        {"columna desconocida",
         documento({{S("Colonia"), S("X")}}),
         {},
         1,
         "No existe la columna ni el detalle Colonia"},
        {"importe con cinco decimales", documento({{S("Monto"), 1.23456}}), {}, 1, "4 decimales"},
        {"fecha imposible", documento({{S("Fecha"), S("31/02/2024")}}), {}, 1, "Fecha"},
        {"número NA escrito", documento({{S("Contrato"), S(" NA")}}), {}, 1, "NA"},
        {"sin derecho 61", documento(), {S("--user"), S("SINALTA")}, 1, "Nivel de Acceso 61"},
        {"sin derecho 67 ni número", documento(), {S("--user"), S("SINFOLIO")}, 1, "Nivel de Acceso 67"},
        {"no es JSON", QByteArray("{ no"), {}, 2, "JSON"},
        {"no es un objeto", QByteArray("[1]"), {}, 2, "objeto"},
    };
    for (const auto& c : casos) {
        // Options such as --user go before the command words, as in the other tests.
        const ToolRun r = admin(c.args + QStringList{S("contract"), S("add"), S("-")}, c.input);
        EXPECT_EQ(r.code, c.code) << c.caso << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(S(c.mensaje))) << c.caso << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.caso;
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContrato")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContratoAnexo")), 0);
    // The company folio counter is still 0, so refused documents consume no contract number.
    EXPECT_EQ(count(S("SELECT COALESCE(MAX(FolioContrato), 0) FROM KRVCiaFolio")), 0);

    // A user without automatic numbering types the number: exactly that one is stored.
    const ToolRun typed = admin({S("--user"), S("SINFOLIO"), S("contract"), S("add"), S("-")},
                                documento({{S("Contrato"), S("C-77")}}));
    ASSERT_EQ(typed.code, 0) << typed.err.toStdString();
    EXPECT_EQ(typed.out.trimmed(), S("AB0001-01-C-77"));
    // The default user retries the same typed number, and the duplicate is refused by name.
    const ToolRun again = admin({S("contract"), S("add"), S("-")}, documento({{S("Contrato"), S("C-77")}}));
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(S("Ya Existe el Contrato C-77"))) << again.err.toStdString();
}

TEST_F(ContratoToolTest, DeleteNeedsTheRightAClosedStatusAndConfirmation) {
    Database& db = tdb->db();
    // A contract number made of quote and comment characters; the assertions below show that
    // deleting it touches only that contract's rows.
    const QString hostil = S("' OR 1=1--");
    // Each contract gets one annex and one rating row, so the deletion's reach into both detail
    // tables can be measured.
    for (const QString& c : {hostil, S("C-OTRO")}) {
        db.execute(S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Estatus) VALUES ('AB0001', '01', ?, "
                     "'ABIERTO')"),
                   {c});
        db.execute(S("INSERT INTO KRVContratoAnexo (Cia, Oficina, Contrato, Documento) VALUES ('AB0001', "
                     "'01', ?, 1)"),
                   {c});
        db.execute(S("INSERT INTO KRVContratoCalificacion (Cia, Oficina, Contrato, Folio) VALUES ('AB0001', "
                     "'01', ?, 1)"),
                   {c});
    }
    const QString key = S("AB0001-01-") + hostil;
    // Refused first on status: both contracts are ABIERTO, even with --yes given.
    ToolRun r = admin({S("contract"), S("delete"), key, S("--yes")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(
        r.err.contains(S("No Factible Borrar Contrato. Debe estar en Estatus CERRADO ó CANCELADO...")))
        << r.err.toStdString();
    // Closes every contract, so the remaining refusals come from confirmation and rights only.
    db.execute(S("UPDATE KRVContrato SET Estatus = 'CERRADO'"));
    // Without --yes, the confirmation question counts as a No and exits 1.
    r = admin({S("contract"), S("delete"), key});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("¿ Desea Borrar Contrato ?"))) << r.err.toStdString();
    // SINFOLIO lacks 62, the right this deletion asks for.
    r = admin({S("--user"), S("SINFOLIO"), S("contract"), S("delete"), key, S("--yes")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("Nivel de Acceso 62"))) << r.err.toStdString();
    // Both contracts are still present after the three refusals.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContrato")), 2);

    r = admin({S("--user"), S("SINALTA"), S("contract"), S("delete"), key, S("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContrato WHERE Contrato = ?"), {hostil}), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContratoAnexo WHERE Contrato = ?"), {hostil}), 0);
    // The rating row of the deleted contract remains, while its header and annex are gone.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContratoCalificacion WHERE Contrato = ?"), {hostil}), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContrato WHERE Contrato = 'C-OTRO'")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContratoAnexo WHERE Contrato = 'C-OTRO'")), 1);

    // After deletion, show reports the key as unknown with exit 1.
    r = admin({S("contract"), S("show"), key});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("No existe el contrato"))) << r.err.toStdString();
}

TEST_F(ContratoToolTest, ArgumentsUsersAndSchemaAreCheckedFirst) {
    // A command group with no subcommand is an argument error.
    EXPECT_EQ(admin({S("contract")}).code, 2);
    EXPECT_EQ(admin({S("--user"), S("SINALTA"), S("info")}).code, 2); // --user is for documents only
    // A key with no dashes cannot be split into Cia, Oficina and number.
    EXPECT_EQ(admin({S("contract"), S("show"), S("SINGUIONES")}).code, 2);
    // --yes is not accepted with show.
    EXPECT_EQ(admin({S("contract"), S("show"), S("AB0001-01-X"), S("--yes")}).code, 2);
    // A document path that does not exist is an argument error, not a refusal.
    EXPECT_EQ(admin({S("contract"), S("add"), tdb->folder() + S("/no-existe.json")}).code, 2);
    ToolRun r = admin({S("--user"), S("NADIE"), S("contract"), S("show"), S("AB0001-01-X")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("No existe el usuario NADIE"))) << r.err.toStdString();
    // CONSULTA holds only 15 and 60, and refresh is refused with exit 1.
    r = admin({S("--user"), S("CONSULTA"), S("contract"), S("refresh"), S("AB0001-01-X")});
    EXPECT_EQ(r.code, 1);

    // A second database, built with false, gets a connection list built the same way as
    // connection(); against it, the tool is expected to exit 4.
    TestDatabase vacia(false);
    QStringList conn = testEngine() == Engine::SQLite ? QStringList{S("--sqlite"), vacia.settings().database}
                                                      : QStringList{S("--pg-env"), S("KRV3_TEST_PG"),
                                                                    S("--schema"), vacia.settings().schema};
    QProcess p;
    p.start(S(KRV3_ADMIN_PATH), conn + QStringList{S("contract"), S("show"), S("AB0001-01-X")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 4);
}
