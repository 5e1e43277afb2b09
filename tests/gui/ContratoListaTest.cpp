/*
 * Tests the contract list over a fixed set of five contracts. It covers both the query built by
 * ListaContratos::construye and the TfmContrato window with its editor, survey, analysis,
 * work-editor and report dialogs. SetUp empties the contract tables and seeds rows A to E. It also
 * resets the user to an administrator with no filters, so every test starts from the same data.
 * Result rows are mapped back to their letters through letraDe, so expectations read as short
 * strings such as "AC". Dialogs and reports are intercepted by the setEjecutaDialogo and
 * setMuestraReportes callbacks, and the checks read the messages, questions, errors and beeps
 * gathered on ui.
 */
#include "core/contracts/ListaContratos.h"
#include "core/data/ReportSource.h"
#include "core/data/ReporteModulo.h"
#include "tests/gui/GuiFixture.h"
#include "ui/app/TfmMainCompras.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/ListGrid.h"
#include "ui/common/Navigator.h"
#include "ui/contracts/TfmContrato.h"
#include "ui/contracts/TfmContratoAC.h"
#include "ui/contracts/TfmContratoCalif.h"
#include "ui/contracts/TfmContratoD.h"
#include "ui/common/dialogs/TfmVLMValor1.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmReporte.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmObraD.h"
#include "ui/works/TfmSelecObra.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>

#include <functional>

using namespace krv3;

namespace {

// Converts UTF-8 literals so that accented texts such as "¿" or "Número" compare equal to what the
// window shows.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// One seed contract. letra is the tag used in expectations; the other fields feed KRVContrato and,
// when obra is set, KRVContratoObra.
struct Fila {
    const char* letra;
    const char* cia;
    const char* oficina;
    const char* contrato;
    const char* proveedor;
    const char* nombre;
    const char* estatus;
    const char* tipoObra;
    QDate fecha;
    const char* obra; // nullptr: no work
};

// Five contracts: A and B open, C closed, D pending, E cancelled.
const Fila kFilas[] = {
    {"A", "01", "01", "C-001", "0007", "ACEROS O'BRIEN", "ABIERTO", "EDIFICACION", QDate(2024, 3, 1), "0012"},
    {"B", "01", "02", "C-002", "0003", "CEMENTOS 50% SUR", "ABIERTO", "CONSTRUCCION", QDate(2023, 5, 1), "0007"},
    {"C", "01", "01", "C_3", "0007", "VIDRIOS_PLANOS", "CERRADO", "CONSTRUCCION", QDate(2025, 1, 10), "0012"},
    {"D", "02", "01", "X\\9", "0004", "ACEROS DEL NORTE", "PENDIENTE", "EDIFICACION", QDate(2011, 12, 31), "0020"},
    {"E", "02", "02", "C-005", "0005", "PINTURAS", "CANCELADO", "CONSTRUCCION", QDate(2012, 1, 1), nullptr},
};

// Maps an office/contract pair back to its letter by a linear search; each pair in kFilas is
// distinct. A pair that matches no seed row yields "?", so an unexpected row makes the comparison
// fail visibly instead of disappearing.
QString letraDe(const QString& oficina, const QString& contrato) {
    for (const Fila& f : kFilas)
        if (S(f.oficina) == oficina && S(f.contrato) == contrato) return S(f.letra);
    return S("?");
}

class ContratoListaTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        // Runs from the dependent tables up to KRVContrato, so rows left in any of them by an
        // earlier test are gone before seeding.
        for (const char* t : {"KRVContratoCalificacion", "KRVContratoSubSubCuentaA", "KRVContratoSubSubCuenta",
                              "KRVContratoSubCuenta", "KRVContratoCuenta", "KRVContratoObra", "KRVContrato"})
            db().execute(S("DELETE FROM %1").arg(S(t)));
        for (const Fila& f : kFilas) {
            // Every contract is stored with Monto 1, MontoRevisado 1 and Pagado 0. Monto 1 is the
            // baseline the refresh tests compare against: "1.00" means untouched, "500.00" means
            // refreshed.
            db().execute(S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Proveedor, ProveedorNombre, "
                           "Estatus, TipoObra, Fecha, Monto, MontoRevisado, Pagado) VALUES (?, ?, ?, 'ALCANCE', ?, ?, ?, "
                           "?, ?, 1, 1, 0)"),
                         {S(f.cia), S(f.oficina), S(f.contrato), S(f.proveedor), S(f.nombre), S(f.estatus),
                          S(f.tipoObra), f.fecha});
            // E has no work, so it gets no KRVContratoObra row and no work filter can ever select
            // it.
            if (f.obra)
                db().execute(S("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES (?, ?, ?, "
                               "?, 'OBRA')"),
                             {S(f.cia), S(f.oficina), S(f.contrato), S(f.obra)});
        }
        // An administrator with every filter cleared; cases that need restrictions set them on a
        // copy of this user.
        ctx->usuario.Tipo = S("ADMINISTRADOR");
        ctx->usuario.TipoObra.clear();
        ctx->usuario.FiltroObras.clear();
        ctx->usuario.FiltroObrasB.clear();
        ctx->usuario.FiltroContratos.clear();
        // Matches the four-digit supplier codes of the seed rows.
        ctx->parametros.ProveedorDigitos = 4;
    }
    // Executes the built statement with its binds and keeps the result order, so the ordering
    // cases can compare without sorting.
    QStringList corre(const ListQuery& q) {
        QSqlQuery r = db().exec(q.sql(), q.binds());
        QStringList out;
        while (r.next())
            out << letraDe(r.value(S("Oficina")).toString(), r.value(S("Contrato")).toString());
        return out;
    }
    // Values are read from the current row, so each row is made current in turn. The previous
    // current row is restored afterwards so that later position checks are not disturbed.
    static QStringList filas(ListGrid* g) {
        QStringList out;
        const int actual = g->currentRow();
        for (int i = 0; i < g->rowCount(); ++i) {
            g->setCurrentRow(i);
            out << letraDe(g->value(S("Oficina")).toString(), g->value(S("Contrato")).toString());
        }
        g->setCurrentRow(actual);
        return out;
    }
    // Sorts a copy and concatenates it, e.g. {"C","A"} becomes "AC"; used wherever row order does
    // not matter.
    static QString ordenadas(QStringList l) {
        l.sort();
        return l.join(QString());
    }
    // Reads the stored Monto through Money's formatting, e.g. 500 gives "500.00". Contract numbers
    // are unique in kFilas, so exactly one row is read.
    QString montoDe(const char* contrato) {
        return Money::fromVariant(db().scalar(S("SELECT Monto FROM KRVContrato WHERE Contrato = ?"), {S(contrato)}))
            .toString();
    }
};

