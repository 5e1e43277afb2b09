/*
 * Tests two read-only contract windows: the available-budget window for a work node at each level,
 * and the contract analysis window, opened directly and from a reception editor. SetUp takes the
 * first contract sub-sub-account in key order and keeps its contract key and node codes. Each test
 * then overwrites amounts in the work or contract tables, builds the window and compares the text
 * of fields found by their caption. Amounts are shown with thousands separators and two decimals,
 * percentages with one decimal.
 */
#include "tests/gui/GuiFixture.h"

#include "core/common/Formatos.h"
#include "ui/contracts/TfmContratoSaldo.h"
#include "ui/contracts/TfmRecCC.h"
#include "ui/receptions/TfmRecCDet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ContratoConsultasTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // When the base fixture has skipped the test, no query runs and the key stays empty.
        if (IsSkipped()) return;
        // A sub-sub-account of a contract, with its work and codes.
        QSqlQuery q = db().exec(S("SELECT Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta FROM "
                                  "KRVContratoSubSubCuenta ORDER BY Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, "
                                  "SubSubCuenta"));
        // The seeded data must hold at least one contract sub-sub-account. Ordering by the full
        // key makes every run pick the same one.
        ASSERT_TRUE(q.next());
        clave = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        nodo.obra = q.value(3).toString();
        nodo.cuenta = q.value(4).toString();
        nodo.subCuenta = q.value(5).toString();
        nodo.subSubCuenta = q.value(6).toString();
    }
    // The order matches the "Cia = ? AND Oficina = ? AND Contrato = ?" clauses used against the
    // contract tables.
    Binds claveBinds() const { return {clave.Cia, clave.Oficina, clave.Contrato}; }
    // A caption that finds no field yields a marker text, so the assertion fails as a mismatch
    // instead of dereferencing null.
    QString texto(QLineEdit* e) { return e ? e->text() : S("<sin campo>"); }

    ClaveContrato clave;
    NodoSaldoContrato nodo;
};

