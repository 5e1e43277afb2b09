/*
 * Runs the krv3-admin executable as a child process against a test database and checks both what
 * it prints and the amounts it rewrites. SetUp stores two works, every amount at 999, and gives
 * work 0001 one processed order of 1,000 under contract K1 and one fully paid reception of 250;
 * work 0002 gets nothing. admin() starts the tool with the engine's connection arguments followed
 * by the test's own arguments, and collects the exit code and both output streams. Each test then
 * reads single amounts back with monto() and compares them to money literals.
 */
#include "core/common/Money.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>

using namespace krv3;

namespace {

// Converts a UTF-8 C string to QString; every SQL text, argument and expected message goes through
// it, so accented output such as "órdenes" compares correctly.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Outcome of one tool run: the exit code, which stays -1 until a run fills it, and the decoded
// standard output and standard error.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// krv3-admin works refresh over works whose amounts were left stale: orders and receptions
// stored as plain rows, the work amounts written wrong on purpose.
class WorksToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skips before tdb is created, so nothing below runs without a configured engine.
        if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
        tdb = std::make_unique<TestDatabase>();
        // Both works and their account 100 start at 999, so any amount the refresh leaves
        // untouched stands out against the recomputed ones.
        for (const char* obra : {"0001", "0002"}) {
            exec("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Comprometido, PorPagar, Ejercido) "
                 "VALUES ('01', ?, 'OBRA', 'EDIFICACION', 'ACTIVA', 999, 999, 999)",
                 {S(obra)});
            exec("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Comprometido) VALUES ('01', ?, '100', "
                 "'CTA', 999)",
                 {S(obra)});
        }
        // Contract K1 covers only work 0001 through its single KRVContratoObra row, so its
        // Comprometido and Pagado can only come from order 1 and reception 1.
        exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Estatus, TipoObra) VALUES ('CIA1', '01', "
             "'K1', 'CONTRATO', 'ABIERTO', 'EDIFICACION')");
        exec("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre, Comprometido) VALUES ('CIA1', "
             "'01', 'K1', '0001', 'OBRA', 999)");
        // Order 1 of work 0001 on contract K1: 1,000 of which a paid reception exercised 250.
        exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Obra, Procesada, Estatus, Liga, Contrato, TipoObra) VALUES "
             "('CIA1', '01', 1, '0001', 1, 'Procesada', 'CONTRATO', 'K1', 'EDIFICACION')");
        exec("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Monto, Obra, Contrato) VALUES ('CIA1', '01', 1, "
             "'100', 1000, '0001', 'K1')");
        // The order's 1,000 is already distributed: it is stored at both the account and the
        // sub-sub-account level.
        exec("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, Monto, Obra, "
             "Contrato) VALUES ('CIA1', '01', 1, '100', '01', '01', 1, 1000, '0001', 'K1')");
        // Reception 1 points to order 1 and contract K1 with status Tot.Pagada and total 250; the
        // tests expect nothing left to pay and 250 exercised from it.
        exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Procesada, Estatus, Liga, Contrato, Moneda, Total, "
             "Paridad) VALUES ('CIA1', '01', 1, 1, 1, 'Tot.Pagada', 'CONTRATO', 'K1', 'PESOS', 250, 1)");
        // The same 250 is repeated at account, sub-account and sub-sub-account level of leaf
        // 100-01-01.
        exec("INSERT INTO KRVRecCuenta (Cia, Oficina, NumRec, Obra, Cuenta, NumOC, Monto) VALUES ('CIA1', '01', 1, "
             "'0001', '100', 1, 250)");
        exec("INSERT INTO KRVRecSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, NumOC, Monto) VALUES "
             "('CIA1', '01', 1, '0001', '100', '01', 1, 250)");
        exec("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, Num, NumOC, "
             "Monto) VALUES ('CIA1', '01', 1, '0001', '100', '01', '01', 1, 1, 250)");
    }
    // Runs SQL with positional binds; monto() reads one scalar as Money, so comparisons don't
    // depend on the engine's numeric type.
    void exec(const char* sql, const Binds& b = {}) { tdb->db().execute(S(sql), b); }
    Money monto(const char* sql) { return Money::fromVariant(tdb->db().scalar(S(sql))); }

    // Connection arguments go before the subcommand: for SQLite the database path, otherwise the
    // name of the environment variable that holds the PostgreSQL connection, plus this test's
    // schema.
    QStringList connection() const {
        if (testEngine() == Engine::SQLite) return {S("--sqlite"), tdb->settings().database};
        return {S("--pg-env"), S("KRV3_TEST_PG"), S("--schema"), tdb->settings().schema};
    }
    ToolRun admin(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the tool's data and config locations at the test folder, so whatever it writes
        // there stays with the test database.
        env.insert(S("XDG_DATA_HOME"), tdb->folder());
        env.insert(S("XDG_CONFIG_HOME"), tdb->folder());
        p.setProcessEnvironment(env);
        p.start(S(KRV3_ADMIN_PATH), connection() + args);
        // Closes stdin, so any read from standard input ends at once instead of blocking.
        p.closeWriteChannel();
        // Waits up to 60 seconds; a timeout is recorded as a failure, but whatever the run
        // produced is still returned.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    std::unique_ptr<TestDatabase> tdb;
};

