/*
 * Runs the krv3-admin reception and payment commands as a child process on a database the fixture
 * fills, then reads rows back to see what each command changed. agrega adds a reception as ALMACEN
 * from the JSON that documento builds, and prints its key. Every later command goes through como,
 * which puts --user first, and admin, which puts the connection arguments before everything.
 * estatus, programado and saldoProveedor read the reception's status, its single scheduled payment
 * and the supplier's peso balance, using the number sections of the keys the tool prints.
 */
#include "core/common/Money.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>

using namespace krv3;

namespace {

// Converts a UTF-8 literal, needed for texts with accents such as the processing question.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Exit code and decoded output of one tool run. The code defaults to -1 so that an unfilled result
// is never 0.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Drives krv3-admin's reception and payment commands against a database with an office, a
// supplier, a product, a work with two leaves (one with room in its budget, one without) and
// users of several rights.
class RecepcionToolTest : public ::testing::Test {
  protected:
    // The KRVParam row sets 16% VAT, pesos, CIA1 and office 01 as defaults, plus 3, 2 and 2 digits
    // for the three account levels below the work. The office folios start at 0, and the first
    // reception added is then CIA1-01-1, as the first test expects.
    void SetUp() override {
        if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
        tdb = std::make_unique<TestDatabase>();
        Database& db = tdb->db();
        db.execute(S("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, CiaDefault, OficinaDefault, SICDigitosCuenta, "
                     "SICDigitosSubCuenta, SICDigitosSubSubCuenta) VALUES ('KRV', 16, 'PESOS', 'CIA1', '01', 3, 2, 2)"));
        db.execute(S("INSERT INTO KRVOficina (Clave, Nombre, FolioRecepcion, FolioRecepcionPago) VALUES ('01', "
                     "'CENTRO', 0, 0)"));
        db.execute(S("INSERT INTO KRVCia (Clave, Nombre) VALUES ('CIA1', 'CONSTRUCTORA')"));
        db.execute(S("INSERT INTO KRVObraTipo (Nombre) VALUES ('EDIFICACION')"));
        db.execute(S("INSERT INTO KRVMotivoC (Motivo) VALUES ('ERROR DE CAPTURA')"));
        // The only supplier starts with every balance at 0, so SaldoPesos shows exactly what the
        // tests process and pay.
        db.execute(S("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Activo, IvaDefault, RetencionIva, RetencionISR, "
                     "FormaPago, SaldoPesos, SaldoDolares, SaldoEuros) VALUES ('01', '0001', 'ACEROS DEL NORTE', 1, 16, "
                     "0, 0, 'Cheque', 0, 0, 0)"));
        // The product exists in both product tables with a last cost of 80, while the documents
        // bill it at 100.
        db.execute(S("INSERT INTO KRVProducto (Codigo, Nombre, Servicio, UltimoCosto) VALUES ('000001', 'VARILLA', 0, 80)"));
        db.execute(S("INSERT INTO QALProducto (Codigo, UltimoCosto) VALUES ('000001', 80)"));
        // The work is 0001 with one account 100, one subaccount 01 and the two leaves below. The
        // account and subaccount budgets are 0.
        db.execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Presupuesto) VALUES ('01', "
                     "'0001', 'TORRE', 'EDIFICACION', 'ACTIVA', 1000000)"));
        db.execute(S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Presupuesto) VALUES ('01', '0001', "
                     "'100', 'CIMENTACION', 0)"));
        db.execute(S("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre, Presupuesto) VALUES "
                     "('01', '0001', '100', '01', 'EXCAVACION', 0)"));
        // Leaf 01 has room for every reception here; leaf 02 has room for 100.
        db.execute(S("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
                     "Presupuesto) VALUES ('01', '0001', '100', '01', '01', 'PARTIDA', 100000)"));
        db.execute(S("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
                     "Presupuesto) VALUES ('01', '0001', '100', '01', '02', 'PARTIDA', 100)"));
        Usuarios users(db, S("PLYHUD5072"));
        // ALMACEN holds every right the tests need. CONSULTA has 121 and 151 but not 122, 123, 131
        // or 139. SINREC has neither 121 nor 151. The refusal messages in the rights test name
        // these numbers.
        const struct {
            const char* id;
            const char* access;
        } usuarios[] = {{"ALMACEN", "15,111,112,121,122,123,139,151,131,53,54,70"},
                        {"CONSULTA", "15,121,151"},
                        {"SINREC", "15,60"}};
        for (const auto& u : usuarios) {
            UsuarioNuevo n;
            n.UserId = S(u.id);
            n.Usuario = S(u.id);
            n.Password = S("x");
            n.Oficina = S("01");
            n.Cia = S("CIA1");
            n.TipoObra = S("EDIFICACION");
            bool ok = false;
            // nivelAccesoDe turns the comma-separated rights into the access level stored with the
            // user.
            n.NivelAcceso = Usuarios::nivelAccesoDe(S(u.access), &ok);
            users.agrega(n);
        }
    }

    // SQLite takes the database file. PostgreSQL takes the variable holding the connection, plus
    // the fixture's schema.
    QStringList connection() const {
        if (testEngine() == Engine::SQLite) return {S("--sqlite"), tdb->settings().database};
        return {S("--pg-env"), S("KRV3_TEST_PG"), S("--schema"), tdb->settings().schema};
    }

    // The input goes to standard input and the channel is then closed. A command reading "-"
    // therefore sees the end of the document instead of waiting until the 60-second limit. A
    // command that asks a question gets no answer.
    ToolRun admin(const QStringList& args, const QByteArray& input = QByteArray()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
    // --user comes before the command, so the same command can be run under each user's rights.
    ToolRun como(const char* usuario, const QStringList& args, const QByteArray& input = QByteArray()) {
        return admin(QStringList{S("--user"), S(usuario)} + args, input);
    }

    // A reception of invoice `factura`: 10 x 100 with 16% VAT, its 1,160 on one leaf of the work.
    static QByteArray documento(const char* factura, const char* hoja = "01") {
        // The distribution names the work at every level down to leaf `hoja`, and only the leaf
        // carries the amount. The 1,160 is 10 x 100 = 1,000 plus 16% = 160. Tests pass leaf 02 to
        // exceed its budget of 100, 07 for a leaf the work lacks, and 1 for the short form of 01.
        const QJsonObject o{
            {S("Cia"), S("CIA1")},
            {S("Oficina"), S("01")},
            {S("Proveedor"), S("0001")},
            {S("Factura"), S(factura)},
            {S("Fecha"), S("10/03/2026")},
            {S("Plazo"), 30},
            {S("Liga"), S("OBRA")},
            {S("KRVRecD"), QJsonArray{QJsonObject{{S("Producto"), S("000001")},
                                                  {S("Nombre"), S("VARILLA")},
                                                  {S("Cantidad"), 10},
                                                  {S("Costo"), S("100.00")},
                                                  {S("PorcIva"), 16}}}},
            {S("KRVRecObra"), QJsonArray{QJsonObject{{S("Obra"), S("0001")}}}},
            {S("KRVRecCuenta"), QJsonArray{QJsonObject{{S("Obra"), S("0001")}, {S("Cuenta"), S("100")}}}},
            {S("KRVRecSubCuenta"),
             QJsonArray{QJsonObject{{S("Obra"), S("0001")}, {S("Cuenta"), S("100")}, {S("SubCuenta"), S("01")}}}},
            {S("KRVRecSubSubCuenta"), QJsonArray{QJsonObject{{S("Obra"), S("0001")},
                                                             {S("Cuenta"), S("100")},
                                                             {S("SubCuenta"), S("01")},
                                                             {S("SubSubCuenta"), S(hoja)},
                                                             {S("Nombre"), S("P1")},
                                                             {S("Monto"), S("1160.00")}}}}};
        // Serialized as UTF-8 JSON, which is what the tool reads on standard input.
        return QJsonDocument(o).toJson();
    }
    // Adds the reception and returns its key.
    QString agrega(const char* factura, const char* hoja = "01") {
        // "-" makes the tool read the document from standard input, and it prints the new key, for
        // example CIA1-01-1. A failure is only expected, not asserted, so the caller then gets
        // whatever output came back.
        const ToolRun add = como("ALMACEN", {S("reception"), S("add"), S("-")}, documento(factura, hoja));
        EXPECT_EQ(add.code, 0) << add.err.toStdString();
        return add.out.trimmed();
    }

    // Runs a single-value query with positional binds on the fixture's connection.
    QVariant valor(const char* sql, const Binds& b = {}) { return tdb->db().scalar(S(sql), b); }
    // Looks the reception up by NumRec alone, taken from the key's third section (CIA1-01-7 gives
    // 7). That is enough because the fixture has one company and one office. The status is trimmed
    // so padding in the stored value does not matter.
    QString estatus(const QString& clave) {
        return valor("SELECT Estatus FROM KRVRecC WHERE NumRec = ?", {clave.section(QLatin1Char('-'), 2).toInt()})
            .toString()
            .trimmed();
    }
    // No WHERE is needed because the fixture has one supplier.
    Money saldoProveedor() { return Money::fromVariant(valor("SELECT SaldoPesos FROM KRVProveedor")); }
    // The number of the reception's only scheduled payment.
    int programado(const QString& clave) {
        // Takes the number from the key's third section. Anything other than exactly one scheduled
        // payment fails the check.
        const QStringList p = tdb->db().column(S("SELECT Pago FROM KRVRecPago WHERE NumRec = ? AND Estatus = 'Programado'"),
                                               {clave.section(QLatin1Char('-'), 2).toInt()});
        EXPECT_EQ(p.size(), 1) << p.join(S(",")).toStdString();
        // On an empty list value(0) is an empty string, so the result is 0.
        return p.value(0).toInt();
    }

    std::unique_ptr<TestDatabase> tdb;
};

