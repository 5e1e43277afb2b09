/*
 * Checks the work-level accumulators: committed and saved amounts from purchase orders, and
 * payable, exercised and withholding amounts from receptions, plus the contract and order tables
 * those refreshes also write. Each test seeds works, contracts, orders and receptions through the
 * AcumuladosTest helpers, runs one or more refreshes, then reads the stored figures back through
 * deObra and monto. The Recalcula* calls take db() and the shared stamp. The Calcula* calls take
 * *ctx, return success and report failures through ui.messages. Table-driven tests that need fresh
 * data call DbTest::TearDown then SetUp for each case, and the last test compares every figure
 * with a recomputation done in the test itself.
 */
#include "core/orders/AcumuladosObra.h"
#include "tests/db/AcumuladosFixture.h"

#include <map>
#include <random>

using namespace krv3;

namespace {

// Leaf codes given as account, sub-account and sub-sub-account. H1 and H2 share account 100 and
// sub-account 01, H3 shares only account 100, and H4 shares nothing, so the case tables below can
// tell each level's sums apart.
const QStringList H1 = {S("100"), S("01"), S("01")};
const QStringList H2 = {S("100"), S("01"), S("02")};
const QStringList H3 = {S("100"), S("02"), S("01")};
const QStringList H4 = {S("200"), S("01"), S("01")};

class AcumuladosObraTest : public AcumuladosTest {
  protected:
    // Runs the committed refresh for "01" and CIA1 with the fixture's stamp. By default it targets
    // work 0001, with no contract and type EDIFICACION.
    void comprometido(const char* obra = "0001", const char* contrato = "", const char* tipo = "EDIFICACION") {
        RecalculaOCMontoComprometido(db(), S("01"), S(obra), S(contrato), S("CIA1"), S(tipo), stamp);
    }
    // Orders of work 0001 (and one of 0002) in every state the committed amount tells apart.
    void ordenesBase() {
        obra("0001", "EDIFICACION");
        obra("0002", "EDIFICACION");
        orden(1, "0001", true, "Procesada");
        // As in the random test below, a row reads leaf, number, amount, exercised, cancelled,
        // saved. This gives open balances of 1000-600 = 400, 300.25-100.10 = 200.15 with 100.10
        // saved, 0.3-0.1-0.2 = 0 on H2, and 500-500 = 0 on H3.
        renglones(1, {{H1, 1, "1000", "600"},
                      {H1, 2, "300.25", "0", "0", "100.10"},
                      {H2, 1, "0.3", "0.1", "0.2"},
                      {H3, 1, "500", "0", "500"}});
        // Orders 2 and 3 are cancelled and unprocessed, so their 900 and 700 on H4 must not count
        // anywhere.
        orden(2, "0001", true, "Cancelada");
        renglones(2, {{H4, 1, "900"}});
        orden(3, "0001", false, "Pendiente");
        renglones(3, {{H4, 1, "700"}});
        // Partly received: the H4 row is exercised past its amount (100-150 = -50), while the H3
        // row leaves 250 open.
        orden(4, "0001", true, "Parc.Recibido");
        renglones(4, {{H4, 1, "100", "150"}, {H3, 1, "250"}});
        // A processed order of work 0002, which the refresh of 0001 must leave alone.
        orden(5, "0002", true, "Procesada");
        renglones(5, {{H1, 1, "777"}});
    }
};

// ------------------------------------------------------------------ committed amounts

TEST_F(AcumuladosObraTest, CommittedAndSavedAmountsOfProcessedOrdersAtEveryLevel) {
    ordenesBase();
    // Seeding every sub-account with 5 shows which rows get rewritten: 0001's come back
    // recomputed, while 0002's keep the 5.
    exec("UPDATE KRVObraSubCuenta SET Comprometido = 5");
    comprometido();
    // Traced: the work and account 100 hold 400 + 200.15 + 250 = 850.15. Sub-account 100-01 holds
    // 600.15 because H2 adds zero. Sub-account 100-02 and H3 take order 4's 250. Account 200 stays
    // 0 because order 4's -50 is dropped.
    const struct {
        QStringList codigos;
        const char* comprometido;
        const char* ahorrado;
    } cases[] = {
        // 400 + 200.15 open on the first leaf; an over-exercised row counts as nothing.
        {{}, "850.15", "100.10"},
        {{S("100")}, "850.15", "100.10"},
        {{S("200")}, "0", "0"},
        {{S("100"), S("01")}, "600.15", "100.10"},
        {{S("100"), S("02")}, "250", "0"},
        {{S("200"), S("01")}, "0", "0"},
        {H1, "600.15", "100.10"},
        {H2, "0", "0"},
        {H3, "250", "0"},
        {H4, "0", "0"},
    };
    // SCOPED_TRACE labels each failure with the codes joined by dashes, which is empty for the
    // work level.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codigos.join(S("-")).toStdString());
        EXPECT_EQ(deObra("0001", "Comprometido", c.codigos), m(c.comprometido));
        EXPECT_EQ(deObra("0001", "Ahorrado", c.codigos), m(c.ahorrado));
    }
    // Stamped, except the sub-account level; the other work is not visited.
    EXPECT_EQ(db().scalar(S("SELECT UltimaActualizacion FROM KRVObra WHERE Obra = '0001'")).toDate(), stamp.date());
    EXPECT_EQ(db().scalar(S("SELECT UltimaActualizacion FROM KRVObraSubSubCuenta WHERE Obra = '0001' AND Cuenta = "
                            "'100' AND SubCuenta = '01' AND SubSubCuenta = '01'"))
                  .toDate(),
              stamp.date());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVObraSubCuenta WHERE UltimaActualizacion IS NOT NULL"), 0);
    EXPECT_EQ(deObra("0002", "Comprometido"), m("0"));
    EXPECT_EQ(deObra("0002", "Comprometido", {S("100"), S("01")}), m("5"));
}