// Table-driven: each case starts from a default FiltroListaContratos, which shows the open tab,
// and a copy of the fixture user. The case builds the statement, runs it and compares the letters
// returned.
TEST_F(ContratoListaTest, TabsBoxesOfficeWorkTypeAndUserFiltersSelectExactlyTheExpectedContracts) {
    // A 5000-character supplier name must still build an accepted statement that simply matches
    // nothing.
    const QString largo(5000, QLatin1Char('A'));
    using Prepara = std::function<void(FiltroListaContratos&, RegUsuario&)>;
    struct Caso {
        const char* nombre;
        Prepara prepara;
        QString esperadas; // letters, sorted unless enOrden
        bool enOrden = false;
    };
    const auto todos = [](Prepara p) -> Prepara {
        return [p](FiltroListaContratos& f, RegUsuario& u) {
            f.tab = FiltroListaContratos::Todos;
            p(f, u);
        };
    };
    // Worked cases: work "12" matches 0012, giving A and C, but only A on the open tab because C
    // is closed. "c-00  " matches A, B and E, so the prefix ignores case and trailing blanks. "%"
    // and "ACEROS_" match nothing, showing % and _ are literal. Order 1 sorts by date: D
    // 2011-12-31, E 2012-01-01, B 2023, A 2024, C 2025, giving "DEBAC".
    const std::vector<Caso> casos = {
        {"abiertos al abrir", [](auto&, auto&) {}, S("AB")},
        {"todos", todos([](auto&, auto&) {}), S("ABCDE")},
        {"pendientes", [](auto& f, auto&) { f.tab = FiltroListaContratos::Pendientes; }, S("D")},
        {"cerrados", [](auto& f, auto&) { f.tab = FiltroListaContratos::Cerrados; }, S("C")},
        {"cancelados", [](auto& f, auto&) { f.tab = FiltroListaContratos::Cancelados; }, S("E")},
        {"obra 12 es 0012", todos([](auto& f, auto&) { f.obra = S("12"); }), S("AC")},
        {"obra 12 en abiertos", [](auto& f, auto&) { f.obra = S("12"); }, S("A")},
        {"obra con comilla", todos([](auto& f, auto&) { f.obra = S("12' --"); }), S("")},
        {"proveedor 7 es 0007", todos([](auto& f, auto&) { f.proveedor = S("7"); }), S("AC")},
        {"proveedor inyección", todos([](auto& f, auto&) { f.proveedor = S("7' OR '1'='1"); }), S("")},
        {"nombre con comilla", todos([](auto& f, auto&) { f.nombreProveedor = S("aceros o'"); }), S("A")},
        {"nombre inyección", todos([](auto& f, auto&) { f.nombreProveedor = S("X' OR '1'='1"); }), S("")},
        {"nombre por ciento", todos([](auto& f, auto&) { f.nombreProveedor = S("%"); }), S("")},
        {"nombre por ciento literal", todos([](auto& f, auto&) { f.nombreProveedor = S("CEMENTOS 50%"); }), S("B")},
        {"nombre guion bajo", todos([](auto& f, auto&) { f.nombreProveedor = S("VIDRIOS_"); }), S("C")},
        {"nombre guion bajo no comodín", todos([](auto& f, auto&) { f.nombreProveedor = S("ACEROS_"); }), S("")},
        {"nombre muy largo", todos([largo](auto& f, auto&) { f.nombreProveedor = largo; }), S("")},
        {"contrato prefijo", todos([](auto& f, auto&) { f.contrato = S("c-00  "); }), S("ABE")},
        {"contrato guion bajo literal", todos([](auto& f, auto&) { f.contrato = S("C_"); }), S("C")},
        {"contrato diagonal inversa", todos([](auto& f, auto&) { f.contrato = S("X\\"); }), S("D")},
        {"oficina", todos([](auto& f, auto&) { f.oficina = S("01"); }), S("ACD")},
        {"oficina con comilla", todos([](auto& f, auto&) { f.oficina = S("01' OR '1'='1"); }), S("")},
        {"tipo de obra elegido", todos([](auto& f, auto&) { f.tipoObra = S("CONSTRUCCION"); }), S("BCE")},
        {"operador atado a su tipo",
         todos([](auto& f, auto& u) {
             // The operator's own type, EDIFICACION with trailing blanks, overrides the chosen
             // CONSTRUCCION, so A and D come back instead of B, C and E.
             f.tipoObra = S("CONSTRUCCION");
             u.Tipo = S("OPERADOR");
             u.TipoObra = S("EDIFICACION  ");
         }),
         S("AD")},
        {"supervisor sin tipo elige",
         todos([](auto& f, auto& u) {
             // A supervisor with no type of his own keeps the chosen type.
             f.tipoObra = S("CONSTRUCCION");
             u.Tipo = S("SUPERVISOR");
         }),
         S("BCE")},
        {"filtro de contratos del usuario", todos([](auto&, auto& u) { u.FiltroContratos = S("Proveedor = '0007'"); }),
         S("AC")},
        {"filtro de obras del usuario", todos([](auto&, auto& u) { u.FiltroObrasB = S("B.Obra = '0020'"); }), S("D")},
        {"filtro de obras estrecha la caja",
         todos([](auto& f, auto& u) {
             // The user's work filter admits A and C (work 0012) and B (work 0007); supplier 7
             // then narrows the result to A and C.
             u.FiltroObrasB = S("B.Obra = '0012' OR B.Obra = '0007'");
             f.proveedor = S("7");
         }),
         S("AC")},
        {"ordenado por fecha", todos([](auto& f, auto&) { f.orden = 1; }), S("DEBAC"), true},
        {"ordenado por contrato", [](auto&, auto&) {}, S("AB"), true},
    };
    for (const Caso& c : casos) {
        FiltroListaContratos f;
        RegUsuario u = ctx->usuario;
        c.prepara(f, u);
        // The statement is built fresh for each case, so no bind or clause carries over between
        // cases.
        ListQuery q(db().dialect(), QString());
        ListaContratos::construye(q, f, u, ctx->parametros);
        // A non-empty rechazo means the filter was refused. The assert stops at the first refused
        // case and names it.
        ASSERT_TRUE(q.rechazo().isEmpty()) << c.nombre;
        const QStringList got = corre(q);
        // On failure the case name and the generated SQL are printed.
        EXPECT_EQ(c.enOrden ? got.join(QString()) : ordenadas(got), c.esperadas)
            << c.nombre << "\n" << q.sql().toStdString();
    }
}

