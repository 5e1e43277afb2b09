/*
 * Tests the work editor's two recompute actions against work 7001, which is seeded with stale
 * stored amounts. The seeded rows are one processed order of 300 on account 001 and two
 * receptions: one fully paid for 120 and one unpaid for 50. The stored committed amount is 7 on
 * both the work and the account. The first test declines and then accepts the committed recompute,
 * then runs the exercised one, and checks both the KRVObraCuenta row and the first grid of the
 * editor. The second test checks that position 45 is required and that a user who is not an
 * administrator never sees either action.
 */
#include "tests/gui/GuiFixture.h"
#include "tests/support/MoneyLiteral.h"
#include "ui/common/DatasetGrid.h"
#include "ui/works/TfmObraD.h"

#include <QAction>
#include <QMenu>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The work editor's re-runs of the committed and exercised amounts, over a work whose orders
// and receptions are stored as plain rows and whose amounts were never refreshed.
class RecalculoObraTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        // The actions are visible only for this user type; the second test switches to OPERADOR
        // and they disappear.
        ctx->usuario.Tipo = S("ADMINISTRADOR");
        // A committed amount of 7 that no order accounts for, so any recompute shows up as a
        // change to 300.
        exec("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, TipoObra, Comprometido) VALUES ('01', "
             "'7001', 'TORRE', 'ACTIVA', 0, 'EDIFICACION', 7)");
        exec("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Comprometido) VALUES ('01', '7001', '001', "
             "'CUENTA', 7)");
        exec("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre) VALUES ('01', '7001', '001', "
             "'01', 'SUB')");
        exec("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre) VALUES ('01', "
             "'7001', '001', '01', '01', 'HOJA')");
        // The order is stored already processed, with 300 on account 001 and on its only
        // sub-sub-account, so the recompute has exactly one source for the committed amount.
        exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Obra, Procesada, Estatus, Liga, TipoObra) VALUES ('CIA9', '01', "
             "9001, '7001', 1, 'Procesada', 'OBRA', 'EDIFICACION')");
        exec("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Monto, Obra) VALUES ('CIA9', '01', 9001, '001', "
             "300, '7001')");
        exec("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, Monto, Obra) "
             "VALUES ('CIA9', '01', 9001, '001', '01', '01', 1, 300, '7001')");
        // Two receptions with the same shape but different statuses: the fully paid 120 is
        // expected in Ejercido and the unpaid 50 in PorPagar, and nothing goes to the committed
        // amount.
        for (const auto& [num, estatus, importe] :
             {std::tuple{9001, "Tot.Pagada", 120}, std::tuple{9002, "No Pagada", 50}}) {
            exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, Procesada, Estatus, Liga, Moneda, Total, Paridad) VALUES "
                 "('CIA9', '01', ?, 1, ?, 'OBRA', 'PESOS', ?, 1)",
                 {num, S(estatus), importe});
            exec("INSERT INTO KRVRecCuenta (Cia, Oficina, NumRec, Obra, Cuenta, Monto) VALUES ('CIA9', '01', ?, '7001', "
                 "'001', ?)",
                 {num, importe});
            exec("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, Num, "
                 "Monto) VALUES ('CIA9', '01', ?, '7001', '001', '01', '01', 1, ?)",
                 {num, importe});
        }
    }
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }
    // Finds the column whose field name matches by scanning the model's column list, then reads
    // row 0 in edit role. If no column matches, it records a non-fatal failure and returns a
    // default Money, so the comparison that follows fails as well.
    static Money celda(DatasetGrid* g, const char* campo) {
        DatasetTableModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columnas()[size_t(c)].campo == S(campo))
                return Money::fromVariant(m->data(m->index(0, c), Qt::EditRole));
        ADD_FAILURE() << "no column " << campo;
        return {};
    }
    // The column name is spliced into the SQL with arg(), so only literal column names should be
    // passed. The query reads the account row of work 7001, which is the only one seeded.
    Money guardado(const char* columna) {
        return Money::fromVariant(db().scalar(S("SELECT %1 FROM KRVObraCuenta WHERE Obra = '7001'").arg(S(columna))));
    }
};

TEST_F(RecalculoObraTest, TheEditorRecalculatesAndShowsTheCommittedAndExercisedAmounts) {
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("7001")));
    QAction* comprometido = d.findChild<QAction*>(S("miReCalcularComprometido"));
    QAction* ejercido = d.findChild<QAction*>(S("miReCalcularEjercido"));
    ASSERT_TRUE(comprometido && ejercido);
    EXPECT_TRUE(comprometido->isVisible());
    // The grid first shows the stale stored 7, which proves the editor read the row as stored and
    // did not recompute on opening.
    EXPECT_EQ(celda(d.grid(0), "Comprometido"), m("7"));

    // Cancelled: nothing runs.
    ui.confirmAnswers = {false};
    comprometido->trigger();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Re-Calcular Monto Comprometido de Obra ?")});
    EXPECT_EQ(guardado("Comprometido"), m("7"));

    // After clear() the next question is answered yes, as the stored 300 that follows shows.
    ui.clear();
    comprometido->trigger();
    EXPECT_EQ(guardado("Comprometido"), m("300"));
    // The grid is refreshed after the write, so the editor reloads the row and does not keep its
    // old value.
    EXPECT_EQ(celda(d.grid(0), "Comprometido"), m("300"));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S("\n")).toStdString();

    ui.clear();
    // Only the paid reception counts as exercised; the unpaid one becomes payable.
    ejercido->trigger();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Re-Calcular Monto Ejercido de Obra ?")});
    EXPECT_EQ(guardado("Ejercido"), m("120"));
    EXPECT_EQ(guardado("PorPagar"), m("50"));
    EXPECT_EQ(celda(d.grid(0), "Ejercido"), m("120"));
    EXPECT_EQ(celda(d.grid(0), "PorPagar"), m("50"));
}

TEST_F(RecalculoObraTest, TheCommandsNeedPosition45AndAnAdministrator) {
    // Grants 40 to 42 but not 45. Triggering then reports the restriction as a message before any
    // question is asked, and leaves the stored amount untouched.
    grant(S("40,41,42"));
    {
        TfmObraD d(*ctx, nullptr);
        ASSERT_TRUE(d.muestra(S("01"), S("7001")));
        d.findChild<QAction*>(S("miReCalcularComprometido"))->trigger();
        EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 45 Restringido")});
        EXPECT_TRUE(ui.questions.isEmpty());
        EXPECT_EQ(guardado("Comprometido"), m("7"));
    }
    // With every position granted, an operator still gets both actions hidden, so visibility
    // depends on the user type and not on positions.
    ctx->usuario.Tipo = S("OPERADOR");
    grant(S("all"));
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("7001")));
    EXPECT_FALSE(d.findChild<QAction*>(S("miReCalcularComprometido"))->isVisible());
    EXPECT_FALSE(d.findChild<QAction*>(S("miReCalcularEjercido"))->isVisible());
}

} // namespace