// Traced: 1000-600 = 400 on H1 plus 50 on H3 gives 450. Cancelling 400 on sub-account 01's rows
// brings H1 to zero, leaving 50 at the work and at account 100, with nothing saved. The second
// refresh goes through the context entry point and must succeed without messages.
TEST_F(AcumuladosObraTest, ACancelledBalanceLeavesTheCommittedAmount) {
    obra("0001", "EDIFICACION");
    orden(1, "0001", true, "Procesada");
    renglones(1, {{H1, 1, "1000", "600"}, {H3, 1, "50"}});
    comprometido();
    EXPECT_EQ(deObra("0001", "Comprometido"), m("450"));
    exec("UPDATE KRVOCSubSubCuenta SET MontoCancelado = 400 WHERE NumOC = 1 AND SubCuenta = '01'");
    subeOrden(1);
    EXPECT_TRUE(CalculaOCMontoComprometido(*ctx, S("01"), S("0001"), QString(), S("CIA1"), S("EDIFICACION")));
    EXPECT_EQ(deObra("0001", "Comprometido"), m("50"));
    EXPECT_EQ(deObra("0001", "Comprometido", {S("100")}), m("50"));
    EXPECT_EQ(deObra("0001", "Comprometido", H1), m("0"));
    EXPECT_EQ(deObra("0001", "Ahorrado"), m("0"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("\n")).toStdString();
}

// A CONSTRUCCION work takes its committed amount from its contracts: the orders' refresh leaves
// it alone, whether it is told the type or finds it on the work.
TEST_F(AcumuladosObraTest, AConstructionWorkKeepsItsCommittedAmount) {
    // Both the explicitly passed type and the work's own CONSTRUCCION type must leave the seeded
    // 4321 and 12 untouched. Each pass starts on a fresh database.
    for (const char* tipo : {"CONSTRUCCION", "EDIFICACION"}) {
        SCOPED_TRACE(tipo);
        DbTest::TearDown();
        SetUp();
        obra("0003", "CONSTRUCCION");
        for (const QString& t : tablasObra())
            exec(S("UPDATE %1 SET Comprometido = 4321, Ahorrado = 12").arg(t));
        orden(1, "0003", true, "Procesada", "OBRA", "", "CONSTRUCCION");
        renglones(1, {{H1, 1, "1000", "0", "0", "30"}});
        // A snapshot of the work tables before the refresh; equal snapshots afterwards mean no
        // figure changed.
        const QStringList antes = filas(tablasObra());
        comprometido("0003", "", tipo);
        EXPECT_EQ(filas(tablasObra()), antes);
    }
}

TEST_F(AcumuladosObraTest, TheContractAndItsWorkTakeTheCommittedAmountOfTheirOrders) {
    obra("0001", "EDIFICACION");
    obra("0002", "EDIFICACION");
    contrato("K1", "EDIFICACION");
    contrato("K2", "CONSTRUCCION");
    for (const char* o : {"0001", "0002"}) {
        hojaContrato("K1", o, H1, "5000");
        hojaContrato("K2", o, H1, "5000");
    }
    exec("UPDATE KRVContrato SET Comprometido = 9");
    exec("UPDATE KRVContratoObra SET Comprometido = 9");
    orden(1, "0001", true, "Procesada", "CONTRATO", "K1");
    renglones(1, {{H1, 1, "1000", "250"}});
    orden(2, "0002", true, "Procesada", "CONTRATO", "K1");
    renglones(2, {{H1, 1, "300"}});
    orden(3, "0001", true, "Cancelada", "CONTRATO", "K1");
    renglones(3, {{H1, 1, "800"}});
    // Order 4 belongs to the CONSTRUCCION contract K2, yet its 111 still reaches work 0001, giving
    // 750 + 111 = 861.
    orden(4, "0001", true, "Procesada", "CONTRATO", "K2");
    renglones(4, {{H1, 1, "111"}});

    // Traced: order 1 leaves 1000-250 = 750 on 0001 and order 2 leaves 300 on 0002, so K1 totals
    // 1050 across its works. K1's 0001 row takes 750, and its 0002 row keeps the seeded 9 because
    // only the refreshed work's row is written. The cancelled order 3 adds nothing.
    comprometido("0001", "K1");
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVContrato WHERE Contrato = 'K1'"), m("1050"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVContratoObra WHERE Contrato = 'K1' AND Obra = '0001'"), m("750"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVContratoObra WHERE Contrato = 'K1' AND Obra = '0002'"), m("9"));
    // Work 0001 counts every processed order of its own, whatever the contract.
    EXPECT_EQ(deObra("0001", "Comprometido"), m("861"));
    // A CONSTRUCCION contract's committed amount is its own refresh's.
    comprometido("0001", "K2");
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVContrato WHERE Contrato = 'K2'"), m("9"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVContratoObra WHERE Contrato = 'K2' AND Obra = '0001'"), m("9"));
}

