/*
 * Exercises the reception budget checks. ValidaPresupuestoCuentas checks each sub-sub-account of
 * each work and, for contract-linked receptions, of the contract. ValidaPresupuestoObras checks
 * each work row against the work's totals, and ValidaPresupuestoContrato checks the contract as a
 * whole. ValidaPresupuestoRecepcion fails when the account or work part fails.
 * EvaluaPresupuestoRecepcion and AutorizaPresupuestoRecepcion ask for authorization of each excess
 * in the order sub-sub-accounts, works, contract. The helpers must run in order: base, then
 * cabecera for the header, then distribuye for the rows. Every check shows and logs one message
 * per problem and tolerates one cent over an available amount.
 */
#include "core/receptions/PresupuestoRecepcion.h"
#include "core/common/Formatos.h"
#include "tests/db/AcumuladosFixture.h"

using namespace krv3;

namespace {

// Codes of two leaves under account 100, used as distribution keys.
const QStringList H1 = {S("100"), S("01"), S("01")};
const QStringList H3 = {S("100"), S("02"), S("01")};
// Company CIA1, office 01, reception 1, matching the ' RecC: CIA1-01-1' ending of every message.
const ClaveRecepcion R1{S("CIA1"), S("01"), 1};

class PresupuestoRecepcionTest : public AcumuladosTest {
  protected:
    // Works 0001 and 0002 with ample budgets everywhere, and contract K1 of CIA1 covering the
    // leaves 100-01-01 and 100-02-01 of work 0001 and 100-01-01 of work 0002, also ample.
    void base() {
        for (const char* o : {"0001", "0002"}) {
            obra(o, "EDIFICACION", "100000");
            // Gives each work a large total so that only figures a test lowers can cause an
            // excess.
            exec("UPDATE KRVObra SET Presupuesto = 1000000 WHERE Obra = ?", {S(o)});
        }
        contrato("K1", "EDIFICACION");
        // Raises the contract total the same way, for the same reason.
        exec("UPDATE KRVContrato SET Monto = 1000000");
        // These are the contract's only three leaves, so any other leaf charged to a contract
        // reception is reported missing, e.g. 100-01-02 further below.
        hojaContrato("K1", "0001", H1, "100000");
        hojaContrato("K1", "0001", H3, "100000");
        hojaContrato("K1", "0002", H1, "100000");
    }
    // A pending reception, linked to works or to contract K1.
    void cabecera(bool conContrato) {
        // Reception 1 is unprocessed and pending; liga decides whether its rows are also held to
        // contract K1, and a works-linked header gets an empty contract.
        recepcion({.num = 1,
                   .procesada = false,
                   .estatus = "Pendiente",
                   .liga = conContrato ? "CONTRATO" : "OBRA",
                   .contrato = conContrato ? "K1" : ""});
    }
    // The reception's distribution as the record rules leave it: the rows charged to the header's
    // contract, one work row per work with the sum of its rows, and the header's MontoCuentas.
    void distribuye(const std::vector<RenglonRec>& rs) {
        // cabecera must have run first, since the rows copy the header's contract. Work rows and
        // MontoCuentas are sums over the rows just inserted, so rows of 400 and 400 on work 0001
        // give one work row of 800.
        renglonesRec(1, rs);
        exec("UPDATE KRVRecSubSubCuenta SET Contrato = (SELECT Contrato FROM KRVRecC WHERE NumRec = 1)");
        exec("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) SELECT Cia, Oficina, NumRec, Obra, "
             "SUM(Monto) FROM KRVRecSubSubCuenta WHERE NumRec = 1 GROUP BY Cia, Oficina, NumRec, Obra");
        exec("UPDATE KRVRecC SET MontoCuentas = (SELECT SUM(Monto) FROM KRVRecSubSubCuenta WHERE NumRec = 1)");
    }
    // Returns logged references with the given error flag in time order: failed checks log as
    // errors, granted authorizations as non-errors.
    QStringList auditoria(bool error) {
        QStringList out;
        QSqlQuery q = db().exec(S("SELECT Referencia FROM KRVUsuarioLog WHERE Error = ? ORDER BY FechaHora"),
                                {error ? 1 : 0});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Starts a looping case on a fresh database with the base works and contract.
    void nuevo() {
        DbTest::TearDown();
        SetUp();
        base();
    }
    // Separator between message parts: newline then carriage return.
    QString nl = S("\n\r");
};

// Work 0001's leaf 100-01-01 has 500 available: 1,000 + 0 - 300 - 200 - 0, and the 5,000 committed
// to it by orders does not count against a reception.
TEST_F(PresupuestoRecepcionTest, AWorkSubSubAccountAllowsItsAvailableAmountAndOneCent) {
    const struct {
        const char* monto;
        bool dentro;
    } cases[] = {{"500", true}, {"500.01", true}, {"500.02", false}, {"4000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monto);
        nuevo();
        // Only work 0001's leaf 100-01-01 is lowered; an excess keeps valido true, and the logged
        // error must equal the shown text.
        exec("UPDATE KRVObraSubSubCuenta SET Presupuesto = 1000, PresupuestoAgregado = 0, PorPagar = 300, "
             "Ejercido = 200, Potencial = 0, Comprometido = 5000 WHERE Obra = '0001' AND Cuenta = '100' AND "
             "SubCuenta = '01' AND SubSubCuenta = '01'");
        cabecera(false);
        distribuye({{"0001", H1, 1, c.monto}});
        const ResultadoPresupuesto r = ValidaPresupuestoCuentas(*ctx, R1);
        EXPECT_EQ(r.dentro, c.dentro);
        EXPECT_TRUE(r.valido);
        if (c.dentro) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
            EXPECT_EQ(ui.beeps, 0);
            EXPECT_TRUE(auditoria(true).isEmpty());
            continue;
        }
        const QString esperado = S("Excede Presupuesto en Obra: 0001") + nl + S(" Cuenta: 100-01-01") + nl +
                                 S(" Disponible Actual Sin Comprometido: $500.00") + nl +
                                 S(" Monto de SubSubCuenta a Ejercer: $") + Formato::importe(m(c.monto)) + nl +
                                 S(" RecC: CIA1-01-1");
        EXPECT_EQ(ui.messages, QStringList{esperado});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(auditoria(true), QStringList{esperado});
    }
}

// Contract K1's leaf 100-01-01 of work 0001 has 400 available: 500 + 100 - 200.
TEST_F(PresupuestoRecepcionTest, AContractSubSubAccountAllowsItsAvailableAmountAndOneCent) {
    const struct {
        const char* monto;
        bool dentro;
    } cases[] = {{"400.01", true}, {"400.02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monto);
        nuevo();
        // Only the contract leaf is lowered, so the single message expected on failure is the
        // contract's.
        exec("UPDATE KRVContratoSubSubCuenta SET Monto = 500, MontoAgregado = 100, Ejercido = 200 WHERE Obra = '0001' "
             "AND Cuenta = '100' AND SubCuenta = '01' AND SubSubCuenta = '01'");
        cabecera(true);
        distribuye({{"0001", H1, 1, c.monto}});
        const ResultadoPresupuesto r = ValidaPresupuestoCuentas(*ctx, R1);
        EXPECT_EQ(r.dentro, c.dentro);
        EXPECT_TRUE(r.valido);
        if (c.dentro) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
            continue;
        }
        const QString esperado = S("Excede Presupuesto en Contrato: K1") + nl + S(" Obra: 0001") + nl +
                                 S(" Cuenta: 100-01-01") + nl + S(" Disponible Actual: $400.00") + nl +
                                 S(" Monto de SubSubCuenta a Ejercer: $400.02") + nl + S(" RecC: CIA1-01-1");
        EXPECT_EQ(ui.messages, QStringList{esperado});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(auditoria(true), QStringList{esperado});
    }
}

// A reception linked to works is not held to a contract's distribution it does not use.
TEST_F(PresupuestoRecepcionTest, AReceptionLinkedToWorksIsNotCheckedAgainstAContract) {
    base();
    // The contract leaves are cut to 1 and one row goes to 200-01-01, which the contract lacks. A
    // works-linked reception still passes both the per-account and whole-contract checks with no
    // message.
    exec("UPDATE KRVContratoSubSubCuenta SET Monto = 1");
    cabecera(false);
    distribuye({{"0001", H1, 1, "900"}, {"0001", {S("200"), S("01"), S("01")}, 1, "900"}});
    const ResultadoPresupuesto r = ValidaPresupuestoCuentas(*ctx, R1);
    EXPECT_TRUE(r.dentro);
    EXPECT_TRUE(r.valido);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
    const ResultadoPresupuesto k = ValidaPresupuestoContrato(*ctx, R1);
    EXPECT_TRUE(k.dentro);
    EXPECT_TRUE(k.valido);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Two rows of one sub-sub-account of one work draw on the same budget: 500 and 400 fit each alone
// within 800, not together. The same codes in another work are that work's own budget.
TEST_F(PresupuestoRecepcionTest, RowsOfTheSameSubSubAccountAreCheckedTogether) {
    base();
    exec("UPDATE KRVObraSubSubCuenta SET Presupuesto = 800 WHERE Cuenta = '100' AND SubCuenta = '01' AND "
         "SubSubCuenta = '01'");
    cabecera(false);
    distribuye({{"0001", H1, 1, "500"}, {"0001", H1, 2, "400"}, {"0002", H1, 1, "500"}, {"0001", H3, 1, "999"}});
    const ResultadoPresupuesto r = ValidaPresupuestoCuentas(*ctx, R1);
    EXPECT_FALSE(r.dentro);
    EXPECT_TRUE(r.valido);
    EXPECT_EQ(ui.messages, QStringList{S("Excede Presupuesto en Obra: 0001") + nl + S(" Cuenta: 100-01-01") + nl +
                                       S(" Disponible Actual Sin Comprometido: $800.00") + nl +
                                       S(" Monto de SubSubCuenta a Ejercer: $900.00") + nl + S(" RecC: CIA1-01-1")});
    EXPECT_EQ(ui.beeps, 1);
    // The combined check reports the same excess as not within budget.
    EXPECT_EQ(ValidaPresupuestoRecepcion(*ctx, R1).dentro, false);
}

// The contract's leaf is also shared by the rows that charge it.
TEST_F(PresupuestoRecepcionTest, RowsOfTheSameContractSubSubAccountAreCheckedTogether) {
    base();
    // Only the contract leaf is lowered; the work leaves stay ample, so the one message is the
    // contract's, for 500 + 400 = 900.
    exec("UPDATE KRVContratoSubSubCuenta SET Monto = 800 WHERE Obra = '0001' AND Cuenta = '100' AND SubCuenta = '01' "
         "AND SubSubCuenta = '01'");
    cabecera(true);
    distribuye({{"0001", H1, 1, "500"}, {"0001", H1, 2, "400"}});
    const ResultadoPresupuesto r = ValidaPresupuestoCuentas(*ctx, R1);
    EXPECT_FALSE(r.dentro);
    EXPECT_TRUE(r.valido);
    EXPECT_EQ(ui.messages, QStringList{S("Excede Presupuesto en Contrato: K1") + nl + S(" Obra: 0001") + nl +
                                       S(" Cuenta: 100-01-01") + nl + S(" Disponible Actual: $800.00") + nl +
                                       S(" Monto de SubSubCuenta a Ejercer: $900.00") + nl + S(" RecC: CIA1-01-1")});
}

TEST_F(PresupuestoRecepcionTest, RowsMissingFromTheWorkOrTheContractAreNotValid) {
    base();
    cabecera(true);
    // 100-01-02 is in the work but not in the contract; 300-01-01 is in neither; every row is told.
    distribuye({{"0001", H1, 1, "10"}, {"0001", {S("100"), S("01"), S("02")}, 1, "10"},
                {"0001", {S("300"), S("01"), S("01")}, 1, "10"}});
    const ResultadoPresupuesto r = ValidaPresupuestoCuentas(*ctx, R1);
    EXPECT_FALSE(r.dentro);
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(ui.messages, (QStringList{S("No Encontró en Contrato:K1 de Obra: 0001 la Cuenta: 100-01-02"),
                                        S("No Encontró en Obra:0001 la Cuenta: 300-01-01"),
                                        S("No Encontró en Contrato:K1 de Obra: 0001 la Cuenta: 300-01-01")}));
    EXPECT_EQ(ui.beeps, 3);
    // Every shown message is also logged as an error, in the same order.
    EXPECT_EQ(auditoria(true), ui.messages);
}

// Runs each check through a function pointer on a header with no rows. Both report nothing to
// check, with both flags false, a beep, and the same text logged.
TEST_F(PresupuestoRecepcionTest, NothingToCheckIsNotValid) {
    const struct {
        const char* nombre;
        ResultadoPresupuesto (*check)(AppContext&, const ClaveRecepcion&);
        const char* mensaje;
    } cases[] = {
        {"cuentas", &ValidaPresupuestoCuentas, "No Existen Cuentas que Validar. Verificar..."},
        {"obras", &ValidaPresupuestoObras, "No Existen Obras que Validar. Verificar..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nombre);
        nuevo();
        cabecera(false);
        const ResultadoPresupuesto r = c.check(*ctx, R1);
        EXPECT_FALSE(r.dentro);
        EXPECT_FALSE(r.valido);
        EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(auditoria(true), QStringList{S(c.mensaje)});
    }
}

// A distribution whose sub-sub-accounts are all there but whose work rows are not cannot pass.
TEST_F(PresupuestoRecepcionTest, ADistributionWithoutWorkRowsIsNotValid) {
    base();
    cabecera(false);
    distribuye({{"0001", H1, 1, "100"}});
    // Deleting the derived work rows leaves the per-account check valid but makes the combined
    // check fail with the works' message, so accounts alone cannot pass a reception.
    exec("DELETE FROM KRVRecObra");
    EXPECT_TRUE(ValidaPresupuestoCuentas(*ctx, R1).valido);
    const ResultadoPresupuesto r = ValidaPresupuestoRecepcion(*ctx, R1);
    EXPECT_FALSE(r.valido);
    EXPECT_FALSE(r.dentro);
    EXPECT_EQ(ui.messages, QStringList{S("No Existen Obras que Validar. Verificar...")});
}

// Work 0001 as a whole has 800 available: 1,000 + 200 - 300 - 100 - 0 (700 committed not counted).
TEST_F(PresupuestoRecepcionTest, EachWorkAsAWholeAllowsItsAvailableAmountAndOneCent) {
    const struct {
        const char* monto;
        bool dentro;
    } cases[] = {{"800.01", true}, {"800.02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monto);
        nuevo();
        exec("UPDATE KRVObra SET Presupuesto = 1000, PresupuestoAgregado = 200, PorPagar = 300, Ejercido = 100, "
             "Potencial = 0, Comprometido = 700 WHERE Obra = '0001'");
        cabecera(false);
        // The work row carries the sum of its rows; work 0002 is well within its own budget.
        distribuye({{"0001", H1, 1, "400"}, {"0001", H3, 1, "400"}, {"0002", H1, 1, "5000"}});
        // Overwrites work 0001's row with the case amount; the check compares KRVRecObra.Monto,
        // not the 800 summed from its rows.
        exec("UPDATE KRVRecObra SET Monto = ? WHERE Obra = '0001'", {S(c.monto)});
        const ResultadoPresupuesto r = ValidaPresupuestoObras(*ctx, R1);
        EXPECT_EQ(r.dentro, c.dentro);
        EXPECT_TRUE(r.valido);
        if (c.dentro) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
            continue;
        }
        const QString esperado = S("Excede Presupuesto Global en Obra: 0001") + nl +
                                 S(" Disponible Actual Sin Comprometido: $800.00") + nl +
                                 S(" Monto de Obra a Ejercer: $800.02") + nl + S(" RecC: CIA1-01-1");
        EXPECT_EQ(ui.messages, QStringList{esperado});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(auditoria(true), QStringList{esperado});
    }
}

TEST_F(PresupuestoRecepcionTest, AWorkRowOfAMissingWorkIsNotValid) {
    base();
    cabecera(false);
    distribuye({{"0001", H1, 1, "100"}});
    // Adds a row for work 0009, which base never creates, beside the real one; only that row is
    // reported.
    exec("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) VALUES ('CIA1', '01', 1, '0009', 5)");
    const ResultadoPresupuesto r = ValidaPresupuestoObras(*ctx, R1);
    EXPECT_FALSE(r.dentro);
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(ui.messages, QStringList{S("No Encontró la Obra:0009")});
    EXPECT_EQ(ui.beeps, 1);
}

// Contract K1 has 800 available: 1,000 + 200 - 400 paid; the reception's MontoCuentas is compared.
TEST_F(PresupuestoRecepcionTest, TheContractAsAWholeAllowsItsAvailableAmountAndOneCent) {
    const struct {
        const char* montoCuentas;
        bool dentro;
    } cases[] = {{"800.01", true}, {"800.02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.montoCuentas);
        nuevo();
        exec("UPDATE KRVContrato SET Monto = 1000, MontoAgregado = 200, Pagado = 400");
        cabecera(true);
        distribuye({{"0001", H1, 1, "400"}, {"0002", H1, 1, "400"}});
        // Replaces the header's MontoCuentas with the case amount; the 800 of distributed rows is
        // not what the check compares.
        exec("UPDATE KRVRecC SET MontoCuentas = ?", {S(c.montoCuentas)});
        const ResultadoPresupuesto r = ValidaPresupuestoContrato(*ctx, R1);
        EXPECT_EQ(r.dentro, c.dentro);
        EXPECT_TRUE(r.valido);
        if (c.dentro) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
            continue;
        }
        const QString esperado = S("Excede Presupuesto Global en Contrato: K1") + nl +
                                 S(" Disponible Actual Sin Comprometido: $800.00") + nl +
                                 S(" Monto de Contrato a Ejercer: $800.02") + nl + S(" RecC: CIA1-01-1");
        EXPECT_EQ(ui.messages, QStringList{esperado});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(auditoria(true), QStringList{esperado});
    }
}

// The contract is looked for within the reception's company: K1 of another company is not it.
TEST_F(PresupuestoRecepcionTest, AMissingContractIsNotValid) {
    base();
    exec("UPDATE KRVContrato SET Cia = 'CIA2'");
    // Moving the leaves too makes the per-account lookup fail on company, as the second half of
    // the test shows.
    exec("UPDATE KRVContratoSubSubCuenta SET Cia = 'CIA2'");
    cabecera(true);
    distribuye({{"0001", H1, 1, "100"}});
    const ResultadoPresupuesto k = ValidaPresupuestoContrato(*ctx, R1);
    EXPECT_FALSE(k.dentro);
    EXPECT_FALSE(k.valido);
    EXPECT_EQ(ui.messages, QStringList{S("No Encontró el Contrato:K1")});
    // Clears between the two checks so each one's messages are compared alone.
    ui.clear();
    const ResultadoPresupuesto c = ValidaPresupuestoCuentas(*ctx, R1);
    EXPECT_FALSE(c.valido);
    EXPECT_EQ(ui.messages, QStringList{S("No Encontró en Contrato:K1 de Obra: 0001 la Cuenta: 100-01-01")});
}

// A failing statement is shown and what could not be checked is not taken as within budget.
TEST_F(PresupuestoRecepcionTest, ADatabaseErrorIsNeitherWithinBudgetNorValid) {
    base();
    cabecera(false);
    distribuye({{"0001", H1, 1, "100"}});
    // Renaming the works table makes the check's query fail: exactly one message and one beep, and
    // both flags false instead of a default of within budget.
    exec("ALTER TABLE KRVObra RENAME TO KRVObraAparte");
    const ResultadoPresupuesto r = ValidaPresupuestoObras(*ctx, R1);
    EXPECT_FALSE(r.dentro);
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(PresupuestoRecepcionTest, AReceptionWithinEveryBudgetIsAuthorizedWithoutAsking) {
    base();
    cabecera(true);
    distribuye({{"0001", H1, 1, "100"}, {"0002", H1, 1, "100"}});
    // With every budget ample, evaluation returns Autorizada, and authorization passes with no
    // messages, no questions and no authorization entry logged.
    EXPECT_EQ(EvaluaPresupuestoRecepcion(*ctx, R1), AutorizacionPresupuesto::Autorizada);
    EXPECT_TRUE(AutorizaPresupuestoRecepcion(*ctx, R1));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_TRUE(auditoria(false).isEmpty());
}

// Each excess asks the user who holds its own position; a refusal stops before the later checks.
TEST_F(PresupuestoRecepcionTest, GoingOverBudgetNeedsTheRightAndTheUsersWord) {
    const QString pCuentas = S("¿ Desea Continuar con Cuentas que Exceden Presupuesto ?");
    const QString pObras = S("¿ Desea Continuar con Obras que Exceden Presupuesto ?");
    const QString pContrato = S("¿ Desea Continuar con Contrato que Excede Presupuesto ?");
    const QString aCuentas = S("Autorización para Continuar con Cuentas que Exceden Presupuesto en Recepción: CIA1-01-1");
    const QString aObras = S("Autorización para Continuar con Obras que Exceden Presupuesto en Recepción: CIA1-01-1");
    const QString aContrato = S("Autorización para Continuar con Contrato que Excede Presupuesto en Recepción: CIA1-01-1");
    // Each case overspends exactly one level by charging 600 against a budget lowered to 500.
    // Sub-sub-accounts need position 53, works 54 and the contract 70, as the access messages
    // show. Without the needed position the result is Rechazada and no question is asked; with it
    // the answer decides, and only a yes logs the authorization text.
    enum Exceso { Cuentas, Obras, Contrato };
    const struct {
        const char* nombre;
        Exceso exceso;
        const char* posiciones;
        std::deque<bool> respuestas;
        AutorizacionPresupuesto esperado;
        QStringList preguntas;
        QStringList autorizaciones;
        QString restringido; // the access message, when refused for want of the right
    } cases[] = {
        {"cuentas sin derecho", Cuentas, "54,70", {}, AutorizacionPresupuesto::Rechazada, {}, {},
         S("Nivel de Acceso 53 Restringido")},
        {"cuentas, no", Cuentas, "53", {false}, AutorizacionPresupuesto::Rechazada, {pCuentas}, {}, {}},
        {"cuentas, sí", Cuentas, "53", {true}, AutorizacionPresupuesto::Autorizada, {pCuentas}, {aCuentas}, {}},
        {"obras sin derecho", Obras, "53,70", {}, AutorizacionPresupuesto::Rechazada, {}, {},
         S("Nivel de Acceso 54 Restringido")},
        {"obras, no", Obras, "54", {false}, AutorizacionPresupuesto::Rechazada, {pObras}, {}, {}},
        {"obras, sí", Obras, "54", {true}, AutorizacionPresupuesto::Autorizada, {pObras}, {aObras}, {}},
        {"contrato sin derecho", Contrato, "53,54", {}, AutorizacionPresupuesto::Rechazada, {}, {},
         S("Nivel de Acceso 70 Restringido")},
        {"contrato, no", Contrato, "70", {false}, AutorizacionPresupuesto::Rechazada, {pContrato}, {}, {}},
        {"contrato, sí", Contrato, "70", {true}, AutorizacionPresupuesto::Autorizada, {pContrato}, {aContrato}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nombre);
        nuevo();
        cabecera(true);
        distribuye({{"0001", H1, 1, "600"}});
        // Each update lowers one level only; the other levels keep base's ample amounts, so
        // exactly one check exceeds.
        if (c.exceso == Cuentas) exec("UPDATE KRVObraSubSubCuenta SET Presupuesto = 500");
        if (c.exceso == Obras) exec("UPDATE KRVObra SET Presupuesto = 500");
        if (c.exceso == Contrato) exec("UPDATE KRVContrato SET Monto = 500");
        grant(S(c.posiciones));
        ui.clear();
        ui.confirmAnswers = c.respuestas;
        EXPECT_EQ(EvaluaPresupuestoRecepcion(*ctx, R1), c.esperado);
        EXPECT_EQ(ui.questions, c.preguntas);
        EXPECT_EQ(auditoria(false), c.autorizaciones);
        // The check's own message comes first; the access message follows it when refused.
        ASSERT_FALSE(ui.messages.isEmpty());
        EXPECT_TRUE(ui.messages[0].startsWith(S("Excede Presupuesto"))) << ui.messages[0].toStdString();
        EXPECT_EQ(ui.messages.size(), c.restringido.isEmpty() ? 1 : 2) << ui.messages.join(S("|")).toStdString();
        if (!c.restringido.isEmpty()) {
            EXPECT_EQ(ui.messages.value(1), c.restringido);
        }
    }
}

// A refused excess ends the checks: the later ones are neither run nor asked.
TEST_F(PresupuestoRecepcionTest, ARefusedExcessStopsTheLaterChecks) {
    // All three levels exceed and all positions are held. The answers yes then no authorize the
    // sub-sub-accounts and refuse the works, so the contract check never runs and only two
    // questions and two excess messages appear.
    base();
    cabecera(true);
    distribuye({{"0001", H1, 1, "600"}});
    exec("UPDATE KRVObraSubSubCuenta SET Presupuesto = 500");
    exec("UPDATE KRVObra SET Presupuesto = 500");
    exec("UPDATE KRVContrato SET Monto = 500");
    grant(S("53,54,70"));
    ui.confirmAnswers = {true, false};
    EXPECT_FALSE(AutorizaPresupuestoRecepcion(*ctx, R1));
    EXPECT_EQ(ui.questions, (QStringList{S("¿ Desea Continuar con Cuentas que Exceden Presupuesto ?"),
                                         S("¿ Desea Continuar con Obras que Exceden Presupuesto ?")}));
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_FALSE(ui.messages.join(S("|")).contains(S("Contrato:")));
}

// Something missing is not made good by authorizing the excess it also causes.
TEST_F(PresupuestoRecepcionTest, AnIncompleteDistributionIsNotAuthorized) {
    base();
    cabecera(true);
    // 100-01-02 is in the work but not in contract K1, so the result is Incompleta even with every
    // right held and a yes queued. The only message is the missing-account one.
    distribuye({{"0001", {S("100"), S("01"), S("02")}, 1, "100"}});
    grant(S("53,54,70"));
    ui.confirmAnswers = {true};
    EXPECT_EQ(EvaluaPresupuestoRecepcion(*ctx, R1), AutorizacionPresupuesto::Incompleta);
    EXPECT_EQ(ui.messages, QStringList{S("No Encontró en Contrato:K1 de Obra: 0001 la Cuenta: 100-01-02")});
    ui.clear();
    // Authorization of the same reception is refused as well.
    ui.confirmAnswers = {true};
    EXPECT_FALSE(AutorizaPresupuestoRecepcion(*ctx, R1));
}

} // namespace