// Parses a decimal text into Money, and fails the test if the text does not parse.
Money M(const char* text) {
    Money m;
    EXPECT_TRUE(Money::parse(S(text), &m)) << text;
    return m;
}

} // namespace

// Receptions added, shown, processed to credit and to cash, paid in two parts, cancelled and
// deleted, all on the command line.
TEST_F(RecepcionToolTest, ReceptionsAndTheirPaymentsGoThroughTheirLifeOnTheCommandLine) {
    // The first reception of office 01 gets number 1, and its addition is logged once in
    // KRVUsuarioLog.
    const QString credito = agrega("F-100");
    EXPECT_EQ(credito, S("CIA1-01-1"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia LIKE 'Alta RecC: CIA1-01-1%'").toInt(), 1);

    // Show needs only right 121, so CONSULTA can run it. Total is 1,000 plus 160 VAT. The
    // work-level row gets a Monto of 1,160 even though the document gave it none.
    const ToolRun show = como("CONSULTA", {S("reception"), S("show"), credito});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(show.out.toUtf8()).object();
    EXPECT_EQ(o.value(S("Estatus")).toString(), S("Pendiente"));
    EXPECT_EQ(o.value(S("ProveedorNombre")).toString(), S("ACEROS DEL NORTE"));
    EXPECT_DOUBLE_EQ(o.value(S("Total")).toDouble(), 1160);
    EXPECT_DOUBLE_EQ(o.value(S("MontoCuentas")).toDouble(), 1160);
    ASSERT_EQ(o.value(S("KRVRecD")).toArray().size(), 1);
    EXPECT_DOUBLE_EQ(o.value(S("KRVRecD")).toArray().at(0).toObject().value(S("TotalIva")).toDouble(), 160);
    EXPECT_EQ(o.value(S("KRVRecSubSubCuenta")).toArray().size(), 1);
    EXPECT_DOUBLE_EQ(o.value(S("KRVRecObra")).toArray().at(0).toObject().value(S("Monto")).toDouble(), 1160);

    // A question unanswered is a No.
    const ToolRun sinSi = como("ALMACEN", {S("reception"), S("process"), credito, S("--credit")});
    // Without --yes the tool prints the question to standard error, exits 1 and leaves the
    // reception Pendiente.
    EXPECT_EQ(sinSi.code, 1);
    EXPECT_TRUE(sinSi.err.contains(S("¿ Desea Procesar a Crédito ?"))) << sinSi.err.toStdString();
    EXPECT_EQ(estatus(credito), S("Pendiente"));

    // Processing to credit schedules the debt and raises the supplier's peso balance by the full
    // 1,160.
    const ToolRun procesa = como("ALMACEN", {S("reception"), S("process"), credito, S("--credit"), S("--yes")});
    ASSERT_EQ(procesa.code, 0) << procesa.err.toStdString();
    EXPECT_EQ(estatus(credito), S("No Pagada"));
    EXPECT_EQ(saldoProveedor(), M("1160"));

    // Paid in two parts: 500, then the 660 scheduled again.
    const int primero = programado(credito);
    // A payment key is the reception key plus the payment number, for example CIA1-01-1-3. Paying
    // 500 of 1,160 leaves 660 owed.
    const ToolRun paga1 = como("ALMACEN", {S("payment"), S("pay"), credito + S("-") + QString::number(primero),
                                           S("--amount"), S("500.00"), S("--form"), S("Cheque")});
    ASSERT_EQ(paga1.code, 0) << paga1.err.toStdString();
    EXPECT_EQ(saldoProveedor(), M("660"));
    // `payment show` prints text lines: the totals, then one tab-separated line per payment with
    // key, type and status.
    const ToolRun pagos = como("CONSULTA", {S("payment"), S("show"), credito});
    ASSERT_EQ(pagos.code, 0) << pagos.err.toStdString();
    EXPECT_TRUE(pagos.out.contains(S("Pagado: 500.00\n"))) << pagos.out.toStdString();
    EXPECT_TRUE(pagos.out.contains(S("Saldo: 660.00\n"))) << pagos.out.toStdString();
    EXPECT_TRUE(pagos.out.contains(credito + S("-") + QString::number(primero) + S("\tPAGO\tPagado\t")))
        << pagos.out.toStdString();
    // The partial payment leaves a new scheduled payment for the remaining 660, under a new
    // number.
    const int segundo = programado(credito);
    EXPECT_NE(segundo, primero);
    // More than the balance is refused and changes nothing.
    const ToolRun demas = como("ALMACEN", {S("payment"), S("pay"), credito + S("-") + QString::number(segundo),
                                           S("--amount"), S("700")});
    // 700 is more than the 660 scheduled, so the tool exits 1 and the balance stays 660.
    EXPECT_EQ(demas.code, 1);
    EXPECT_EQ(saldoProveedor(), M("660"));
    // Paying exactly the 660 left makes the reception Tot.Pagada and brings the balance to zero.
    const ToolRun paga2 = como("ALMACEN", {S("payment"), S("pay"), credito + S("-") + QString::number(segundo),
                                           S("--amount"), S("660")});
    ASSERT_EQ(paga2.code, 0) << paga2.err.toStdString();
    EXPECT_EQ(estatus(credito), S("Tot.Pagada"));
    EXPECT_EQ(saldoProveedor(), Money());
    const ToolRun saldada = como("CONSULTA", {S("payment"), S("show"), credito});
    EXPECT_TRUE(saldada.out.contains(S("Saldo: 0.00\nEstatus: Tot.Pagada\n"))) << saldada.out.toStdString();

    // To cash: paid at once with the form and bank given.
    const QString contado = agrega("F-101");
    // To cash, the tool records a paid payment at once with the given form, bank and reference.
    // The supplier's balance therefore stays 0.
    const ToolRun caja = como("ALMACEN", {S("reception"), S("process"), contado, S("--cash"), S("--form"), S("Cheque"),
                                          S("--bank"), S("BANORTE"), S("--reference"), S("CH-1"), S("--yes")});
    ASSERT_EQ(caja.code, 0) << caja.err.toStdString();
    EXPECT_EQ(estatus(contado), S("Tot.Pagada"));
    // The bank is read from the paid payment row of reception 2.
    EXPECT_EQ(valor("SELECT Banco FROM KRVRecPago WHERE NumRec = ? AND Estatus = 'Pagado'",
                    {contado.section(QLatin1Char('-'), 2).toInt()})
                  .toString()
                  .trimmed(),
              S("BANORTE"));
    EXPECT_EQ(saldoProveedor(), Money());

    // Processed to credit, then cancelled with its reason; then it may be deleted.
    const QString cancelada = agrega("F-102");
    // After F-102 is processed, 1,160 is owed again.
    ASSERT_EQ(como("ALMACEN", {S("reception"), S("process"), cancelada, S("--credit"), S("--yes")}).code, 0);
    EXPECT_EQ(saldoProveedor(), M("1160"));
    // A processed reception cannot be deleted, even with --yes.
    EXPECT_EQ(como("ALMACEN", {S("reception"), S("delete"), cancelada, S("--yes")}).code, 1);
    // The reason must be one of KRVMotivoC's. Cancelling takes the 1,160 back off the supplier's
    // balance, and after that delete succeeds.
    const ToolRun cancela = como("ALMACEN", {S("reception"), S("cancel"), cancelada, S("--reason"),
                                             S("ERROR DE CAPTURA"), S("--yes")});
    ASSERT_EQ(cancela.code, 0) << cancela.err.toStdString();
    EXPECT_EQ(estatus(cancelada), S("Cancelada"));
    EXPECT_EQ(saldoProveedor(), Money());
    const ToolRun borraCancelada = como("ALMACEN", {S("reception"), S("delete"), cancelada, S("--yes")});
    ASSERT_EQ(borraCancelada.code, 0) << borraCancelada.err.toStdString();

    // A pending one is deleted with its lines and distribution, after the question.
    const QString pendiente = agrega("F-103");
    const int num = pendiente.section(QLatin1Char('-'), 2).toInt();
    // Without --yes, delete exits 1 and the header row is still there.
    EXPECT_EQ(como("ALMACEN", {S("reception"), S("delete"), pendiente}).code, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecC WHERE NumRec = ?", {num}).toInt(), 1);
    const ToolRun borra = como("ALMACEN", {S("reception"), S("delete"), pendiente, S("--yes")});
    ASSERT_EQ(borra.code, 0) << borra.err.toStdString();
    // The header, the lines and the leaf distribution are all gone.
    for (const char* sql : {"SELECT COUNT(*) FROM KRVRecC WHERE NumRec = ?", "SELECT COUNT(*) FROM KRVRecD WHERE NumRec = ?",
                            "SELECT COUNT(*) FROM KRVRecSubSubCuenta WHERE NumRec = ?"})
        EXPECT_EQ(valor(sql, {num}).toInt(), 0) << sql;
    // F-102 and F-103 were deleted, so F-100 and F-101 remain.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecC").toInt(), 2);
}

// A reception over its leaf's budget is processed only when --authorize answers the question.
TEST_F(RecepcionToolTest, TheBudgetQuestionIsAnsweredByAuthorize) {
    // Leaf 02 has a budget of 100, well under the 1,160 charged to it.
    const QString clave = agrega("F-200", "02");
    // --yes answers only the processing question. The budget question is printed with its default,
    // so processing is refused.
    const ToolRun sin = como("ALMACEN", {S("reception"), S("process"), clave, S("--credit"), S("--yes")});
    EXPECT_EQ(sin.code, 1);
    EXPECT_TRUE(sin.err.contains(S("Exceden Presupuesto ? (sin --authorize: no)"))) << sin.err.toStdString();
    EXPECT_EQ(estatus(clave), S("Pendiente"));
    // --authorize does not answer the processing question itself.
    const ToolRun soloAutoriza = como("ALMACEN", {S("reception"), S("process"), clave, S("--credit"), S("--authorize")});
    EXPECT_EQ(soloAutoriza.code, 1);
    EXPECT_TRUE(soloAutoriza.err.contains(S("¿ Desea Procesar a Crédito ? (sin --yes: no)"))) << soloAutoriza.err.toStdString();
    EXPECT_EQ(estatus(clave), S("Pendiente"));
    // With both answers given, the reception over budget is processed to credit.
    const ToolRun con = como("ALMACEN", {S("reception"), S("process"), clave, S("--credit"), S("--authorize"), S("--yes")});
    ASSERT_EQ(con.code, 0) << con.err.toStdString();
    EXPECT_EQ(estatus(clave), S("No Pagada"));
}

// A user without the right is refused as in the window, and nothing changes.
TEST_F(RecepcionToolTest, RightsAreThoseOfTheWindows) {
    // Each command has its own right number: show 121, credit 139, cash 122, cancel 123, pay 131
    // and payment show 151.
    const QString clave = agrega("F-300");
    const struct {
        const char* usuario;
        QStringList args;
        const char* mensaje;
    } casos[] = {
        {"SINREC", {S("reception"), S("show"), clave}, "Nivel de Acceso 121 Restringido"},
        {"CONSULTA", {S("reception"), S("process"), clave, S("--credit"), S("--yes")}, "Nivel de Acceso 139 Restringido"},
        {"CONSULTA", {S("reception"), S("process"), clave, S("--cash"), S("--form"), S("Cheque"), S("--yes")},
         "Nivel de Acceso 122 Restringido"},
    };
    // SCOPED_TRACE names the failing command. After each refusal the reception must still be
    // Pendiente.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(S(" ")).toStdString());
        const ToolRun r = como(c.usuario, c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(S(c.mensaje))) << r.err.toStdString();
        EXPECT_EQ(estatus(clave), S("Pendiente"));
    }
    // ALMACEN processes it so that cancelling and paying can be tried by a user without the right.
    ASSERT_EQ(como("ALMACEN", {S("reception"), S("process"), clave, S("--credit"), S("--yes")}).code, 0);
    const ToolRun cancela =
        como("CONSULTA", {S("reception"), S("cancel"), clave, S("--reason"), S("ERROR DE CAPTURA"), S("--yes")});
    EXPECT_EQ(cancela.code, 1);
    EXPECT_TRUE(cancela.err.contains(S("Nivel de Acceso 123 Restringido"))) << cancela.err.toStdString();
    // The refused cancel leaves the reception No Pagada.
    EXPECT_EQ(estatus(clave), S("No Pagada"));
    const QString pago = clave + S("-") + QString::number(programado(clave));
    const ToolRun paga = como("CONSULTA", {S("payment"), S("pay"), pago, S("--amount"), S("100")});
    EXPECT_EQ(paga.code, 1);
    EXPECT_TRUE(paga.err.contains(S("Nivel de Acceso 131 Restringido"))) << paga.err.toStdString();
    const ToolRun ajeno = como("SINREC", {S("payment"), S("show"), clave});
    EXPECT_EQ(ajeno.code, 1);
    EXPECT_TRUE(ajeno.err.contains(S("Nivel de Acceso 151 Restringido"))) << ajeno.err.toStdString();
    // The balance is still 1,160, so neither the cancel nor the payment went through.
    EXPECT_EQ(saldoProveedor(), M("1160"));
}

// Bad arguments are exit code 2 and change nothing; refusals by the system are 1.
TEST_F(RecepcionToolTest, ArgumentsAndRefusals) {
    // One reception processed to credit, with one scheduled payment, is the state that every case
    // below must leave unchanged.
    const QString clave = agrega("F-400");
    ASSERT_EQ(como("ALMACEN", {S("reception"), S("process"), clave, S("--credit"), S("--yes")}).code, 0);
    const QString pago = clave + S("-") + QString::number(programado(clave));
    // Exit 2 covers commands the tool can reject from its arguments alone. Examples are a key
    // without its number or with "X" as the number, a payment key where a reception key is needed
    // and the reverse, process without --credit or --cash or with both, cash without --form, and a
    // missing --amount or --reason. It also covers amounts with five decimals, negative or in
    // words, and dates in ISO form, 31/02, or with a two-digit year. Exit 1 covers refusals that
    // need the data: reception 99, processing again, form "Trueque", an unknown reason, 1160.01
    // over the debt, and the seven-character NC-1234.
    const struct {
        QStringList args;
        int code;
    } casos[] = {
        {{S("reception")}, 2},
        {{S("reception"), S("show")}, 2},
        {{S("reception"), S("show"), S("CIA1-01")}, 2},
        {{S("reception"), S("show"), S("CIA1-01-X")}, 2},
        {{S("reception"), S("show"), clave, S("--yes")}, 2},
        {{S("reception"), S("process"), clave, S("--yes")}, 2},
        {{S("reception"), S("process"), clave, S("--cash"), S("--credit"), S("--yes")}, 2},
        {{S("reception"), S("process"), clave, S("--cash"), S("--yes")}, 2},
        {{S("reception"), S("process"), clave, S("--credit"), S("--form"), S("Cheque")}, 2},
        {{S("reception"), S("cancel"), clave, S("--yes")}, 2},
        {{S("reception"), S("delete"), clave, S("--authorize")}, 2},
        {{S("reception"), S("add"), S("/no/existe.json")}, 2},
        {{S("payment"), S("show"), pago}, 2},
        {{S("payment"), S("pay"), clave, S("--amount"), S("10")}, 2},
        {{S("payment"), S("pay"), pago}, 2},
        {{S("payment"), S("pay"), pago, S("--amount"), S("10.00001")}, 2},
        {{S("payment"), S("pay"), pago, S("--amount"), S("-10")}, 2},
        {{S("payment"), S("pay"), pago, S("--amount"), S("diez")}, 2},
        {{S("payment"), S("add"), clave, S("--amount"), S("10"), S("--date"), S("2026-03-10")}, 2},
        {{S("payment"), S("postdate"), pago, S("--date"), S("31/02/2026")}, 2},
        {{S("payment"), S("cancel"), pago}, 2},
        {{S("payment"), S("delete"), pago, S("--reason"), S("ERROR DE CAPTURA")}, 2},
        {{S("payment"), S("modify"), pago}, 2},
        {{S("payment"), S("modify"), clave, S("--amount"), S("10")}, 2},
        {{S("payment"), S("modify"), pago, S("--reason"), S("ERROR DE CAPTURA")}, 2},
        {{S("payment"), S("modify"), pago, S("--amount"), S("0")}, 2},
        {{S("payment"), S("modify"), pago, S("--date"), S("30/06/26")}, 2},
        {{S("payment"), S("reschedule"), pago}, 2},
        {{S("payment"), S("reschedule"), clave, S("--amount"), S("10")}, 2},
        {{S("payment"), S("credit-note"), clave, S("--amount"), S("10")}, 2},
        {{S("payment"), S("credit-note"), clave, S("--reference"), S("NC-1")}, 2},
        {{S("payment"), S("credit-note"), pago, S("--amount"), S("10"), S("--reference"), S("NC-1")}, 2},
        {{S("payment"), S("credit-note"), clave, S("--amount"), S("0"), S("--reference"), S("NC-1")}, 2},
        {{S("payment"), S("credit-note"), clave, S("--amount"), S("10"), S("--reference"), S("NC-1"), S("--date"),
          S("2026-05-01")},
         2},
        // Refusals.
        {{S("reception"), S("show"), S("CIA1-01-99")}, 1},
        {{S("reception"), S("process"), clave, S("--credit"), S("--yes")}, 1},
        {{S("reception"), S("process"), clave, S("--cash"), S("--form"), S("Trueque"), S("--yes")}, 1},
        {{S("reception"), S("cancel"), clave, S("--reason"), S("NO EXISTE"), S("--yes")}, 1},
        {{S("payment"), S("show"), S("CIA1-01-99")}, 1},
        {{S("payment"), S("pay"), clave + S("-99"), S("--amount"), S("10")}, 1},
        {{S("payment"), S("pay"), pago, S("--amount"), S("1160.01")}, 1},
        {{S("payment"), S("cancel"), pago, S("--reason"), S("NO EXISTE")}, 1},
        {{S("payment"), S("modify"), pago, S("--amount"), S("1160.01")}, 1},
        {{S("payment"), S("modify"), clave + S("-99"), S("--date"), S("30/06/2026")}, 1},
        {{S("payment"), S("reschedule"), S("CIA1-01-99")}, 1},
        {{S("payment"), S("credit-note"), S("CIA1-01-99"), S("--amount"), S("10"), S("--reference"), S("NC-1")}, 1},
        {{S("payment"), S("credit-note"), clave, S("--amount"), S("10"), S("--reference"), S("NC-1234")}, 1},
        {{S("payment"), S("credit-note"), clave, S("--amount"), S("1160.01"), S("--reference"), S("NC-1")}, 1},
    };
    // These cases go through admin with no --user. After each one, status and balance must still
    // be as processing left them.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(S(" ")).toStdString());
        EXPECT_EQ(admin(c.args).code, c.code);
        EXPECT_EQ(estatus(clave), S("No Pagada"));
        EXPECT_EQ(saldoProveedor(), M("1160"));
    }
    // A document with a column the system assigns is refused before anything is stored.
    QJsonObject o = QJsonDocument::fromJson(documento("F-401")).object();
    o.insert(S("Saldo"), S("0"));
    EXPECT_EQ(admin({S("reception"), S("add"), S("-")}, QJsonDocument(o).toJson()).code, 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecC").toInt(), 1);
    // Only the work's own accounts can be charged; the same leaf typed short is the stored one.
    const ToolRun ajena = como("ALMACEN", {S("reception"), S("add"), S("-")}, documento("F-402", "07"));
    EXPECT_EQ(ajena.code, 1);
    EXPECT_TRUE(ajena.err.contains(S("No Encontró en Obra:0001 la Cuenta: 100-01-07"))) << ajena.err.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecC").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecSubSubCuenta").toInt(), 1);
    // "1" is accepted and stored as "01". Leaf 01 then has two distributions, F-400's and F-403's.
    const ToolRun corta = como("ALMACEN", {S("reception"), S("add"), S("-")}, documento("F-403", "1"));
    ASSERT_EQ(corta.code, 0) << corta.err.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecSubSubCuenta WHERE SubSubCuenta = '01'").toInt(), 2);
}