TEST_F(AcumuladosObraTest, ASecondRunWritesNothing) {
    ordenesBase();
    contrato("K1", "EDIFICACION");
    hojaContrato("K1", "0001", H1, "5000");
    // Reception 1 is unpaid, and reception 2 is bound to K1 with a 30 ISR withholding, so the
    // rerun covers payable, exercised, withholding and contract rows alike.
    recepcion({.num = 1, .estatus = "No Pagada", .total = "100"});
    renglonesRec(1, {{"0001", H1, 1, "100", 1}});
    recepcion({.num = 2, .contrato = "K1", .total = "300", .retISR = "30"});
    renglonesRec(2, {{"0001", H1, 1, "300", 1}});
    const auto todas = [this] {
        // In the order the processing of a reception runs them: the order's exercised amount
        // feeds its open balance.
        RecalculaOCMontoEjercido(db(), {S("CIA1"), S("01"), 1}, stamp);
        comprometido("0001", "K1");
        RecalculaRecMontoPorPagar(db(), S("01"), S("0001"), stamp);
        RecalculaRecMontoEjercido(db(), S("01"), S("0001"), S("CIA1"), S("K1"), stamp);
    };
    todas();
    const QStringList tablas = tablasObra() + tablasContrato() + tablasOrden();
    const QStringList antes = filas(tablas);
    // Moving the stamp three days before the rerun means any rewritten stamp column would differ
    // from the snapshot.
    stamp = stamp.addDays(3);
    todas();
    EXPECT_EQ(filas(tablas), antes);
}