TEST_F(ContratoConsultasTest, TheBalanceWindowShowsTheNodeDownToItsLevelAndItsIndicator) {
    // The amounts are chosen to test rounding. A budget of 100 plus 0.005 less 50, 25 and 25.01
    // leaves -0.005. It is shown as -0.01 and the total as 100.01, while the computed balance
    // keeps the exact value.
    db().execute(S("UPDATE KRVObraSubSubCuenta SET Presupuesto = 100, PresupuestoAgregado = 0.005, Comprometido = 50, "
                   "PorPagar = 25, Ejercido = 25.01, Potencial = 0 WHERE Oficina = ? AND Obra = ? AND Cuenta = ? AND "
                   "SubCuenta = ? AND SubSubCuenta = ?"),
                 {clave.Oficina, nodo.obra, nodo.cuenta, nodo.subCuenta, nodo.subSubCuenta});
    // The level is set before construction; each window reads the node as it is when built.
    nodo.nivel = NodoSaldoContrato::SubSubCuenta;
    {
        TfmContratoSaldo w(*ctx, clave, nodo);
        EXPECT_EQ(w.windowTitle(), S("Consulta de Presupuesto Disponible de Obra"));
        EXPECT_EQ(texto(w.campo(S("Contrato"))), clave.Contrato);
        EXPECT_EQ(texto(w.campo(S("SubSubCta."))), nodo.subSubCuenta);
        EXPECT_EQ(texto(w.campo(S("Presupuesto"))), S("100.00"));
        EXPECT_EQ(texto(w.campo(S("= Presupuesto Total"))), S("100.01"));
        EXPECT_EQ(texto(w.campo(S("= Disponible"))), S("-0.01"));
        EXPECT_EQ(texto(w.campo(S("= Disponible Pot."))), S("-0.01"));
        // Fifty units equal -0.005, so Money holds four decimals: one unit is 0.0001.
        EXPECT_EQ(w.saldo().presupuestoRestante, Money::fromUnits(-50)); // -0.005
        EXPECT_TRUE(w.indicadorVerde());
        for (const char* c : {"Cuenta", "SubCta.", "SubSubCta.", "Nombre de la SubSubCuenta"})
            EXPECT_FALSE(w.campo(S(c))->isHidden()) << c;
    }
    // Only Potencial changes. It is then shown as 1.00 and the indicator is expected to turn off,
    // unlike the run above with Potencial 0.
    db().execute(S("UPDATE KRVObraSubSubCuenta SET Potencial = 1 WHERE Oficina = ? AND Obra = ? AND Cuenta = ? AND "
                   "SubCuenta = ? AND SubSubCuenta = ?"),
                 {clave.Oficina, nodo.obra, nodo.cuenta, nodo.subCuenta, nodo.subSubCuenta});
    {
        TfmContratoSaldo w(*ctx, clave, nodo);
        EXPECT_EQ(texto(w.campo(S("- Potencial"))), S("1.00"));
        EXPECT_FALSE(w.indicadorVerde());
    }

    // Each level hides the codes below it; a work hides all three.
    const struct {
        int nivel;
        bool cuenta, subCuenta, subSubCuenta;
    } casos[] = {{NodoSaldoContrato::Cuenta, true, false, false},
                 {NodoSaldoContrato::SubCuenta, true, true, false},
                 {NodoSaldoContrato::Obra, false, false, false}};
    // Each case rebuilds the window at another level. The sub-sub-account level is covered above,
    // so the table chosen below is never the sub-sub-account one.
    for (const auto& c : casos) {
        nodo.nivel = c.nivel;
        TfmContratoSaldo w(*ctx, clave, nodo);
        EXPECT_TRUE(w.saldo().encontrado) << c.nivel;
        EXPECT_EQ(!w.campo(S("Cuenta"))->isHidden(), c.cuenta) << c.nivel;
        EXPECT_EQ(!w.campo(S("Nombre de la Cuenta"))->isHidden(), c.cuenta) << c.nivel;
        EXPECT_EQ(!w.campo(S("SubCta."))->isHidden(), c.subCuenta) << c.nivel;
        EXPECT_EQ(!w.campo(S("SubSubCta."))->isHidden(), c.subSubCuenta) << c.nivel;
        EXPECT_EQ(!w.campo(S("Nombre de la SubSubCuenta"))->isHidden(), c.subSubCuenta) << c.nivel;
        EXPECT_FALSE(w.campo(S("Obra"))->isHidden()) << c.nivel;
        // The amounts are the node's own row.
        const char* tabla = c.nivel == NodoSaldoContrato::Obra       ? "KRVObra"
                            : c.nivel == NodoSaldoContrato::Cuenta    ? "KRVObraCuenta"
                                                                      : "KRVObraSubCuenta";
        // The filter matches the node's level: a work uses office and work only, an account adds
        // Cuenta, and a sub-account adds SubCuenta too.
        QString where = S("Oficina = ? AND Obra = ?");
        Binds b = {clave.Oficina, nodo.obra};
        if (c.nivel != NodoSaldoContrato::Obra) {
            where += S(" AND Cuenta = ?");
            b << nodo.cuenta;
        }
        if (c.nivel == NodoSaldoContrato::SubCuenta) {
            where += S(" AND SubCuenta = ?");
            b << nodo.subCuenta;
        }
        const Money presupuesto =
            Money::fromVariant(db().scalar(S("SELECT Presupuesto FROM %1 WHERE %2").arg(S(tabla), where), b));
        // The expected text is built with the same formatter at two decimals, so it tracks
        // whatever budget the seed holds.
        EXPECT_EQ(texto(w.campo(S("Presupuesto"))), Formato::importe(presupuesto, 2)) << c.nivel;
    }
}