// A paid payment is cancelled, not deleted: cancelling gives its amount back to the supplier's
// balance; a scheduled one is post-dated and deleted.
TEST_F(RecepcionToolTest, PaymentsArePostdatedCancelledAndDeleted) {
    // Processing puts 1,160 on the balance, and paying 160 of it leaves 1,000.
    const QString clave = agrega("F-500");
    ASSERT_EQ(como("ALMACEN", {S("reception"), S("process"), clave, S("--credit"), S("--yes")}).code, 0);
    const QString pagado = clave + S("-") + QString::number(programado(clave));
    ASSERT_EQ(como("ALMACEN", {S("payment"), S("pay"), pagado, S("--amount"), S("160")}).code, 0);
    EXPECT_EQ(saldoProveedor(), M("1000"));
    // A paid payment cannot be deleted even with --yes. The row stays Pagado, found by the key's
    // fourth section (CIA1-01-1-2 gives 2).
    const ToolRun borraPagado = como("ALMACEN", {S("payment"), S("delete"), pagado, S("--yes")});
    EXPECT_EQ(borraPagado.code, 1);
    EXPECT_EQ(saldoProveedor(), M("1000"));
    EXPECT_EQ(valor("SELECT Estatus FROM KRVRecPago WHERE Pago = ?", {pagado.section(QLatin1Char('-'), 3).toInt()})
                  .toString()
                  .trimmed(),
              S("Pagado"));

    // Cancelling a paid payment needs only its reason, not --yes. The 160 goes back on the balance
    // and the reception returns to No Pagada.
    const ToolRun cancela = como("ALMACEN", {S("payment"), S("cancel"), pagado, S("--reason"), S("ERROR DE CAPTURA")});
    ASSERT_EQ(cancela.code, 0) << cancela.err.toStdString();
    EXPECT_EQ(saldoProveedor(), M("1160"));
    EXPECT_EQ(estatus(clave), S("No Pagada"));

    // After the cancellation there is again exactly one scheduled payment.
    const QString resto = clave + S("-") + QString::number(programado(clave));
    // The date is given as day/month/year, which the QDate check reads back as 15 July.
    const ToolRun postfecha =
        como("ALMACEN", {S("payment"), S("postdate"), resto, S("--date"), S("15/07/2026"), S("--reference"), S("PF-1")});
    ASSERT_EQ(postfecha.code, 0) << postfecha.err.toStdString();
    const int pfNum = resto.section(QLatin1Char('-'), 3).toInt();
    EXPECT_EQ(valor("SELECT Estatus FROM KRVRecPago WHERE Pago = ?", {pfNum}).toString().trimmed(), S("Postfechado"));
    EXPECT_EQ(valor("SELECT Fecha FROM KRVRecPago WHERE Pago = ?", {pfNum}).toDate(), QDate(2026, 7, 15));

    // `payment add` prints the new payment's key, and the payment starts as Programado.
    const ToolRun agrega = como("ALMACEN", {S("payment"), S("add"), clave, S("--amount"), S("50"), S("--date"),
                                            S("20/07/2026")});
    ASSERT_EQ(agrega.code, 0) << agrega.err.toStdString();
    const QString nuevo = agrega.out.trimmed();
    EXPECT_TRUE(nuevo.startsWith(clave + S("-"))) << nuevo.toStdString();
    const int nuevoNum = nuevo.section(QLatin1Char('-'), 3).toInt();
    EXPECT_EQ(valor("SELECT Estatus FROM KRVRecPago WHERE Pago = ?", {nuevoNum}).toString().trimmed(), S("Programado"));
    // Deleting needs --yes. The balance stays 1,160 because adding and deleting a scheduled
    // payment does not change it.
    EXPECT_EQ(como("ALMACEN", {S("payment"), S("delete"), nuevo}).code, 1);
    const ToolRun borra = como("ALMACEN", {S("payment"), S("delete"), nuevo, S("--yes")});
    ASSERT_EQ(borra.code, 0) << borra.err.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecPago WHERE Pago = ?", {nuevoNum}).toInt(), 0);
    EXPECT_EQ(saldoProveedor(), M("1160"));
}