TEST_F(ContratoListaTest, TheWindowOpensOnOpenContractsAndItsBoxesPadTheWorkAndTheSupplier) {
    TfmContrato w(*ctx, nullptr);
    ListGrid* g = w.grid();
    EXPECT_EQ(w.windowTitle(), S("Contratos Registrados"));
    EXPECT_EQ(w.tabs()->count(), 5);
    EXPECT_EQ(w.tabs()->tabText(w.tabs()->currentIndex()), S("Abiertos"));
    EXPECT_EQ(ordenadas(filas(g)), S("AB"));
    EXPECT_EQ(w.lbOficina()->text(), S("TODAS"));
    w.tabs()->setCurrentIndex(FiltroListaContratos::Todos);
    // Switching tabs reloads the list and leaves the last row current.
    EXPECT_EQ(g->currentRow(), g->rowCount() - 1);
    // Typing into a box refilters immediately: "12" in box 2 selects the contracts of work 0012.
    QTest::keyClicks(w.caja(2), S("12"));
    EXPECT_EQ(ordenadas(filas(g)), S("AC"));
    w.caja(2)->clear();
    QTest::keyClicks(w.caja(0), S("7"));
    EXPECT_EQ(ordenadas(filas(g)), S("AC"));
    w.caja(0)->clear();
    // Quotes typed into the name box are taken as text, so the OR clause matches no supplier name.
    QTest::keyClicks(w.caja(1), S("X' OR '1'='1"));
    EXPECT_EQ(g->rowCount(), 0);
    w.caja(1)->clear();
    w.setOficina(S("02"));
    EXPECT_EQ(ordenadas(filas(g)), S("BE"));
    EXPECT_EQ(w.lbOficina()->text(), S("02"));
    // An empty office lifts the office filter again.
    w.setOficina(QString());
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S("\n")).toStdString();

    // The copy items take the current row's contract and supplier.
    ASSERT_TRUE(g->locate({S("Oficina"), S("Contrato")}, {S("01"), S("C_3")}));
    w.copiaContrato();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), S("C_3"));
    w.copiaProveedor();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), S("0007"));

    // The statement shown carries the typed values written in.
    QTest::keyClicks(w.caja(3), S("O'K"));
    ui.clear();
    // The shown statement has the binds written in: the quote is doubled ('O''K%') and no "?"
    // placeholder is left.
    w.muestraSql();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains(S("'O''K%'"))) << ui.messages[0].toStdString();
    EXPECT_FALSE(ui.messages[0].contains(S("?"))) << ui.messages[0].toStdString();
}