// ------------------------------------------------------------------ amounts to pay and exercised

TEST_F(AcumuladosObraTest, PayableAndExercisedAmountsFollowTheReceptionStatus) {
    obra("0001", "EDIFICACION");
    obra("0002", "EDIFICACION");
    const struct {
        int num;
        bool procesada;
        const char* estatus;
        const char* obra;
        QStringList hoja;
        const char* monto;
    } recs[] = {
        {1, true, "No Pagada", "0001", H1, "100.05"},   {2, true, "Parc.Pagada", "0001", H2, "50"},
        {3, true, "Tot.Pagada", "0001", H3, "70"},      {4, true, "Cancelada", "0001", H1, "999"},
        {5, false, "No Pagada", "0001", H1, "888"},     {6, true, "No Pagada", "0002", H1, "33"},
        {7, true, "Tot.Pagada", "0001", H1, "0.1"},     {8, true, "Tot.Pagada", "0001", H1, "0.2"},
    };
    // The status decides the bucket. No Pagada and Parc.Pagada count as payable, and Tot.Pagada
    // counts as exercised. Cancelled or unprocessed receptions, and rows of work 0002, count in
    // neither.
    for (const auto& r : recs) {
        recepcion({.num = r.num, .procesada = r.procesada, .estatus = r.estatus, .total = r.monto});
        renglonesRec(r.num, {{r.obra, r.hoja, 1, r.monto}});
    }
    EXPECT_TRUE(CalculaRecMontoPorPagar(*ctx, S("01"), S("0001")));
    EXPECT_TRUE(CalculaRecMontoEjercido(*ctx, S("01"), S("0001"), S("CIA1"), QString()));
    // Traced: payable is 100.05 on H1 plus 50 on H2 = 150.05, all in sub-account 100-01. Exercised
    // is 70 on H3 plus 0.1 + 0.2 on H1, which gives 70.3, and the small sum must stay exactly 0.3.
    const struct {
        QStringList codigos;
        const char* porPagar;
        const char* ejercido;
    } cases[] = {
        {{}, "150.05", "70.3"},         {{S("100")}, "150.05", "70.3"},     {{S("200")}, "0", "0"},
        {{S("100"), S("01")}, "150.05", "0.3"}, {{S("100"), S("02")}, "0", "70"}, {H1, "100.05", "0.3"},
        {H2, "50", "0"},               {H3, "0", "70"},                    {H4, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codigos.join(S("-")).toStdString());
        EXPECT_EQ(deObra("0001", "PorPagar", c.codigos), m(c.porPagar));
        EXPECT_EQ(deObra("0001", "Ejercido", c.codigos), m(c.ejercido));
    }
    EXPECT_EQ(deObra("0002", "PorPagar"), m("0"));
    // Unlike the committed refresh, these refreshes stamp sub-account rows, and two end up stamped
    // here.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVObraSubCuenta WHERE UltimaActualizacion IS NOT NULL"), 2);
}