// A scheduled payment is changed, the reception re-scheduled and a supplier's credit note applied
// on the command line; the note's number is refused before anything is written when the
// supplier's ledger cannot keep it whole.
TEST_F(RecepcionToolTest, PaymentsAreModifiedRescheduledAndCredited) {
    const QString clave = agrega("F-600");
    ASSERT_EQ(como("ALMACEN", {S("reception"), S("process"), clave, S("--credit"), S("--yes")}).code, 0);
    const int num = clave.section(QLatin1Char('-'), 2).toInt();
    // Lists each payment of the reception as "type status amount", in Pago order, with two
    // decimals, so that whole states can be compared.
    const auto pagos = [&] {
        QStringList out;
        QSqlQuery q = tdb->db().exec(S("SELECT Tipo, Estatus, Monto FROM KRVRecPago WHERE NumRec = ? ORDER BY Pago"),
                                     {num});
        while (q.next())
            out << q.value(0).toString().trimmed() + S(" ") + q.value(1).toString().trimmed() + S(" ") +
                       Money::fromVariant(q.value(2)).toString(2);
        return out;
    };
    const int p = programado(clave);
    const QString pago = clave + S("-") + QString::number(p);
    // The reference is set directly so the test can show that modify keeps it.
    tdb->db().execute(S("UPDATE KRVRecPago SET Referencia = 'TR-77' WHERE Pago = ?"), {p});

    // Modify replaces the one payment's amount and date in place. No other row is added for the
    // 760 that is no longer scheduled.
    const ToolRun modifica =
        como("ALMACEN", {S("payment"), S("modify"), pago, S("--amount"), S("400"), S("--date"), S("30/06/2026")});
    ASSERT_EQ(modifica.code, 0) << modifica.err.toStdString();
    EXPECT_EQ(pagos(), QStringList{S("PAGO Programado 400.00")});
    EXPECT_EQ(valor("SELECT Fecha FROM KRVRecPago WHERE Pago = ?", {p}).toDate(), QDate(2026, 6, 30));
    EXPECT_EQ(valor("SELECT Referencia FROM KRVRecPago WHERE Pago = ?", {p}).toString(), S("TR-77"));

    // Rescheduling rebuilds a single scheduled payment for the whole 1,160.
    const ToolRun reprograma = como("ALMACEN", {S("payment"), S("reschedule"), clave});
    ASSERT_EQ(reprograma.code, 0) << reprograma.err.toStdString();
    EXPECT_TRUE(reprograma.out.contains(S("reprogramados"))) << reprograma.out.toStdString();
    EXPECT_EQ(pagos(), QStringList{S("PAGO Programado 1160.00")});

    // Without the payments right nothing is applied.
    EXPECT_EQ(como("CONSULTA", {S("payment"), S("credit-note"), clave, S("--amount"), S("160"), S("--reference"),
                                S("NC-118")})
                  .code,
              1);
    // NC-1180 has seven characters and the limit is six. The tool refuses it before writing, and
    // payments and balance are unchanged.
    const ToolRun larga = como("ALMACEN", {S("payment"), S("credit-note"), clave, S("--amount"), S("160"),
                                           S("--reference"), S("NC-1180")});
    EXPECT_EQ(larga.code, 1);
    EXPECT_TRUE(larga.err.contains(S("Admite 6 Caracteres"))) << larga.err.toStdString();
    EXPECT_EQ(pagos(), QStringList{S("PAGO Programado 1160.00")});
    EXPECT_EQ(saldoProveedor(), M("1160"));

    // The note is dated with --date and printed as the reception key plus the note's payment
    // number.
    const ToolRun nota = como("ALMACEN", {S("payment"), S("credit-note"), clave, S("--amount"), S("160"),
                                          S("--reference"), S("NC-118"), S("--date"), S("15/04/2026")});
    ASSERT_EQ(nota.code, 0) << nota.err.toStdString();
    const int numNota = nota.out.trimmed().section(QLatin1Char('-'), 3).toInt();
    EXPECT_EQ(nota.out.trimmed(), clave + S("-") + QString::number(numNota));
    EXPECT_EQ(valor("SELECT Fecha FROM KRVRecPago WHERE Pago = ?", {numNota}).toDate(), QDate(2026, 4, 15));
    // The note is also written to the supplier's ledger under type NCREDITO.
    EXPECT_EQ(valor("SELECT NCredito FROM KRVProveedorMS WHERE Tipo = 'NCREDITO'").toString(), S("NC-118"));
    // The note lowers what is owed and what is scheduled for it.
    QStringList esperado = pagos();
    // Sorted because only the set of rows is asserted, not their order. 160 paid plus 1,000
    // scheduled make up the 1,160.
    esperado.sort();
    EXPECT_EQ(esperado, (QStringList{S("NOTA DE CREDITO Pagado 160.00"), S("PAGO Programado 1000.00")}));
    EXPECT_EQ(saldoProveedor(), M("1000"));
    // The reception's own balance drops by the note too, and it stays No Pagada.
    EXPECT_EQ(Money::fromVariant(valor("SELECT Saldo FROM KRVRecC WHERE NumRec = ?", {num})), M("1000"));
    EXPECT_EQ(estatus(clave), S("No Pagada"));
}

