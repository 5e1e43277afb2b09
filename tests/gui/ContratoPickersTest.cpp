/*
 * Drives the contract and account pickers against a small set of seeded rows. SetUp empties the
 * contract tables, inserts three contracts (one closed, one with no work), a work under two of
 * them and two accounts under the open one. The first test checks that the open-status list hides
 * the closed contract. It also checks that choosing a contract with no work is refused with a
 * message and a beep, and that a contract with a work is accepted. The second test checks that a
 * typed account code is widened to the configured digits before the grid is narrowed.
 */
#include "tests/gui/GuiFixture.h"
#include "ui/common/ListGrid.h"
#include "ui/contracts/TfmSelecContrato.h"

#include <QLineEdit>
#include <QPushButton>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ContratoPickersTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        // Tables are emptied from the deepest sub-account level up to KRVContrato, so every run
        // starts from only the rows inserted below.
        for (const char* t : {"KRVContratoSubSubCuentaA", "KRVContratoSubSubCuenta", "KRVContratoSubCuenta",
                              "KRVContratoCuenta", "KRVContratoObra", "KRVContrato"})
            db().execute(S("DELETE FROM %1").arg(S(t)));
        // Three contracts for company AB0001, office 01. Only C-CERRADO gets status CERRADO;
        // C-ABIERTO and C-SIN-OBRAS get ABIERTO.
        for (const char* c : {"C-ABIERTO", "C-SIN-OBRAS", "C-CERRADO"})
            db().execute(
                S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Estatus, Nombre) VALUES ('AB0001', "
                  "'01', ?, ?, 'CONTRATO')"),
                {S(c), S(c) == S("C-CERRADO") ? S("CERRADO") : S("ABIERTO")});
        // C-SIN-OBRAS deliberately gets no work row; the first test uses it to reach the refusal
        // path.
        for (const char* c : {"C-ABIERTO", "C-CERRADO"})
            db().execute(S("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES "
                           "('AB0001', '01', ?, '0001', 'TORRE')"),
                         {S(c)});
        // Six digits of account width. A typed 5 is looked up as 000005, which matches the first
        // account inserted next but not 000050.
        ctx->parametros.SICDigitosCuenta = 6;
        db().execute(
            S("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES "
              "('AB0001', '01', 'C-ABIERTO', '0001', '000005', 'CINCO'), ('AB0001', '01', 'C-ABIERTO', "
              "'0001', '000050', 'CINCUENTA')"));
    }
};

TEST_F(ContratoPickersTest, TheContractPickerNeedsAContractWithAWork) {
    TfmSelecContrato p(*ctx, nullptr);
    p.setCia(S("AB0001"));
    p.setEstatus(S("ABIERTO"));
    p.buildList();
    // Oficina is never set in this test, so the title shows it empty, which leaves two spaces
    // before Estatus.
    EXPECT_EQ(p.windowTitle(), S("Selecciona Contrato. Cía: AB0001 Oficina:  Estatus: ABIERTO"));
    // With status ABIERTO, only C-ABIERTO and C-SIN-OBRAS qualify, giving two rows.
    ASSERT_EQ(p.grid()->rowCount(), 2); // no CERRADO contract
    for (int r = 0; r < 2; ++r) {
        p.grid()->setCurrentRow(r);
        EXPECT_NE(p.valor(S("Estatus")).toString(), S("CERRADO"));
    }
    ASSERT_TRUE(p.grid()->locate(S("Contrato"), S("C-SIN-OBRAS")));
    EXPECT_EQ(p.obras()->rowCount(), 0);
    // Clears recorded messages and beeps, so the checks below count only what the refused
    // selection produced.
    ui.clear();
    p.findChild<QPushButton*>(S("bbSelecciona"))->click();
    EXPECT_EQ(p.result(), int(QDialog::Rejected));
    EXPECT_EQ(ui.messages, QStringList{S("No Existe Contrato u Obra Seleccionada. Revisar...")});
    EXPECT_EQ(ui.beeps, 1);

    // Locating the contract that has a work refreshes the works grid to its single TORRE row; the
    // same button then accepts.
    ASSERT_TRUE(p.grid()->locate(S("Contrato"), S("C-ABIERTO")));
    ASSERT_EQ(p.obras()->rowCount(), 1);
    EXPECT_EQ(p.obra(S("ObraNombre")).toString(), S("TORRE"));
    p.findChild<QPushButton*>(S("bbSelecciona"))->click();
    EXPECT_EQ(p.result(), int(QDialog::Accepted));
    EXPECT_EQ(p.valor(S("Contrato")).toString(), S("C-ABIERTO"));
}

TEST_F(ContratoPickersTest, TheAccountPickerLooksForTheCodePaddedToItsWidth) {
    TfmSelecContratoCta p(*ctx, nullptr);
    p.setCia(S("AB0001"));
    p.setOficina(S("01"));
    p.setContrato(S("C-ABIERTO"));
    p.setObra(S("0001"));
    p.buildList();
    EXPECT_EQ(p.grid()->rowCount(), 2);
    // Typing the single digit narrows the grid to one row, with no extra key needed to trigger the
    // filter.
    QTest::keyClicks(p.codigo(), S("5"));
    ASSERT_EQ(p.grid()->rowCount(), 1);
    EXPECT_EQ(p.valor(S("Cuenta")).toString(), S("000005"));
    EXPECT_EQ(p.windowTitle(),
              S("Selecciona Cuenta Contable. Cía: AB0001 Oficina: 01 Contrato: C-ABIERTO Obra: 0001"));
}

} // namespace