TEST_F(ContratoListaTest, AnOperatorSeesOnlyHisWorkTypeAndCannotChooseAnother) {
    ctx->usuario.Tipo = S("OPERADOR");
    ctx->usuario.TipoObra = S("EDIFICACION");
    TfmContrato w(*ctx, nullptr);
    w.tabs()->setCurrentIndex(FiltroListaContratos::Todos);
    EXPECT_EQ(ordenadas(filas(w.grid())), S("AD"));
    EXPECT_EQ(w.lbTipo()->text(), S("EDIFICACION"));
    int pickers = 0;
    w.setEjecutaDialogo([&](QDialog&) {
        ++pickers;
        return int(QDialog::Rejected);
    });
    ui.clear();
    // For an operator the picker is refused with a message before any dialog runs, which the zero
    // count shows.
    w.seleccionaTipoObra();
    EXPECT_EQ(ui.messages.value(0), S("No Factible Seleccionar Tipo de Obra"));
    EXPECT_EQ(pickers, 0);
    // Setting the type directly does not widen the list either; the operator's type still rules.
    w.setTipoObra(S("CONSTRUCCION"));
    EXPECT_EQ(ordenadas(filas(w.grid())), S("AD"));
}

TEST_F(ContratoListaTest, SearchByNumberFindsAClosedContractWhileTheOpenTabIsShown) {
    TfmContrato w(*ctx, nullptr);
    ASSERT_EQ(w.tabs()->currentIndex(), int(FiltroListaContratos::Abiertos));
    // The office is trimmed. The contract is found even though it is closed and the open tab is
    // shown, and the grid moves to it.
    ASSERT_TRUE(w.buscaContrato(S(" 01 "), S("C_3")));
    EXPECT_EQ(w.grid()->value(S("Contrato")).toString(), S("C_3"));
    EXPECT_EQ(w.grid()->value(S("Estatus")).toString(), S("CERRADO"));
    // The editor opens on it.
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->clave().texto(), S("01-01-C_3"));
    EXPECT_TRUE(w.editor()->isVisible());
    ui.clear();
    // C-002 belongs to office 02, so searching it under 01 fails with a message and a single beep.
    EXPECT_FALSE(w.buscaContrato(S("01"), S("C-002"))); // of office 02
    EXPECT_EQ(ui.messages.value(0), S("Contrato 01-C-002 No Encontrado..."));
    EXPECT_EQ(ui.beeps, 1);
    ui.clear();
    // The quoted text is looked up literally, finds nothing and leaves the grid empty.
    EXPECT_FALSE(w.buscaContrato(S("01"), S("C_3' OR '1'='1")));
    EXPECT_EQ(ui.messages.value(0), S("Contrato 01-C_3' OR '1'='1 No Encontrado..."));
    EXPECT_EQ(w.grid()->rowCount(), 0);
}