// A reception of a processed order: the order must exist and be the supplier's; processing it
// bills the order's line.
TEST_F(RecepcionToolTest, AReceptionOfAnOrderBillsTheOrder) {
    // An order from the same supplier for the same 10 x 100 line, charged to leaf 01 for 1,160.
    const QJsonObject orden{
        {S("Cia"), S("CIA1")},
        {S("Oficina"), S("01")},
        {S("Proveedor"), S("0001")},
        {S("Referencia"), S("COT-1")},
        {S("Fecha"), S("08/03/2026")},
        {S("Obra"), S("0001")},
        {S("Area"), S("OBRA")},
        {S("KRVOCD"), QJsonArray{QJsonObject{{S("Producto"), S("000001")},
                                             {S("Nombre"), S("VARILLA")},
                                             {S("Cantidad"), 10},
                                             {S("Costo"), S("100.00")},
                                             {S("PorcIva"), 16}}}},
        {S("KRVOCCuenta"), QJsonArray{QJsonObject{{S("Cuenta"), S("100")}}}},
        {S("KRVOCSubCuenta"), QJsonArray{QJsonObject{{S("Cuenta"), S("100")}, {S("SubCuenta"), S("01")}}}},
        {S("KRVOCSubSubCuenta"), QJsonArray{QJsonObject{{S("Cuenta"), S("100")},
                                                        {S("SubCuenta"), S("01")},
                                                        {S("SubSubCuenta"), S("01")},
                                                        {S("Monto"), S("1160.00")}}}}};
    const ToolRun oc = como("ALMACEN", {S("order"), S("add"), S("-")}, QJsonDocument(orden).toJson());
    ASSERT_EQ(oc.code, 0) << oc.err.toStdString();
    // The order's number is the third section of the key the tool prints.
    const int numOC = oc.out.trimmed().section(QLatin1Char('-'), 2).toInt();
    const ToolRun procesaOC = como("ALMACEN", {S("order"), S("process"), oc.out.trimmed(), S("--yes")});
    ASSERT_EQ(procesaOC.code, 0) << procesaOC.err.toStdString();

    // The reception document is F-600 plus a NumOC. Number numOC + 1 does not exist, so it is
    // refused and no reception is stored.
    QJsonObject doc = QJsonDocument::fromJson(documento("F-600")).object();
    // An order that does not exist is refused and nothing is stored.
    doc.insert(S("NumOC"), numOC + 1);
    const ToolRun otra = como("ALMACEN", {S("reception"), S("add"), S("-")}, QJsonDocument(doc).toJson());
    EXPECT_EQ(otra.code, 1);
    EXPECT_TRUE(otra.err.contains(S("No Existe Ord.Compra: CIA1-01-") + QString::number(numOC + 1))) << otra.err.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecC").toInt(), 0);

    doc.insert(S("NumOC"), numOC);
    const ToolRun add = como("ALMACEN", {S("reception"), S("add"), S("-")}, QJsonDocument(doc).toJson());
    ASSERT_EQ(add.code, 0) << add.err.toStdString();
    const QString clave = add.out.trimmed();
    // The order number is stored on the reception's line.
    EXPECT_EQ(valor("SELECT NumOC FROM KRVRecD").toInt(), numOC);
    const ToolRun procesa = como("ALMACEN", {S("reception"), S("process"), clave, S("--credit"), S("--yes")});
    ASSERT_EQ(procesa.code, 0) << procesa.err.toStdString();
    // Processing bills the whole 1,160 of the order line, which leaves nothing pending on it.
    EXPECT_EQ(Money::fromVariant(valor("SELECT Facturado FROM KRVOCD WHERE NumOC = ?", {numOC})), M("1160"));
    EXPECT_EQ(Money::fromVariant(valor("SELECT Pendiente FROM KRVOCD WHERE NumOC = ?", {numOC})), Money());
}