// The contract's analysis, and the reception editor's "Disponible de Contrato" opening it: the
// available amount takes off what is committed as well as what was exercised.
TEST_F(ContratoConsultasTest, TheContractAnalysisShowsTheAmountsAsTheContractComputesThem) {
    // The revised amount 105,000 is the base for every percentage. For example, 30,000 exercised
    // of 105,000 is 28.57, shown as 28.6 %, and 74,000 of 105,000 is 70.48, shown as 70.5 %.
    // Dollars: 1,000 plus 200 is 1,200, less 300 leaves 900, which is 25.0 % exercised and 75.0 %
    // remaining. EstatusPresupuesto = 1 is expected to check "Estatus vs Presupuesto".
    db().execute(S("UPDATE KRVContrato SET Monto = 100000, MontoAgregado = 5000, MontoRevisado = 105000, Comprometido "
                   "= 20000, Pagado = 30000, RetencionIVA = 600, RetencionISR = 400, RetencionFG = 1500, AmortizadoFG "
                   "= 2500, MontoDolares = 1000, MontoDolaresAgregado = 200, MontoDolaresEjercido = 300, "
                   "EstatusPresupuesto = 1 WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                 claveBinds());
    const struct {
        const char* titulo;
        const char* valor;
    } esperados[] = {{"Contrato", nullptr},
                     {"Monto Contrato", "100,000.00"},
                     {"+ - Ord.Cambio", "5,000.00"},
                     {"= Monto Revisado", "105,000.00"},
                     {"- Ejercido", "30,000.00"},
                     {"= Disponible", "55,000.00"},
                     {"- Comprometido", "19,000.00"},
                     {"Retención F.G.", "1,500.00"},
                     {"Amortizado F.G.", "2,500.00"},
                     {"Retención I.S.R.", "400.00"},
                     {"Retención I.V.A.", "600.00"},
                     {"- Ejercido S/Ret", "31,000.00"},
                     {"= Disponible S/Ret", "74,000.00"},
                     {"Monto Dólares", "1,000.00"},
                     {"= Monto Dólares Revisado", "1,200.00"},
                     {"- Ejercido Dólares", "300.00"},
                     {"= Restante Dólares", "900.00"},
                     {"% Ejercido", "28.6 %"},
                     {"% Disponible", "52.4 %"},
                     {"% Ejercido S/Ret", "29.5 %"},
                     {"% Disponible S/Ret", "70.5 %"},
                     {"% Dólares Ejercido", "25.0 %"},
                     {"% Dólares Restante", "75.0 %"}};
    // One check shared by the directly built window and the one opened from the reception editor,
    // so both must show identical values. A null expected value stands for the contract's own key.
    const auto revisa = [&](TfmRecCC& d) {
        EXPECT_EQ(d.windowTitle(), S("Análisis de Contrato"));
        for (const auto& e : esperados)
            EXPECT_EQ(texto(d.campo(S(e.titulo))), e.valor ? S(e.valor) : clave.Contrato) << e.titulo;
        EXPECT_TRUE(d.marca(S("Estatus vs Presupuesto"))->isChecked());
        EXPECT_TRUE(d.marca(S("Estatus Disponible"))->isChecked());
    };
    {
        TfmRecCC d(*ctx, clave);
        // The contract must be found before its fields are read; otherwise every comparison would
        // be against empty text.
        ASSERT_TRUE(d.encontrado());
        revisa(d);
    }

    // From a reception of the contract.
    QSqlQuery r = db().exec(S("SELECT NumRec FROM KRVRecC WHERE Cia = ? AND Oficina = ? ORDER BY NumRec"),
                            {clave.Cia, clave.Oficina});
    // A reception of the same company and office must exist; the lowest number is taken.
    ASSERT_TRUE(r.next());
    const ClaveRecepcion rec{clave.Cia, clave.Oficina, r.value(0).toInt()};
    // Releases the open result set before the same table is updated.
    r.finish();
    // Ties the reception to the contract, so the editor's available-amount action has a contract
    // to open.
    db().execute(S("UPDATE KRVRecC SET Contrato = ? WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                 {clave.Contrato, rec.Cia, rec.Oficina, rec.NumRec});
    TfmRecCDet editor(*ctx, nullptr);
    ASSERT_TRUE(editor.muestra({clave.Cia, clave.Oficina, rec.NumRec}));
    int abiertos = 0;
    // Replaces running the dialog. It checks that the dialog is the contract analysis, counts it,
    // applies the shared checks and returns false.
    editor.setEjecutaDialogo([&](QDialog& dlg) {
        auto* d = qobject_cast<TfmRecCC*>(&dlg);
        EXPECT_NE(d, nullptr);
        if (d) {
            ++abiertos;
            revisa(*d);
        }
        return false;
    });
    ui.clear();
    editor.disponibleContrato();
    // Exactly one dialog opened, with no message to the user.
    EXPECT_EQ(abiertos, 1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();

    // A reception without a contract says so and opens nothing.
    db().execute(S("UPDATE KRVRecC SET Contrato = NULL WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                 {clave.Cia, clave.Oficina, rec.NumRec});
    // The reception is shown again so the editor rereads it without a contract.
    ASSERT_TRUE(editor.muestra({clave.Cia, clave.Oficina, rec.NumRec}));
    editor.disponibleContrato();
    // The count is unchanged, so no dialog was opened, and the only message says the reception has
    // no contract.
    EXPECT_EQ(abiertos, 1);
    EXPECT_EQ(ui.messages, QStringList{S("No Existe Contrato Asignado. Verificar...")});
}

} // namespace