// Checks that the bulk refresh counts every listed contract but changes the stored amount only for
// the open ones.
TEST_F(ContratoListaTest, BulkRefreshOverThreeListedContractsCountsThreeAndLeavesTheClosedOneUnchanged) {
    // Each of A, B (open) and C (closed) has one leaf of 500 the stored Monto 1 does not show yet.
    for (const char* letra : {"A", "B", "C"})
        for (const Fila& f : kFilas) {
            if (S(f.letra) != S(letra)) continue;
            // The key of the account chain, one account, subaccount and leaf per contract, all
            // under the contract's work.
            const Binds k = {S(f.cia), S(f.oficina), S(f.contrato), S(f.obra ? f.obra : "0001")};
            db().execute(S("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES (?, ?, ?, "
                           "?, '100', 'C')"),
                         k);
            db().execute(S("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, Nombre) "
                           "VALUES (?, ?, ?, ?, '100', '01', 'S')"),
                         k);
            db().execute(S("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, "
                           "SubSubCuenta, Nombre, Monto, TipoCambio) VALUES (?, ?, ?, ?, '100', '01', '01', 'H', 500, 1)"),
                         k);
        }
    // The list: A, B and C (the user's contract filter leaves out company 02).
    ctx->usuario.FiltroContratos = S("Cia = '01'");
    TfmContrato w(*ctx, nullptr);
    w.tabs()->setCurrentIndex(FiltroListaContratos::Todos);
    ASSERT_EQ(ordenadas(filas(w.grid())), S("ABC"));
    ui.clear();
    // Declining the confirmation returns -1 and writes nothing, so A keeps its Monto of 1.
    ui.confirmAnswers = {false};
    EXPECT_EQ(w.actualizaEstatus(), -1);
    EXPECT_EQ(montoDe("C-001"), S("1.00"));
    ui.clear();
    // All three listed contracts are counted, yet C keeps Monto 1 because it is closed; A and B
    // take their leaf amount of 500.
    EXPECT_EQ(w.actualizaEstatus(), 3);
    EXPECT_EQ(ui.questions.value(0), S("¿ Desea Actualizar en Contratos Filtrados Estatus vs Presupuesto ?"));
    EXPECT_EQ(ui.messages.value(0), S("Proceso Terminado. Se Actualizaron 3 Contratos"));
    EXPECT_EQ(montoDe("C-001"), S("500.00"));
    EXPECT_EQ(montoDe("C-002"), S("500.00"));
    EXPECT_EQ(montoDe("C_3"), S("1.00"));
    // After the refresh the list is reloaded with the first row current.
    EXPECT_EQ(w.grid()->currentRow(), 0);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S("\n")).toStdString();
}

