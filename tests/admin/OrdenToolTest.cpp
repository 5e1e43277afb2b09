/*
 * Tests the krv3-admin purchase-order commands by running the built executable against a seeded
 * test database and checking exit codes, output streams and the resulting rows. SetUp seeds one
 * office with its order counter at 0, one company, one supplier, and one work whose single account
 * and sub-account end in two leaves, 01 and 02. It also adds users whose access lists differ in
 * rights 111, 112 and 116. documento() supplies an order of 1,160 spread as 700 and 460 over those
 * two leaves. The tests drive add, show, process, balance, cancel, delete and exercise in order on
 * the same key. They then read work and order amounts back as Money so that comparisons are exact
 * to the cent.
 */
#include "core/common/Money.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Drives krv3-admin's order commands against a database with an office, a supplier, a work
// with two leaves and users of several rights.
class OrdenToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
        tdb = std::make_unique<TestDatabase>();
        Database& db = tdb->db();
        // The SIC digit counts 6, 3 and 2 match the widths of the seeded codes 000100, 001 and 01,
        // so short codes such as 100-1-2 are padded to these widths.
        db.execute(S("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, CiaDefault, OficinaDefault, SICDigitosCuenta, "
                     "SICDigitosSubCuenta, SICDigitosSubSubCuenta) VALUES ('KRV', 16, 'PESOS', 'CIA1', '01', 6, 3, 2)"));
        // FolioOrdenCompra starts at 0, so the first order added gets number 1 and the key
        // CIA1-01-1.
        db.execute(S("INSERT INTO KRVOficina (Clave, Nombre, FolioOrdenCompra) VALUES ('01', 'CENTRO', 0)"));
        db.execute(S("INSERT INTO KRVCia (Clave, Nombre) VALUES ('CIA1', 'CONSTRUCTORA')"));
        db.execute(S("INSERT INTO KRVObraTipo (Nombre) VALUES ('EDIFICACION')"));
        // The cancellation test names this reason with --reason.
        db.execute(S("INSERT INTO KRVMotivoC (Motivo) VALUES ('ERROR DE CAPTURA')"));
        db.execute(S("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Activo, IvaDefault, RetencionIva, RetencionISR) "
                     "VALUES ('01', '0001', 'ACEROS DEL NORTE', 1, 16, 0, 0)"));
        db.execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Comprometido) VALUES ('01', "
                     "'0001', 'TORRE', 'EDIFICACION', 'ACTIVA', 0)"));
        db.execute(S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Comprometido) VALUES ('01', '0001', "
                     "'000100', 'CIMENTACION', 0)"));
        db.execute(S("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre, Comprometido) VALUES "
                     "('01', '0001', '000100', '001', 'EXCAVACION', 0)"));
        // Two leaves under the same sub-account; the document charges 700 to 01 and 460 to 02.
        for (const char* hoja : {"01", "02"})
            db.execute(S("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
                         "Comprometido) VALUES ('01', '0001', '000100', '001', ?, 'PARTIDA', 0)"),
                       {S(hoja)});
        Usuarios users(db, S("PLYHUD5072"));
        const struct {
            const char* id;
            const char* access;
        } usuarios[] = {{"COMPRAS", "15,111,112,113"},
                        {"CONSULTA", "15,111"},
                        {"SINOC", "15,60"},
                        {"EJERCE", "15,111,112,116,53,54"}};
        for (const auto& u : usuarios) {
            UsuarioNuevo n;
            n.UserId = S(u.id);
            n.Usuario = S(u.id);
            n.Password = S("x");
            // Each user is tied to office 01, company CIA1 and work type EDIFICACION, matching the
            // seeded work.
            n.Oficina = S("01");
            n.Cia = S("CIA1");
            n.TipoObra = S("EDIFICACION");
            bool ok = false;
            n.NivelAcceso = Usuarios::nivelAccesoDe(S(u.access), &ok);
            users.agrega(n);
        }
    }

    QStringList connection() const {
        if (testEngine() == Engine::SQLite) return {S("--sqlite"), tdb->settings().database};
        return {S("--pg-env"), S("KRV3_TEST_PG"), S("--schema"), tdb->settings().schema};
    }

    // Runs the tool once with stdin fed and then closed, XDG directories inside the test folder,
    // and a 60-second limit that fails the test through EXPECT_TRUE if exceeded.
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
    // Prefixes --user, which must precede the command words.
    ToolRun como(const char* usuario, const QStringList& args) { return admin(QStringList{S("--user"), S(usuario)} + args); }

    // An order of 1,160 (1,000 and 16% VAT) distributed over the two leaves, 700 and 460.
    static QByteArray documento() {
        // One line of 4 × 250.00 at 16% gives 1,000 + 160 = 1,160. The two leaf amounts, 700 +
        // 460, add up to that same total.
        const QJsonObject o{
            {S("Cia"), S("CIA1")},
            {S("Oficina"), S("01")},
            {S("Proveedor"), S("0001")},
            {S("Referencia"), S("COT-100")},
            {S("Fecha"), S("08/06/2026")},
            {S("Obra"), S("0001")},
            {S("Area"), S("OBRA")},
            {S("KRVOCD"), QJsonArray{QJsonObject{{S("Producto"), S("000001")},
                                                 {S("Nombre"), S("VARILLA")},
                                                 {S("Cantidad"), 4},
                                                 {S("Costo"), S("250.00")},
                                                 {S("PorcIva"), 16}}}},
            {S("KRVOCCuenta"), QJsonArray{QJsonObject{{S("Cuenta"), S("000100")}, {S("Nombre"), S("CIMENTACION")}}}},
            {S("KRVOCSubCuenta"),
             QJsonArray{QJsonObject{{S("Cuenta"), S("000100")}, {S("SubCuenta"), S("001")}, {S("Nombre"), S("EXC")}}}},
            {S("KRVOCSubSubCuenta"),
             QJsonArray{QJsonObject{{S("Cuenta"), S("000100")},
                                    {S("SubCuenta"), S("001")},
                                    {S("SubSubCuenta"), S("01")},
                                    {S("Nombre"), S("P1")},
                                    {S("Monto"), S("700.00")}},
                        QJsonObject{{S("Cuenta"), S("000100")},
                                    {S("SubCuenta"), S("001")},
                                    {S("SubSubCuenta"), S("02")},
                                    {S("Nombre"), S("P2")},
                                    {S("Monto"), S("460.00")}}}}};
        return QJsonDocument(o).toJson();
    }

    // Reads one value straight from the database, bypassing the tool.
    QVariant valor(const char* sql) { return tdb->db().scalar(S(sql)); }
    // Money comparisons avoid floating-point error on amounts such as 1160.00.
    Money monto(const char* sql) { return Money::fromVariant(valor(sql)); }

    std::unique_ptr<TestDatabase> tdb;
};

} // namespace

