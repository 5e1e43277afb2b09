/*
 * Exercises the order budget checks against the accumulations fixture. ValidaPresupuestoCuentasOC
 * sums an order's distribution rows per sub-sub-account and compares each sum with the work's
 * available amount, and also with the contract's for contract orders. ValidaPresupuestoObraOC
 * compares the header's MontoCuentas with the work's available total. AutorizaExceso asks
 * permission to continue past an excess. Each check returns dentro, true when within budget, and
 * valido, true when every row it needed was found; each problem produces one message with a beep
 * and one error entry in KRVUsuarioLog. Looping tests tear down and set up the fixture for every
 * case so rows never accumulate.
 */
#include "core/orders/PresupuestoOrden.h"
#include "core/common/Formatos.h"
#include "tests/db/AcumuladosFixture.h"

using namespace krv3;

namespace {

// Codes of two leaves under account 100, used as distribution keys.
const QStringList H1 = {S("100"), S("01"), S("01")};
const QStringList H3 = {S("100"), S("02"), S("01")};
// Company CIA1, office 01, order 1, matching the ' OC: CIA1-01-1' ending of every message.
const ClaveOrden OC1{S("CIA1"), S("01"), 1};

class PresupuestoOrdenTest : public AcumuladosTest {
  protected:
    // Work 0001 whose first leaf has 800 available without counting what is committed:
    // 1,000 + 200 - 300 - 100 - 0 (and 5,000 committed, which the check does not subtract).
    void obraBase() {
        // Creates work 0001 through the fixture; the update then sets figures on leaf 100-01-01
        // only, leaving the other leaves as the fixture made them.
        obra("0001", "EDIFICACION", "100000");
        exec("UPDATE KRVObraSubSubCuenta SET Presupuesto = 1000, PresupuestoAgregado = 200, PorPagar = 300, "
             "Ejercido = 100, Potencial = 0, Comprometido = 5000 WHERE Obra = '0001' AND Cuenta = '100' AND "
             "SubCuenta = '01' AND SubSubCuenta = '01'");
    }
    // Returns logged references with the given error flag in time order. Failed checks log as
    // errors and granted authorizations as non-errors, so tests can compare what was logged with
    // what was shown.
    QStringList auditoria(bool error) {
        QStringList out;
        QSqlQuery q = db().exec(S("SELECT Referencia FROM KRVUsuarioLog WHERE Error = ? ORDER BY FechaHora"),
                                {error ? 1 : 0});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Separator between message parts: newline then carriage return, in that order.
    QString nl = S("\n\r");
};

// Available is 800 and one cent over is tolerated, so 800.01 passes while 800.02 and 1500 fail
// with the same message shape. An excess still leaves valido true because every row was found.
TEST_F(PresupuestoOrdenTest, AWorkSubSubAccountAllowsItsAvailableAmountAndOneCent) {
    const struct {
        const char* monto;
        bool dentro;
    } cases[] = {{"800", true}, {"800.01", true}, {"800.02", false}, {"1500", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monto);
        // Rebuilds the database per case so each amount is checked against a fresh order.
        DbTest::TearDown();
        SetUp();
        obraBase();
        orden(1, "0001", true, "Procesada");
        renglones(1, {{H1, 1, c.monto}});
        const ResultadoPresupuesto r = ValidaPresupuestoCuentasOC(*ctx, OC1);
        EXPECT_EQ(r.dentro, c.dentro);
        EXPECT_TRUE(r.valido);
        if (c.dentro) {
            EXPECT_TRUE(ui.messages.isEmpty());
            EXPECT_EQ(ui.beeps, 0);
            continue;
        }
        // Formato::importe formats the amount the same way the check does, e.g. 800.02 shown as
        // $800.02.
        const QString esperado = S("Excede Presupuesto en Obra: 0001") + nl + S(" Cuenta: 100-01-01") + nl +
                                 S(" Disponible Actual Sin Comprometido: $800.00") + nl +
                                 S(" Monto de SubSubCuenta a Ejercer: $") + Formato::importe(m(c.monto)) + nl +
                                 S(" OC: CIA1-01-1");
        EXPECT_EQ(ui.messages, QStringList{esperado});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(auditoria(true), QStringList{esperado});
    }
}

// hojaContrato gives the contract leaf 500, 100 and 200, leaving 400 available, and again one cent
// over is tolerated. The contract message names both the contract and the work, and it says
// Disponible Actual with no committed qualifier.
TEST_F(PresupuestoOrdenTest, AContractSubSubAccountAllowsItsAvailableAmountAndOneCent) {
    const struct {
        const char* monto;
        bool dentro;
    } cases[] = {{"400.01", true}, {"400.02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monto);
        DbTest::TearDown();
        SetUp();
        obra("0001", "EDIFICACION", "100000");
        contrato("K1", "EDIFICACION");
        hojaContrato("K1", "0001", H1, "500", "100", "200");
        orden(1, "0001", true, "Procesada", "CONTRATO", "K1");
        renglones(1, {{H1, 1, c.monto}});
        const ResultadoPresupuesto r = ValidaPresupuestoCuentasOC(*ctx, OC1);
        EXPECT_EQ(r.dentro, c.dentro);
        EXPECT_TRUE(r.valido);
        if (c.dentro) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
            continue;
        }
        EXPECT_EQ(ui.messages, QStringList{S("Excede Presupuesto en Contrato: K1") + nl + S(" Obra: 0001") + nl +
                                           S(" Cuenta: 100-01-01") + nl + S(" Disponible Actual: $400.00") + nl +
                                           S(" Monto de SubSubCuenta a Ejercer: $400.02") + nl + S(" OC: CIA1-01-1")});
        EXPECT_EQ(ui.beeps, 1);
    }
}

// Each row is looked up in the work and, for a contract order, in the contract, and every failed
// lookup is reported. H1 is in both, H3 only in the work, and 300-01-01 in neither, which gives
// three messages with the work lookup reported before the contract lookup. Both flags are false.
TEST_F(PresupuestoOrdenTest, RowsMissingFromTheWorkOrTheContractAreNotValid) {
    obra("0001", "EDIFICACION", "100000");
    contrato("K1", "EDIFICACION");
    hojaContrato("K1", "0001", H1, "5000");
    orden(1, "0001", true, "Procesada", "CONTRATO", "K1");
    renglones(1, {{H1, 1, "10"}, {H3, 1, "10"}, {{S("300"), S("01"), S("01")}, 1, "10"}});
    const ResultadoPresupuesto r = ValidaPresupuestoCuentasOC(*ctx, OC1);
    EXPECT_FALSE(r.dentro);
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(ui.messages, (QStringList{S("No Encontró en Contrato:K1 de Obra: 0001 la Cuenta: 100-02-01"),
                                        S("No Encontró en Obra:0001 la Cuenta: 300-01-01"),
                                        S("No Encontró en Contrato:K1 de Obra: 0001 la Cuenta: 300-01-01")}));
    EXPECT_EQ(ui.beeps, 3);
    EXPECT_EQ(auditoria(true).size(), 3);
}

// An order with no rows makes both flags false with one message, so an empty order is never taken
// as within budget.
TEST_F(PresupuestoOrdenTest, AnOrderWithoutDistributionHasNothingToCheck) {
    obraBase();
    orden(1, "0001", true, "Procesada");
    const ResultadoPresupuesto r = ValidaPresupuestoCuentasOC(*ctx, OC1);
    EXPECT_FALSE(r.dentro);
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(ui.messages, QStringList{S("No Existen Cuentas que Validar. Verificar...")});
    EXPECT_EQ(ui.beeps, 1);
}

// Two rows of one sub-sub-account draw on the same budget: 500 and 400 fit each alone within
// 800, not together. The sub-sub-account is told once, with what the order charges to it.
TEST_F(PresupuestoOrdenTest, RowsOfTheSameSubSubAccountAreCheckedTogether) {
    obraBase();
    orden(1, "0001", true, "Procesada");
    // H3 at 999 draws no message, so the only report is for 100-01-01 with 500 + 400 = 900.
    renglones(1, {{H1, 1, "500"}, {H1, 2, "400"}, {H3, 1, "999"}});
    const ResultadoPresupuesto r = ValidaPresupuestoCuentasOC(*ctx, OC1);
    EXPECT_FALSE(r.dentro);
    EXPECT_TRUE(r.valido);
    EXPECT_EQ(ui.messages, QStringList{S("Excede Presupuesto en Obra: 0001") + nl + S(" Cuenta: 100-01-01") + nl +
                                       S(" Disponible Actual Sin Comprometido: $800.00") + nl +
                                       S(" Monto de SubSubCuenta a Ejercer: $900.00") + nl + S(" OC: CIA1-01-1")});
    // One row given: only that row is checked.
    for (int num : {1, 2}) {
        ui.clear();
        // The optional RenglonCuentaOC restricts the check to that leaf and row number, so 500 or
        // 400 alone stays within 800.
        const ResultadoPresupuesto uno = ValidaPresupuestoCuentasOC(*ctx, OC1, RenglonCuentaOC{H1[0], H1[1], H1[2], num});
        EXPECT_TRUE(uno.dentro) << num;
        EXPECT_TRUE(uno.valido) << num;
        EXPECT_TRUE(ui.messages.isEmpty());
    }
}

// A failure does not stop the scan. Both 100-01-01 at 900 and 200-01-01 at 10.02 against its 10
// are reported, in account order, while H3 at 5 passes.
TEST_F(PresupuestoOrdenTest, EveryFailingSubSubAccountIsTold) {
    obraBase();
    exec("UPDATE KRVObraSubSubCuenta SET Presupuesto = 10, PresupuestoAgregado = 0 WHERE Cuenta = '200'");
    orden(1, "0001", true, "Procesada");
    renglones(1, {{H1, 1, "900"}, {H3, 1, "5"}, {{S("200"), S("01"), S("01")}, 1, "10.02"}});
    const ResultadoPresupuesto r = ValidaPresupuestoCuentasOC(*ctx, OC1);
    EXPECT_FALSE(r.dentro);
    EXPECT_TRUE(r.valido);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[0].contains(S(" Cuenta: 100-01-01")));
    EXPECT_TRUE(ui.messages[1].contains(S(" Cuenta: 200-01-01")));
    EXPECT_TRUE(ui.messages[1].contains(S(" Disponible Actual Sin Comprometido: $10.00")));
    EXPECT_EQ(ui.beeps, 2);
}

// Compares the header's MontoCuentas with the KRVObra totals: 1000 + 200 - 300 - 100 - 0 = 800,
// and the 700 committed is not subtracted. As before, 800.01 passes and 800.02 fails.
TEST_F(PresupuestoOrdenTest, TheWorkAsAWholeAllowsItsAvailableAmountAndOneCent) {
    const struct {
        const char* montoCuentas;
        bool dentro;
    } cases[] = {{"800.01", true}, {"800.02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.montoCuentas);
        DbTest::TearDown();
        SetUp();
        obra("0001", "EDIFICACION");
        exec("UPDATE KRVObra SET Presupuesto = 1000, PresupuestoAgregado = 200, PorPagar = 300, Ejercido = 100, "
             "Potencial = 0, Comprometido = 700");
        orden(1, "0001", true, "Procesada");
        exec("UPDATE KRVOCC SET MontoCuentas = ?", {S(c.montoCuentas)});
        const ResultadoPresupuesto r = ValidaPresupuestoObraOC(*ctx, OC1);
        EXPECT_EQ(r.dentro, c.dentro);
        EXPECT_TRUE(r.valido);
        if (c.dentro) {
            EXPECT_TRUE(ui.messages.isEmpty());
            continue;
        }
        EXPECT_EQ(ui.messages, QStringList{S("Excede Presupuesto Global en Obra: 0001") + nl +
                                           S(" Disponible Actual Sin Comprometido: $800.00") + nl +
                                           S(" Monto de Obra a Ejercer: $800.02") + nl + S(" OC: CIA1-01-1")});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(auditoria(true).size(), 1);
    }
}

// The order points at work 0009, which was never created, so nothing can be checked: both flags
// are false and the message names the work.
TEST_F(PresupuestoOrdenTest, AnOrderOfAMissingWorkIsNotValid) {
    orden(1, "0009", true, "Procesada");
    const ResultadoPresupuesto r = ValidaPresupuestoObraOC(*ctx, OC1);
    EXPECT_FALSE(r.dentro);
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(ui.messages, QStringList{S("No Encontró Obra:0009")});
}

// AutorizaExceso first requires the given position, 53 here; without it the access message is
// shown and no question is asked. With the position the user is asked, and only a yes returns true
// and logs the authorization text as a non-error entry.
TEST_F(PresupuestoOrdenTest, GoingOverBudgetNeedsTheRightAndTheUsersWord) {
    const QString pregunta = S("¿ Desea Continuar con Cuentas que Exceden Presupuesto ?");
    const QString texto = S("Autorización para Continuar con Cuentas que Exceden Presupuesto en Ord.Compra: CIA1-01-1");
    grant(S("54"));
    EXPECT_FALSE(AutorizaExceso(*ctx, 53, pregunta, texto));
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 53 Restringido")});
    EXPECT_TRUE(ui.questions.isEmpty());
    grant(S("53"));
    ui.clear();
    // Queues the reply the test UI gives to the next question.
    ui.confirmAnswers = {false};
    EXPECT_FALSE(AutorizaExceso(*ctx, 53, pregunta, texto));
    EXPECT_EQ(ui.questions, QStringList{pregunta});
    EXPECT_FALSE(auditoria(false).contains(texto));
    ui.confirmAnswers = {true};
    EXPECT_TRUE(AutorizaExceso(*ctx, 53, pregunta, texto));
    EXPECT_TRUE(auditoria(false).contains(texto));
}

} // namespace