TEST_F(ContratoListaTest, TheWorkEditorRefreshesTheContractsOfItsWork) {
    // Work 0012 of office 01 holds A (C-001) and C (C_3); each gets one leaf of 250.
    db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus) VALUES ('01', '0012', 'OBRA 12', "
                   "'EDIFICACION', 'ACTIVA')"));
    for (const char* contrato : {"C-001", "C_3"}) {
        const Binds k = {S("01"), S("01"), S(contrato), S("0012")};
        db().execute(S("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES (?, ?, ?, ?, "
                       "'100', 'C')"),
                     k);
        db().execute(S("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, Nombre) "
                       "VALUES (?, ?, ?, ?, '100', '01', 'S')"),
                     k);
        db().execute(S("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, "
                       "SubSubCuenta, Nombre, Monto, TipoCambio) VALUES (?, ?, ?, ?, '100', '01', '01', 'H', 250, 1)"),
                     k);
    }
    TfmObraD editor(*ctx, nullptr);
    ASSERT_TRUE(editor.muestra(S("01"), S("0012")));
    QAction* item = nullptr;
    for (QAction* a : editor.findChildren<QAction*>())
        if (a->text() == S("Re-Calcular Estatus Presupuesto  de Contratos Asociados")) item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    ui.clear();
    ui.confirmAnswers = {false};
    // Declining returns -1 and leaves A at 1.
    EXPECT_EQ(editor.recalculaContratos(), -1);
    EXPECT_EQ(montoDe("C-001"), S("1.00"));
    ui.clear();
    // Triggering the menu item runs the same process: 2 contracts are counted, but only the open
    // C-001 takes its 250.
    item->trigger();
    EXPECT_EQ(ui.questions.value(0), S("¿ Desea Re-Calcular Estatus Presupuesto de Contratos Asociados a Obra ?"));
    EXPECT_EQ(ui.messages.value(0), S("Proceso Terminado. Se Actualizaron 2 Contratos"));
    EXPECT_EQ(montoDe("C-001"), S("250.00"));
    EXPECT_EQ(montoDe("C_3"), S("1.00")); // closed
    EXPECT_EQ(montoDe("C-002"), S("1.00")); // another work
    // Every contract of the work counts in what the work has contracted, the closed one too.
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT ContratosMonto FROM KRVObra WHERE Oficina = '01' AND Obra = "
                                               "'0012'")))
                  .toString(),
              S("500.00"));
}

TEST_F(ContratoListaTest, SurveysWindowTogglesTheFlagsAndTheNextSurveyRecomputesEncuesta) {
    TfmContrato w(*ctx, nullptr);
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("Contrato")}, {S("01"), S("C-001")}));
    TfmContratoCalif* abierta = nullptr;
    // Inside the dialog, marking a flag twice turns it off again. Two surveys of 8 and 9 are
    // added; the second row is numbered "2", the average is (8 + 9) / 2 = 8.50 and Encuesta is set
    // again.
    w.setEjecutaDialogo([&](QDialog& d) {
        abierta = qobject_cast<TfmContratoCalif*>(&d);
        if (!abierta) return int(QDialog::Rejected);
        EXPECT_EQ(abierta->windowTitle(), S("Calificaciones de Encuestas a Contrato"));
        EXPECT_FALSE(abierta->encuesta()->isChecked());
        EXPECT_TRUE(abierta->marcaEncuestaTM());
        EXPECT_TRUE(abierta->encuestaTM()->isChecked());
        EXPECT_TRUE(abierta->marcaEncuesta());
        EXPECT_TRUE(abierta->encuesta()->isChecked());
        EXPECT_TRUE(abierta->marcaEncuesta());
        EXPECT_FALSE(abierta->encuesta()->isChecked());
        // A survey of 8 and one of 9: Encuesta on again and the average 8.50.
        for (const char* calif : {"8", "9"}) {
            EXPECT_TRUE(abierta->nueva());
            abierta->calificacion()->setText(S(calif));
            EXPECT_TRUE(abierta->graba());
        }
        EXPECT_EQ(abierta->tabla()->rowCount(), 2);
        EXPECT_EQ(abierta->tabla()->item(1, 0)->text(), S("2"));
        EXPECT_TRUE(abierta->encuesta()->isChecked());
        EXPECT_TRUE(abierta->encuestaTM()->isChecked());
        EXPECT_EQ(abierta->promedio()->text(), S("8.50"));
        abierta = nullptr;
        return int(QDialog::Accepted);
    });
    w.calificaciones();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S("\n")).toStdString();
    // The flags set in the dialog are stored on C-001 once it is accepted.
    EXPECT_EQ(db().scalar(S("SELECT Encuesta FROM KRVContrato WHERE Contrato = 'C-001'")).toInt(), 1);
    EXPECT_EQ(db().scalar(S("SELECT EncuestaTM FROM KRVContrato WHERE Contrato = 'C-001'")).toInt(), 1);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContratoCalificacion WHERE Contrato = 'C-001' AND Proveedor = "
                            "'0007'"))
                  .toInt(),
              2);
    // Only the contract that was current is affected; C-002 keeps Encuesta 0.
    EXPECT_EQ(db().scalar(S("SELECT Encuesta FROM KRVContrato WHERE Contrato = 'C-002'")).toInt(), 0);

    // Without position 71 nothing opens.
    grant(S("60"));
    ui.clear();
    bool abrio = false;
    w.setEjecutaDialogo([&](QDialog&) {
        abrio = true;
        return int(QDialog::Rejected);
    });
    w.calificaciones();
    EXPECT_FALSE(abrio);
    EXPECT_EQ(ui.messages.value(0), S("Nivel de Acceso 71 Restringido"));
}