// add, show, process, balance, cancel and delete of one order, end to end.
TEST_F(OrdenToolTest, AnOrderGoesThroughItsLifeOnTheCommandLine) {
    // Added by COMPRAS, which holds 112.
    const ToolRun add = admin({S("--user"), S("COMPRAS"), S("order"), S("add"), S("-")}, documento());
    ASSERT_EQ(add.code, 0) << add.err.toStdString();
    // The first number of the office's counter.
    const QString clave = add.out.trimmed();
    EXPECT_EQ(clave, S("CIA1-01-1"));
    // The add is logged once under its key.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = 'Alta OC: CIA1-01-1'").toInt(), 1);

    const ToolRun show = como("CONSULTA", {S("order"), S("show"), clave});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(show.out.toUtf8()).object();
    // Before processing, the order's status is NP.
    EXPECT_EQ(o.value(S("Estatus")).toString(), S("NP"));
    EXPECT_EQ(o.value(S("ProveedorNombre")).toString(), S("ACEROS DEL NORTE"));
    EXPECT_EQ(o.value(S("TipoObra")).toString(), S("EDIFICACION"));
    // 4 × 250 × 1.16 = 1,160, and the leaves carry the same 1,160.
    EXPECT_DOUBLE_EQ(o.value(S("Total")).toDouble(), 1160);
    EXPECT_DOUBLE_EQ(o.value(S("MontoCuentas")).toDouble(), 1160);
    EXPECT_EQ(o.value(S("TotalLetra")).toString(), S("UN MIL CIENTO SESENTA PESOS 00/100 M.N."));
    EXPECT_EQ(o.value(S("KRVOCD")).toArray().size(), 1);
    EXPECT_EQ(o.value(S("KRVOCSubSubCuenta")).toArray().size(), 2);

    // A question unanswered is a No.
    const ToolRun sinSi = como("COMPRAS", {S("order"), S("process"), clave});
    EXPECT_EQ(sinSi.code, 1);
    EXPECT_TRUE(sinSi.err.contains(S("¿ Desea Procesar ?"))) << sinSi.err.toStdString();
    // The refused process left Procesada at 0.
    EXPECT_EQ(valor("SELECT Procesada FROM KRVOCC").toInt(), 0);

    const ToolRun procesa = como("COMPRAS", {S("order"), S("process"), clave, S("--yes")});
    ASSERT_EQ(procesa.code, 0) << procesa.err.toStdString();
    // Processing sets the status to No Recibido and commits 1,160 (116000 cents) on the work.
    EXPECT_EQ(valor("SELECT Estatus FROM KRVOCC").toString(), S("No Recibido"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra"), Money::fromCents(116000));

    // The balance of the second leaf is cancelled: 460 leave the work's commitments.
    const ToolRun saldo = como("COMPRAS", {S("order"), S("balance"), clave, S("--cancel"), S("--account"),
                                           S("100-1-2"), S("--yes")});
    ASSERT_EQ(saldo.code, 0) << saldo.err.toStdString();
    EXPECT_TRUE(saldo.err.contains(S("Cancelación Terminada Exitosamente")));
    // 1,160 - 460 = 700 remain committed.
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra"), Money::fromCents(70000));
    // The cancelled 460 is recorded on the order line.
    EXPECT_EQ(monto("SELECT Cancelado FROM KRVOCD"), Money::fromCents(46000));

    // Not deletable while processed; cancelled, it is.
    EXPECT_EQ(como("COMPRAS", {S("order"), S("delete"), clave, S("--yes")}).code, 1);
    const ToolRun cancela =
        como("COMPRAS", {S("order"), S("cancel"), clave, S("--reason"), S("ERROR DE CAPTURA"), S("--yes")});
    ASSERT_EQ(cancela.code, 0) << cancela.err.toStdString();
    EXPECT_EQ(valor("SELECT Estatus FROM KRVOCC").toString(), S("Cancelada"));
    // Cancelling releases the remaining 700, leaving the work's commitment at zero.
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra"), Money());
    const ToolRun borra = como("COMPRAS", {S("order"), S("delete"), clave, S("--yes")});
    ASSERT_EQ(borra.code, 0) << borra.err.toStdString();
    // Deleting the cancelled order removes its header and its distribution rows.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVOCC").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVOCSubSubCuenta").toInt(), 0);
}

// A user without the right is refused as in the window, and nothing changes.
TEST_F(OrdenToolTest, RightsAreThoseOfTheWindows) {
    const ToolRun add = admin({S("--user"), S("COMPRAS"), S("order"), S("add"), S("-")}, documento());
    ASSERT_EQ(add.code, 0) << add.err.toStdString();
    const QString clave = add.out.trimmed();

    // CONSULTA lacks 112, so the second add is refused and only the first order stays.
    const ToolRun consulta = admin({S("--user"), S("CONSULTA"), S("order"), S("add"), S("-")}, documento());
    EXPECT_EQ(consulta.code, 1);
    EXPECT_TRUE(consulta.err.contains(S("Nivel de Acceso 112 Restringido"))) << consulta.err.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVOCC").toInt(), 1);

    // Processing needs 112 as well; the order stays unprocessed.
    const ToolRun procesa = como("CONSULTA", {S("order"), S("process"), clave, S("--yes")});
    EXPECT_EQ(procesa.code, 1);
    EXPECT_TRUE(procesa.err.contains(S("Nivel de Acceso 112 Restringido"))) << procesa.err.toStdString();
    EXPECT_EQ(valor("SELECT Procesada FROM KRVOCC").toInt(), 0);

    // SINOC lacks 111, so even show is refused.
    const ToolRun ajeno = como("SINOC", {S("order"), S("show"), clave});
    EXPECT_EQ(ajeno.code, 1);
    EXPECT_TRUE(ajeno.err.contains(S("Nivel de Acceso 111 Restringido"))) << ajeno.err.toStdString();
}

// Bad arguments are exit code 2; a key that names no order, 1.
TEST_F(OrdenToolTest, ArgumentsAreChecked) {
    const struct {
        QStringList args;
        int code;
    } casos[] = {
        {{S("order")}, 2},
        {{S("order"), S("show")}, 2},
        {{S("order"), S("show"), S("CIA1-01")}, 2},
        {{S("order"), S("show"), S("CIA1-01-X")}, 2},
        {{S("order"), S("show"), S("CIA1-01-7"), S("--yes")}, 2},
        {{S("order"), S("cancel"), S("CIA1-01-7")}, 2},
        {{S("order"), S("process"), S("CIA1-01-7"), S("--reason"), S("X")}, 2},
        {{S("order"), S("balance"), S("CIA1-01-7"), S("--account"), S("100-1-1")}, 2},
        {{S("order"), S("balance"), S("CIA1-01-7"), S("--cancel"), S("--save"), S("--account"), S("100-1-1")}, 2},
        {{S("order"), S("balance"), S("CIA1-01-7"), S("--cancel"), S("--account"), S("100-1")}, 2},
        {{S("order"), S("add"), S("/no/existe.json")}, 2},
        {{S("order"), S("show"), S("CIA1-01-7")}, 1},
        {{S("order"), S("process"), S("CIA1-01-7"), S("--yes")}, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(S(" ")).toStdString());
        EXPECT_EQ(admin(c.args).code, c.code);
    }
    // A document with a column the system assigns is refused before anything is stored.
    QJsonObject o = QJsonDocument::fromJson(documento()).object();
    // Estatus is one of the columns the system assigns, so supplying it makes the whole document
    // an argument error.
    o.insert(S("Estatus"), S("Tot.Recibido"));
    EXPECT_EQ(admin({S("order"), S("add"), S("-")}, QJsonDocument(o).toJson()).code, 2);
    // The refused document left no order header behind.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVOCC").toInt(), 0);
}

// Only the work's own accounts can be charged, typed with or without their leading zeros.
TEST_F(OrdenToolTest, TheDistributionNamesAccountsOfTheWork) {
    QJsonObject o = QJsonDocument::fromJson(documento()).object();
    QJsonArray hojas = o.value(S("KRVOCSubSubCuenta")).toArray();
    QJsonObject hoja = hojas.at(1).toObject();
    // Leaf 07 was never seeded under 000100-001, so this distribution names an account the work
    // does not have.
    hoja.insert(S("SubSubCuenta"), S("07"));
    hojas.replace(1, hoja);
    o.insert(S("KRVOCSubSubCuenta"), hojas);
    const ToolRun ajena = admin({S("order"), S("add"), S("-")}, QJsonDocument(o).toJson());
    EXPECT_EQ(ajena.code, 1);
    // The message shows the padded three-part code of the missing leaf.
    EXPECT_TRUE(ajena.err.contains(S("No Encontró en Obra:0001 la Cuenta: 000100-001-07"))) << ajena.err.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVOCC").toInt(), 0);
    // The refusal stored neither the header nor any leaf.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVOCSubSubCuenta").toInt(), 0);

    // The same rows with their codes typed short, every level alike.
    const auto corto = [](const QJsonArray& filas) {
        QJsonArray out;
        for (const QJsonValue& v : filas) {
            QJsonObject f = v.toObject();
            for (const char* c : {"Cuenta", "SubCuenta", "SubSubCuenta"})
                if (f.contains(S(c))) f.insert(S(c), QString::number(f.value(S(c)).toString().toInt()));
            out.append(f);
        }
        return out;
    };
    // Restores leaf 02 before shortening, so that every code names a seeded account.
    hoja.insert(S("SubSubCuenta"), S("02"));
    hojas.replace(1, hoja);
    o.insert(S("KRVOCSubSubCuenta"), corto(hojas));
    o.insert(S("KRVOCSubCuenta"), corto(o.value(S("KRVOCSubCuenta")).toArray()));
    o.insert(S("KRVOCCuenta"), corto(o.value(S("KRVOCCuenta")).toArray()));
    const ToolRun corta = admin({S("order"), S("add"), S("-")}, QJsonDocument(o).toJson());
    ASSERT_EQ(corta.code, 0) << corta.err.toStdString();
    // The short codes are stored padded back to 000100, 001 and 02.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVOCSubSubCuenta WHERE Cuenta = '000100' AND SubCuenta = '001' AND "
                    "SubSubCuenta = '02'")
                  .toInt(),
              1);
}