// The work's withholdings: each distribution row carries its share of its reception's taxes, in
// pesos like the row, and a reception of total zero gives nothing (and stops nothing).
TEST_F(AcumuladosObraTest, WithholdingSharesAreExactFractionsInPesos) {
    // Traced, taking row over total as the share: 500/1000 of 100 and 160 gives 50 and 80. The
    // dollar case turns 100 at 20 into 2000 pesos, so 1000/2000 of 10×20 and 16×20 gives 100 and
    // 160. A zero rate on pesos still gives 250/1000 of 100 = 25. One third of 1 and 2 rounds to
    // 0.3333 and 0.6667.
    const struct {
        const char* caso;
        const char* moneda;
        const char* total;
        double paridad;
        const char* isr;
        const char* iva;
        const char* aqui;  // this work's row
        const char* otra;  // the other work's row
        const char* esperadoIsr;
        const char* esperadoIva;
    } cases[] = {
        {"half of a peso invoice", "PESOS", "1000", 1, "100", "160", "500", "500", "50", "80"},
        {"total zero", "PESOS", "0", 1, "10", "16", "300", "0", "0", "0"},
        {"a dollar invoice", "DOLARES", "100", 20, "10", "16", "1000", "1000", "100", "160"},
        {"no rate on a peso invoice", "PESOS", "1000", 0, "100", "0", "250", "750", "25", "0"},
        {"a third", "PESOS", "3", 1, "1", "2", "1", "2", "0.3333", "0.6667"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        // Each case starts on a fresh database, so earlier receptions cannot leak into later sums.
        DbTest::TearDown();
        SetUp();
        obra("0001", "EDIFICACION");
        obra("0002", "EDIFICACION");
        recepcion({.num = 1, .moneda = c.moneda, .total = c.total, .paridad = c.paridad, .retISR = c.isr,
                   .retIVA = c.iva});
        renglonesRec(1, {{"0001", H1, 1, c.aqui}, {"0002", H1, 1, c.otra}});
        EXPECT_TRUE(CalculaRecMontoEjercido(*ctx, S("01"), S("0001"), S("CIA1"), QString()));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("\n")).toStdString();
        EXPECT_EQ(deObra("0001", "RetencionISR"), m(c.esperadoIsr));
        EXPECT_EQ(deObra("0001", "RetencionIVA"), m(c.esperadoIva));
        // The exercised amount is the row's own pesos, whatever the currency or withholdings.
        EXPECT_EQ(deObra("0001", "Ejercido"), m(c.aqui));
    }
}

TEST_F(AcumuladosObraTest, ExercisedAmountsOfTheContractCountEachDollarInvoiceOnce) {
    obra("0001", "EDIFICACION");
    obra("0002", "EDIFICACION");
    contrato("K1", "CONSTRUCCION");
    for (const QStringList& h : {H1, H3})
        hojaContrato("K1", "0001", h, "5000");
    hojaContrato("K1", "0002", H1, "5000");
    // Seeding 7 into the contract's account rows lets the check on work 0002 show they were not
    // rewritten.
    exec("UPDATE KRVContratoCuenta SET Ejercido = 7");
    recepcion({.num = 1, .liga = "CONTRATO", .contrato = "K1", .moneda = "DOLARES", .total = "100", .paridad = 20});
    renglonesRec(1, {{"0001", H1, 1, "1000"}, {"0001", H3, 1, "600"}, {"0002", H1, 1, "400"}});
    recepcion({.num = 2, .liga = "CONTRATO", .contrato = "K1", .moneda = "DOLARES", .total = "10.5", .paridad = 20});
    renglonesRec(2, {{"0001", H1, 1, "210"}});
    recepcion({.num = 3, .estatus = "Parc.Pagada", .liga = "CONTRATO", .contrato = "K1", .total = "999"});
    renglonesRec(3, {{"0001", H1, 1, "999"}});
    recepcion({.num = 4, .liga = "OBRA", .total = "50"});
    renglonesRec(4, {{"0001", H4, 1, "50"}});

    // Traced: reception 1's rows sum to 2000 pesos (100 dollars at 20), and reception 2 is 10.5×20
    // = 210. Reception 3 is only partly paid, and reception 4 is bound to the work. So Pagado is
    // 2210 across both works and dollars are 100 + 10.5 = 110.5, with reception 1 counted once
    // despite three rows. Work 0001's share is 1000 + 600 + 210 = 1810, and its sub-account 01
    // holds 1000 + 210 = 1210.
    EXPECT_TRUE(CalculaRecMontoEjercido(*ctx, S("01"), S("0001"), S("CIA1"), S("K1")));
    EXPECT_EQ(monto("SELECT Pagado FROM KRVContrato"), m("2210"));
    EXPECT_EQ(monto("SELECT MontoDolaresEjercido FROM KRVContrato"), m("110.5"));
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVContratoObra WHERE Obra = '0001'"), m("1810"));
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVContratoCuenta WHERE Obra = '0001'"), m("1810"));
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVContratoSubCuenta WHERE Obra = '0001' AND SubCuenta = '01'"), m("1210"));
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVContratoSubSubCuenta WHERE Obra = '0001' AND SubCuenta = '02'"), m("600"));
    // Only this work's rows of the contract.
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVContratoCuenta WHERE Obra = '0002'"), m("7"));
    // The work total adds the OBRA-bound 50 to the contract's 1810, giving 1860. That 50 alone is
    // the amount without contract.
    EXPECT_EQ(deObra("0001", "Ejercido"), m("1860"));
    EXPECT_EQ(deObra("0001", "EjercidoSinContrato"), m("50"));
}