TEST_F(ContratoListaTest, TheSurveyAnalysisListsFinishedContractsAndShowsItsStatement) {
    // For B, C and E, Pagado plus both retentions equals MontoRevisado: 99000 + 600 + 400 =
    // 100000.
    db().execute(S("UPDATE KRVContrato SET MontoRevisado = 100000, Monto = 100000, Pagado = 99000, RetencionIVA = 600, "
                   "RetencionISR = 400 WHERE Contrato IN ('C-002', 'C_3', 'C-005')"));
    db().execute(S("UPDATE KRVContrato SET Encuesta = 1, EncuestaTM = 1 WHERE Contrato = 'C-005'"));
    // The analysis opens in the Terminados100 mode, ordered by MontoRevisado, with its first row
    // current.
    TfmContratoAC w(*ctx, AnalisisEncuestas::Terminados100);
    EXPECT_EQ(w.lbRango()->text(), S("Terminados 100% de Mayor a menor"));
    EXPECT_EQ(w.lbOrden()->text(), S("MontoRevisado"));
    EXPECT_EQ(ordenadas(filas(w.grid())), S("BC")); // E is cancelled and surveyed
    EXPECT_EQ(w.grid()->currentRow(), 0);
    ui.clear();
    w.muestraSql();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains(S("CONSTRUCCION"))) << ui.messages[0].toStdString();
    EXPECT_FALSE(ui.messages[0].contains(S("?"))) << ui.messages[0].toStdString();

    int reportes = 0;
    // The report callback checks which module and dataset the report was opened with, then closes
    // it.
    setMuestraReportes([&](TfmReporte& r) {
        ++reportes;
        EXPECT_EQ(r.modulo(), ReporteModulo::ContratosEncuestas);
        EXPECT_EQ(r.datasetLabel(), S("Table quContAC"));
        r.close();
    });
    w.reportesEspeciales();
    // The callback is cleared so later tests do not inherit it.
    setMuestraReportes({});
    EXPECT_EQ(reportes, 1);
}