// Expected figures traced from SetUp: 1,000 ordered minus the 250 the paid reception exercised
// leaves 750 committed for the work, its account and K1. Nothing remains to pay, and 250 is both
// exercised and paid. Work 0002 keeps its 999s.
TEST_F(WorksToolTest, RefreshingOneWorkLeavesTheOthersAlone) {
    const ToolRun r = admin({S("works"), S("refresh"), S("--work"), S("01-0001")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(S("Obra 01-0001: comprometido, por pagar y ejercido recalculados; 1 órdenes de compra, "
                                 "1 contratos")))
        << r.out.toStdString();
    // No line of the output may mention the other work.
    EXPECT_FALSE(r.out.contains(S("0002")));
    const struct {
        const char* sql;
        const char* esperado;
    } cases[] = {
        {"SELECT Ejercido FROM KRVOCSubSubCuenta WHERE NumOC = 1", "250"},
        {"SELECT Comprometido FROM KRVObra WHERE Obra = '0001'", "750"},
        {"SELECT Comprometido FROM KRVObraCuenta WHERE Obra = '0001'", "750"},
        {"SELECT PorPagar FROM KRVObra WHERE Obra = '0001'", "0"},
        {"SELECT Ejercido FROM KRVObra WHERE Obra = '0001'", "250"},
        {"SELECT Comprometido FROM KRVContrato", "750"},
        {"SELECT Comprometido FROM KRVContratoObra", "750"},
        {"SELECT Pagado FROM KRVContrato", "250"},
        {"SELECT Comprometido FROM KRVObra WHERE Obra = '0002'", "999"},
        {"SELECT Comprometido FROM KRVObraCuenta WHERE Obra = '0002'", "999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monto(c.sql), m(c.esperado)) << c.sql;
}

// Without --work every work is refreshed. Work 0002, with no orders or contracts, drops from 999
// to 0, while 0001 gets the same 750 as with --work.
TEST_F(WorksToolTest, RefreshingEveryWork) {
    const ToolRun r = admin({S("works"), S("refresh")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(S("Obra 01-0001:")));
    EXPECT_TRUE(r.out.contains(S("Obra 01-0002: comprometido, por pagar y ejercido recalculados; 0 órdenes de compra, "
                                 "0 contratos")));
    EXPECT_TRUE(r.out.contains(S("Obras actualizadas: 2.")));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra WHERE Obra = '0002'"), m("0"));
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVObra WHERE Obra = '0002'"), m("0"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra WHERE Obra = '0001'"), m("750"));
}

// Exit code 2 goes with a key lacking its office part and with an unknown subcommand, and their
// messages name the expected form. Exit code 1 goes with a well-formed key of a work that isn't
// stored.
TEST_F(WorksToolTest, BadWorkKeysAreRefused) {
    const struct {
        QStringList args;
        int code;
        const char* texto;
    } cases[] = {
        {{S("works"), S("refresh"), S("--work"), S("0001")}, 2, "OFICINA-OBRA"},
        {{S("works"), S("refresh"), S("--work"), S("01-9999")}, 1, "No existe la obra 01-9999"},
        {{S("works"), S("recalcula")}, 2, "refresh"},
    };
    for (const auto& c : cases) {
        const ToolRun r = admin(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(S(" ")).toStdString();
        EXPECT_TRUE(r.err.contains(S(c.texto))) << r.err.toStdString();
    }
    // None of these runs may write amounts, so work 0001 still holds its seeded 999.
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra WHERE Obra = '0001'"), m("999"));
}

} // namespace