// An order exercised directly: a reception processed to cash and paid, through the same service
// as the order window; refusals are exit 1, bad arguments exit 2.
TEST_F(OrdenToolTest, AnOrderIsExercisedFromTheCommandLine) {
    const struct {
        QStringList args;
        int code;
    } argumentos[] = {
        {{S("order"), S("exercise")}, 2},
        {{S("order"), S("exercise"), S("CIA1-01")}, 2},
        {{S("order"), S("exercise"), S("CIA1-01-1"), S("--account"), S("100-1")}, 2},
        {{S("order"), S("exercise"), S("CIA1-01-1"), S("--reason"), S("X")}, 2},
        {{S("order"), S("exercise"), S("CIA1-01-1"), S("--cancel")}, 2},
        {{S("order"), S("show"), S("CIA1-01-1"), S("--form"), S("Cheque")}, 2},
        {{S("order"), S("process"), S("CIA1-01-1"), S("--bank"), S("BANORTE")}, 2},
        {{S("order"), S("exercise"), S("CIA1-01-9"), S("--yes")}, 1},
    };
    for (const auto& c : argumentos) {
        SCOPED_TRACE(c.args.join(S(" ")).toStdString());
        EXPECT_EQ(admin(c.args).code, c.code);
    }

    // The received product's last cost is kept in the catalog.
    tdb->db().execute(S("INSERT INTO KRVProducto (Codigo, Nombre, Servicio, UltimoCosto) VALUES ('000001', 'VARILLA', "
                        "0, 80)"));
    tdb->db().execute(S("INSERT INTO QALProducto (Codigo, UltimoCosto) VALUES ('000001', 80)"));
    // Two identical orders except for Referencia become CIA1-01-1 and CIA1-01-2, each committing
    // 1,160.
    ASSERT_EQ(admin({S("--user"), S("COMPRAS"), S("order"), S("add"), S("-")}, documento()).code, 0);
    QJsonObject segunda = QJsonDocument::fromJson(documento()).object();
    segunda.insert(S("Referencia"), S("COT-101"));
    ASSERT_EQ(admin({S("--user"), S("COMPRAS"), S("order"), S("add"), S("-")}, QJsonDocument(segunda).toJson()).code, 0);
    // Both orders are processed by EJERCE, so the work's commitment becomes 2,320 before
    // exercising.
    for (const char* k : {"CIA1-01-1", "CIA1-01-2"}) {
        const ToolRun procesa = como("EJERCE", {S("order"), S("process"), S(k), S("--yes")});
        ASSERT_EQ(procesa.code, 0) << procesa.err.toStdString();
    }

    // Without the right, without an answer, or without a payment form: nothing.
    const ToolRun consulta = como("CONSULTA", {S("order"), S("exercise"), S("CIA1-01-1"), S("--form"),
                                               S("Cheque"), S("--yes")});
    EXPECT_EQ(consulta.code, 1);
    EXPECT_TRUE(consulta.err.contains(S("Nivel de Acceso 116 Restringido"))) << consulta.err.toStdString();
    const ToolRun sinSi = como("EJERCE", {S("order"), S("exercise"), S("CIA1-01-1"), S("--form"), S("Cheque")});
    EXPECT_EQ(sinSi.code, 1);
    // The work has no budget: the first question is the authorization to go over it.
    EXPECT_TRUE(sinSi.err.contains(S("¿ Desea Continuar con Cuentas que Exceden Presupuesto ? (sin --yes: no)")))
        << sinSi.err.toStdString();
    // With --yes but no --form, the payment form is still required.
    const ToolRun sinForma = como("EJERCE", {S("order"), S("exercise"), S("CIA1-01-1"), S("--yes")});
    EXPECT_EQ(sinForma.code, 1);
    EXPECT_TRUE(sinForma.err.contains(S("Es Necesario Especificar Forma de Pago..."))) << sinForma.err.toStdString();
    // None of the three refused runs created a reception.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecC").toInt(), 0);

    // A transfer also names its bank, which is stored on the payment row.
    const ToolRun ejerce = como("EJERCE", {S("order"), S("exercise"), S("CIA1-01-1"), S("--form"),
                                           S("Transferencia"), S("--bank"), S("BANORTE"), S("--yes")});
    ASSERT_EQ(ejerce.code, 0) << ejerce.err.toStdString();
    EXPECT_EQ(ejerce.out.trimmed(), S("Recepción CIA1-01-1 procesada de contado y pagada."));
    // The confirmation goes to standard error, while the summary line goes to standard output.
    EXPECT_TRUE(ejerce.err.contains(S("Se Generó Recepción CIA1-01-1 Ligada a O.C."))) << ejerce.err.toStdString();
    EXPECT_EQ(valor("SELECT Estatus FROM KRVRecC").toString(), S("Tot.Pagada"));
    // The reception covers the whole order: 1,160.
    EXPECT_EQ(monto("SELECT Total FROM KRVRecC"), Money::fromCents(116000));
    EXPECT_EQ(valor("SELECT Banco FROM KRVRecPago").toString(), S("BANORTE"));
    EXPECT_EQ(valor("SELECT Estatus FROM KRVOCC WHERE NumOC = 1").toString(), S("Tot.Recibido"));
    // Only the second order is still committed.
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra"), Money::fromCents(116000));
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVObra"), Money::fromCents(116000));

    // Received, the order is refused; the second one's leaf of 460 is exercised alone.
    const ToolRun otra = como("EJERCE", {S("order"), S("exercise"), S("CIA1-01-1"), S("--form"), S("Cheque"),
                                         S("--yes")});
    EXPECT_EQ(otra.code, 1);
    EXPECT_TRUE(otra.err.contains(S("La Ord.Compra YA tiene Estatus de Parc.Recibido ó Tot.Recibido. No Factible...")))
        << otra.err.toStdString();
    // Exercising only leaf 100-1-2 of the second order receives 460 and leaves that order partly
    // received.
    const ToolRun hoja = como("EJERCE", {S("order"), S("exercise"), S("CIA1-01-2"), S("--account"), S("100-1-2"),
                                         S("--form"), S("Efectivo"), S("--yes")});
    ASSERT_EQ(hoja.code, 0) << hoja.err.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVRecC").toInt(), 2);
    EXPECT_EQ(monto("SELECT Total FROM KRVRecC WHERE NumOC = 2"), Money::fromCents(46000));
    EXPECT_EQ(valor("SELECT Estatus FROM KRVOCC WHERE NumOC = 2").toString(), S("Parc.Recibido"));
    // 1,160 - 460 = 700 remain committed.
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra"), Money::fromCents(70000));
    // 1,160 + 460 = 1,620 exercised in total (162000 cents).
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVObra"), Money::fromCents(162000));
}