TEST_F(ContratoListaTest, MenusFollowTheRightsAndTheImportItemWaitsWithAReason) {
    // With 60 and 72 only, adding is hidden, the process and import menus are hidden and the
    // analysis menu is shown. Reports then need 63 and adding needs 61.
    grant(S("60,72"));
    {
        TfmContrato w(*ctx, nullptr);
        EXPECT_TRUE(w.agregar()->isHidden());
        EXPECT_FALSE(w.procesos()->menuAction()->isVisible());
        EXPECT_FALSE(w.importacion()->menuAction()->isVisible());
        EXPECT_TRUE(w.menuAnalisis()->menuAction()->isVisible());
        ui.clear();
        w.reportesEspeciales();
        EXPECT_EQ(ui.messages.value(0), S("Nivel de Acceso 63 Restringido"));
        ui.clear();
        w.addContract();
        EXPECT_EQ(ui.messages.value(0), S("Nivel de Acceso 61 Restringido"));
    }
    // Without 72 the analysis menu is hidden. The import item is visible but disabled, and its
    // tooltip gives the reason.
    grant(S("60,61,63,65"));
    TfmContrato w(*ctx, nullptr);
    EXPECT_FALSE(w.agregar()->isHidden());
    EXPECT_TRUE(w.procesos()->menuAction()->isVisible());
    EXPECT_FALSE(w.menuAnalisis()->menuAction()->isVisible());
    EXPECT_TRUE(w.importacion()->menuAction()->isVisible());
    EXPECT_FALSE(w.accionImportacion()->isEnabled());
    EXPECT_FALSE(w.accionImportacion()->toolTip().isEmpty());
    // Without position 67 the number is asked first; Cancel ends there.
    QStringList titulos;
    w.setEjecutaDialogo([&](QDialog& d) {
        titulos << d.windowTitle();
        return int(QDialog::Rejected);
    });
    // Without 67 the contract number is asked for first, and Cancel stops there with no editor.
    w.addContract();
    EXPECT_EQ(titulos, QStringList{S("Asignar Número de Contrato")});
    EXPECT_EQ(w.editor(), nullptr);
    // OK with a number: the editor starts a new contract with it.
    w.setEjecutaDialogo([&](QDialog& d) {
        auto* valor = qobject_cast<TfmVLMValor1*>(&d);
        if (!valor) return int(QDialog::Rejected);
        valor->setTexto(S("NUEVO-1"));
        return int(QDialog::Accepted);
    });
    w.addContract();
    ASSERT_NE(w.editor(), nullptr);
    // Accepting with a number opens the editor in insert mode with that number already filled in.
    EXPECT_EQ(w.editor()->contrato().state(), Dataset::State::Insert);
    EXPECT_EQ(w.editor()->contrato().text(S("Contrato")), S("NUEVO-1"));
    // The pending insert is cancelled so that no new contract is written.
    w.editor()->contrato().cancel();
    int reportes = 0;
    setMuestraReportes([&](TfmReporte& r) {
        ++reportes;
        EXPECT_EQ(r.modulo(), ReporteModulo::Contratos);
        EXPECT_EQ(r.datasetLabel(), S("Table quContFP"));
        r.close();
    });
    w.reportesEspeciales();
    setMuestraReportes({});
    EXPECT_EQ(reportes, 1);
}

} // namespace

namespace {

TEST_F(ContratoListaTest, OpeningAContractNoLongerStoredSaysSoAndSelectaObraFillsTheBox) {
    TfmContrato w(*ctx, nullptr);
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("Contrato")}, {S("01"), S("C-001")}));
    // The row is deleted after it has been located, so the grid still holds it while the table no
    // longer does.
    db().execute(S("DELETE FROM KRVContrato WHERE Contrato = 'C-001'"));
    ui.clear();
    // Opening the detail reports the missing contract with its company-office-contract key and
    // shows no editor.
    w.openDetail();
    EXPECT_EQ(ui.messages.value(0), S("No Encontró Detalle de Contrato: 01-01-C-001"));
    EXPECT_TRUE(w.editor() == nullptr || !w.editor()->isVisible());

    // The work picker offers only authorized ACTIVA works; the chosen code goes into "Obra".
    db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Autorizado) VALUES "
                   "('01', '0007', 'OBRA SIETE', 'CONSTRUCCION', 'ACTIVA', 1)"));
    db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Autorizado) VALUES "
                   "('01', '0012', 'OBRA DOCE', 'CONSTRUCCION', 'TERMINADA', 1)"));
    w.tabs()->setCurrentIndex(FiltroListaContratos::Todos);
    QStringList ofrecidas;
    // Records every work offered in the picker, then accepts 0007.
    w.setEjecutaDialogo([&](QDialog& d) {
        auto* p = dynamic_cast<SelecObraBase*>(&d);
        if (!p) return int(QDialog::Rejected);
        for (int i = 0; i < p->grid()->rowCount(); ++i) {
            p->grid()->setCurrentRow(i);
            ofrecidas << p->grid()->value(S("Obra")).toString();
        }
        if (!p->grid()->locate(S("Obra"), S("0007"))) return int(QDialog::Rejected);
        return int(QDialog::Accepted);
    });
    w.seleccionaObra();
    EXPECT_TRUE(ofrecidas.contains(S("0007")));
    EXPECT_FALSE(ofrecidas.contains(S("0012")));
    EXPECT_EQ(w.caja(2)->text(), S("0007"));
    EXPECT_EQ(ordenadas(filas(w.grid())), S("B"));
}

} // namespace