TEST_F(AcumuladosObraTest, AnOrdersExercisedAmountsComeFromItsLiveReceptions) {
    obra("0001", "EDIFICACION");
    orden(1, "0001", true, "Parc.Recibido");
    renglones(1, {{H1, 1, "1000"}, {H1, 2, "500"}, {H3, 1, "300"}});
    orden(2, "0001", true, "Procesada");
    renglones(2, {{H1, 1, "1000"}});
    exec("UPDATE KRVOCSubSubCuenta SET Ejercido = 1 WHERE NumOC = 2");
    recepcion({.num = 1, .estatus = "No Pagada", .total = "700", .numOC = 1});
    renglonesRec(1, {{"0001", H1, 1, "400", 1}, {"0001", H1, 2, "100", 1}, {"0001", H3, 1, "200", 1}});
    recepcion({.num = 2, .estatus = "Cancelada", .total = "999", .numOC = 1});
    renglonesRec(2, {{"0001", H1, 1, "999", 1}});
    recepcion({.num = 3, .procesada = false, .estatus = "Pendiente", .total = "999", .numOC = 1});
    renglonesRec(3, {{"0001", H1, 1, "999", 1}});
    recepcion({.num = 4, .estatus = "Tot.Pagada", .total = "50", .numOC = 1});
    renglonesRec(4, {{"0001", H1, 1, "50", 1}});

    // Unlike the work's buckets, both the unpaid and the fully paid reception count toward the
    // order. H1 row 1 gets 400 + 50 = 450, row 2 gets 100, and H3 gets 200. Sub-account 01 then
    // holds 550 and the account 750. The cancelled and unprocessed receptions add nothing, and
    // order 2 keeps its seeded 1.
    EXPECT_TRUE(CalculaOCMontoEjercido(*ctx, {S("CIA1"), S("01"), 1}));
    const struct {
        const char* sql;
        const char* esperado;
    } cases[] = {
        {"SELECT Ejercido FROM KRVOCSubSubCuenta WHERE NumOC = 1 AND SubCuenta = '01' AND Num = 1", "450"},
        {"SELECT Ejercido FROM KRVOCSubSubCuenta WHERE NumOC = 1 AND SubCuenta = '01' AND Num = 2", "100"},
        {"SELECT Ejercido FROM KRVOCSubSubCuenta WHERE NumOC = 1 AND SubCuenta = '02'", "200"},
        {"SELECT Ejercido FROM KRVOCSubCuenta WHERE NumOC = 1 AND SubCuenta = '01'", "550"},
        {"SELECT Ejercido FROM KRVOCCuenta WHERE NumOC = 1", "750"},
        {"SELECT Ejercido FROM KRVOCSubSubCuenta WHERE NumOC = 2", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monto(c.sql), m(c.esperado)) << c.sql;
    // Every sub-account row of the refreshed order must carry a stamp afterwards.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVOCSubCuenta WHERE NumOC = 1 AND UltimaActualizacion IS NULL"), 0);
}

// A failing refresh says so with its own message and keeps nothing of its part; the contract's
// exercised amounts are refreshed even when the work's failed.
TEST_F(AcumuladosObraTest, FailuresAreReportedAndTheContractPartStillRuns) {
    obra("0001", "EDIFICACION");
    contrato("K1", "EDIFICACION");
    hojaContrato("K1", "0001", H1, "5000");
    recepcion({.num = 1, .liga = "CONTRATO", .contrato = "K1", .total = "100"});
    renglonesRec(1, {{"0001", H1, 1, "100"}});
    // Dropping KRVObraCuenta makes each work-level refresh fail, so each failure path and its
    // message can be observed.
    exec("DROP TABLE KRVObraCuenta");
    EXPECT_FALSE(CalculaRecMontoEjercido(*ctx, S("01"), S("0001"), S("CIA1"), S("K1")));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first(), S("Error al Actualizar Ejercido de Obra: 01-0001"));
    EXPECT_EQ(deObra("0001", "Ejercido"), m("0"));
    EXPECT_EQ(monto("SELECT Pagado FROM KRVContrato"), m("100"));
    // Clearing between calls makes each check read the first message of its own refresh.
    ui.clear();
    EXPECT_FALSE(CalculaOCMontoComprometido(*ctx, S("01"), S("0001"), QString(), S("CIA1"), S("EDIFICACION")));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first(), S("Error al Actualizar Comprometido de Obra: 01-0001"));
    ui.clear();
    EXPECT_FALSE(CalculaRecMontoPorPagar(*ctx, S("01"), S("0001")));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first(), S("Error al Actualizar PorPagar de Obra: 01-0001"));
}

// ------------------------------------------------------------------ against a recomputation

// A small random set of orders and receptions over two works: every refreshed figure equals what
// the stored rows say, summed here row by row.
TEST_F(AcumuladosObraTest, RefreshesEqualARecomputationFromScratch) {
    // A fixed seed keeps the random data the same on each run, so a failure reproduces.
    std::mt19937 rnd(20261214);
    // entre draws uniformly from a to b inclusive; importe draws whole cents from zero up to
    // maxPesos pesos.
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rnd); };
    const auto importe = [&](int maxPesos) {
        return Money::fromCents(entre(0, maxPesos * 100));
    };
    const char* obras[] = {"0001", "0002"};
    for (const char* o : obras)
        obra(o, "EDIFICACION");
    // Expected figures by work and node ("" the work, "100", "100-01", "100-01-01").
    std::map<QString, Money> comprometido, ahorrado, porPagar, ejercido;
    // Keys for the four levels of a leaf under a work, for example "0001/", "0001/100",
    // "0001/100-01" and "0001/100-01-01". Indices 0 to 3 serve as the level below.
    const auto nodos = [](const char* o, const QStringList& h) {
        return QStringList{S(o) + S("/"), S(o) + S("/") + h[0], S(o) + S("/") + h.mid(0, 2).join(S("-")),
                           S(o) + S("/") + h.join(S("-"))};
    };
    const char* estatusOC[] = {"Procesada", "Parc.Recibido", "Cancelada", "Pendiente"};
    for (int num = 1; num <= 14; ++num) {
        const char* o = obras[entre(0, 1)];
        const char* estatus = estatusOC[entre(0, 3)];
        const bool procesada = QLatin1String(estatus) != QLatin1String("Pendiente");
        orden(num, o, procesada, estatus);
        // Balances by node within this order: the upper levels are summed before the sign is
        // looked at, as the order's own upper rows hold them.
        std::map<QString, Money> saldo, ahorro;
        std::vector<RenglonOC> rs;
        std::vector<QByteArray> textos;
        // The row structs keep constData() pointers into these arrays, so the arrays must live
        // until renglones runs. At most four rows of four texts each fit the reserve.
        textos.reserve(64);
        const auto texto = [&](Money v) {
            textos.push_back(v.toString(2).toLatin1());
            return textos.back().constData();
        };
        // Numbers the rows of each leaf from 1 within the current order.
        std::map<QString, int> nums;
        for (int r = entre(1, 4); r > 0; --r) {
            const QStringList& h = hojas()[entre(0, 3)];
            const Money monto = importe(2000);
            // About two rows in three carry an exercised amount, and about one in four a cancelled
            // or saved amount.
            const Money ej = entre(0, 2) ? importe(1500) : Money();
            const Money canc = entre(0, 3) == 0 ? importe(300) : Money();
            const Money aho = entre(0, 3) == 0 ? importe(300) : Money();
            rs.push_back({h, ++nums[h.join(S("-"))], texto(monto), texto(ej), texto(canc), texto(aho)});
            const Money s = monto - ej - canc - aho;
            const QStringList n = nodos(o, h);
            // Account and sub-account balances go into the per-order maps and are sign-checked
            // only once the order is complete.
            for (int i = 1; i <= 2; ++i) {
                saldo[n[i]] += s;
                ahorro[n[i]] += aho;
            }
            // The work and its sub-sub-accounts sum the order's rows one by one.
            if (procesada && QLatin1String(estatus) != QLatin1String("Cancelada"))
                for (int i : {0, 3}) {
                    if (s.sign() > 0) comprometido[n[i]] += s;
                    if (aho.sign() > 0) ahorrado[n[i]] += aho;
                }
        }
        renglones(num, rs);
        // Only processed, non-cancelled orders add their per-order balances, and each node counts
        // only when its summed balance is positive.
        if (procesada && QLatin1String(estatus) != QLatin1String("Cancelada"))
            for (const auto& [nodo, s] : saldo) {
                if (s.sign() > 0) comprometido[nodo] += s;
                if (ahorro[nodo].sign() > 0) ahorrado[nodo] += ahorro[nodo];
            }
    }
    const char* estatusRec[] = {"No Pagada", "Parc.Pagada", "Tot.Pagada", "Cancelada", "Pendiente"};
    // Receptions fill all four levels row by row with no sign check, since their amounts are never
    // negative.
    for (int num = 1; num <= 12; ++num) {
        const char* estatus = estatusRec[entre(0, 4)];
        const bool procesada = QLatin1String(estatus) != QLatin1String("Pendiente");
        recepcion({.num = num, .procesada = procesada, .estatus = estatus, .total = "1"});
        std::vector<RenglonRec> rs;
        std::vector<QByteArray> textos;
        textos.reserve(16);
        std::map<QString, int> nums;
        for (int r = entre(1, 4); r > 0; --r) {
            const char* o = obras[entre(0, 1)];
            const QStringList& h = hojas()[entre(0, 3)];
            const Money monto = importe(900);
            textos.push_back(monto.toString(2).toLatin1());
            rs.push_back({o, h, ++nums[S(o) + h.join(S("-"))], textos.back().constData()});
            std::map<QString, Money>* destino = nullptr;
            if (procesada && (QLatin1String(estatus) == QLatin1String("No Pagada") ||
                              QLatin1String(estatus) == QLatin1String("Parc.Pagada")))
                destino = &porPagar;
            else if (procesada && QLatin1String(estatus) == QLatin1String("Tot.Pagada"))
                destino = &ejercido;
            if (destino)
                for (const QString& n : nodos(o, h))
                    (*destino)[n] += monto;
        }
        renglonesRec(num, rs);
    }
    // Each work gets all three refreshes; the expected maps cover both works.
    for (const char* o : obras) {
        EXPECT_TRUE(CalculaOCMontoComprometido(*ctx, S("01"), S(o), QString(), S("CIA1"), S("EDIFICACION")));
        EXPECT_TRUE(CalculaRecMontoPorPagar(*ctx, S("01"), S(o)));
        EXPECT_TRUE(CalculaRecMontoEjercido(*ctx, S("01"), S(o), S("CIA1"), QString()));
    }
    // The fixture is not trivial: something of each kind is there to be found.
    for (const auto* mapa : {&comprometido, &ahorrado, &porPagar, &ejercido})
        EXPECT_FALSE(mapa->empty());
    // Two works, four leaves and four levels give 32 checks, and shared upper nodes are checked
    // more than once. A node that no row reached reads as a default Money, which the stored figure
    // must match.
    int revisados = 0;
    for (const char* o : obras) {
        for (const QStringList& h : hojas()) {
            const QStringList n = nodos(o, h);
            for (int nivel = 0; nivel <= 3; ++nivel) {
                SCOPED_TRACE(n[nivel].toStdString());
                const QStringList codigos = nivel == 0 ? QStringList() : h.mid(0, nivel);
                EXPECT_EQ(deObra(o, "Comprometido", codigos), comprometido[n[nivel]]);
                EXPECT_EQ(deObra(o, "Ahorrado", codigos), ahorrado[n[nivel]]);
                EXPECT_EQ(deObra(o, "PorPagar", codigos), porPagar[n[nivel]]);
                EXPECT_EQ(deObra(o, "Ejercido", codigos), ejercido[n[nivel]]);
                ++revisados;
            }
        }
    }
    EXPECT_EQ(revisados, 32);
}

} // namespace
