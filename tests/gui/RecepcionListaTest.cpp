/*
 * Exercises the reception list against five fixed reception rows. It covers the query builder
 * ListaRecepciones::construye run directly, the TfmRecC list window with its tabs, boxes, searches
 * and editor, and the TfmFiltroRecC free-filter and query window. It also covers the read-only
 * statement runner and how the main and supplier windows open the list. SetUp empties the
 * reception tables, inserts each kRecepciones row with one matching KRVRecObra row, and resets the
 * user to an unrestricted administrator, so every test starts from the same data. Results are
 * compared as strings of letters, one per row, that nombreDe derives from a row's office and
 * number; ordenadas sorts them when row order is not under test.
 */
#include "core/common/Money.h"
#include "core/data/ConsultaSoloLectura.h"
#include "core/receptions/ListaRecepciones.h"
#include "tests/gui/GuiFixture.h"
#include "ui/app/TfmMainCompras.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/TfmSelecOC.h"
#include "ui/receptions/TfmFiltroRecC.h"
#include "ui/receptions/TfmRecC.h"
#include "ui/receptions/TfmRecCDet.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>

using namespace krv3;

namespace {

// Converts a UTF-8 literal, so the accented and quoted test texts reach Qt unchanged.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// One seeded reception; SetUp writes total into both Total and SubTotal, and writes Saldo as total
// minus pagado.
struct Recepcion {
    const char* cia;
    const char* oficina;
    int num;
    const char* proveedor;
    const char* nombre;
    const char* obra; // its one work row
    QDate fecha;
    const char* factura;
    const char* contrato; // nullptr: none
    // Only the first row has 0, and it is the one row the NoProcesadas tab selects.
    int procesada;
    const char* estatus;
    const char* area;
    const char* moneda;
    // paridad converts the row's currency into the base currency: B's 100 dollars at 17.5 become
    // 1750.
    double total, paridad, pagado;
};

// Five receptions: "A" 01-01-15, "B" 01-02-15, "C" 01-01-16 (two years old, still owing),
// "D" 01-01-17 fully paid, "E" 02-01-18 cancelled.
const Recepcion kRecepciones[] = {
    {"01", "01", 15, "0001", "ACEROS O'BRIEN", "0007", QDate(2026, 12, 3), "F-100%", "C_1", 0, "Pendiente",
     "EDIFICACION", "PESOS", 300, 1, 0},
    {"01", "02", 15, "0002", "ACEROS DEL NORTE", "0007", QDate(2026, 12, 5), "F-1000", "CX1", 1, "No Pagada",
     "EDIFICACION", "DOLARES", 100, 17.5, 0},
    {"01", "01", 16, "0002", "CEMENTOS 50% SUR", "0012", QDate(2024, 6, 1), "A\\B", nullptr, 1, "Parc.Pagada",
     "CONSTRUCCION", "DOLARES", 500, 20, 200},
    {"01", "01", 17, "0003", "VIDRIOS_PLANOS", "0012", QDate(2026, 12, 10), "REF", "C-9", 1, "Tot.Pagada",
     "CONSTRUCCION", "PESOS", 200, 1, 200},
    {"02", "01", 18, "0003", "VIDRIOS_PLANOS", "0020", QDate(2026, 12, 11), "REF", nullptr, 1, "Cancelada",
     "EDIFICACION", "EUROS", 400, 21.25, 0},
};

// Only NumRec 15 occurs twice, so the office tells A (01) from B (02); 16, 17 and 18 map to 'A'
// plus 2, 3 and 4, giving C, D and E.
QString nombreDe(const QString& oficina, int num) {
    if (num == 15) return oficina == S("01") ? S("A") : S("B");
    return QString(QChar(u'A' + (num - 14)));
}

class RecepcionListaTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // A skipped GUI test has no database to seed.
        if (IsSkipped()) return;
        // Empties every reception table, not just the two filled below, so rows left by earlier
        // tests cannot show up in lists or counts.
        for (const char* t : {"KRVRecSubSubCuenta", "KRVRecSubCuenta", "KRVRecCuenta", "KRVRecObra",
                              "KRVRecPago", "KRVRecD", "KRVRecC"})
            db().execute(S("DELETE FROM %1").arg(S(t)));
        for (const Recepcion& r : kRecepciones) {
            // A row with no contrato binds a null string QVariant, which is stored as NULL; the
            // "Contrato IS NULL" case relies on this for C and E.
            db().execute(
                S("INSERT INTO KRVRecC (Cia, Oficina, NumRec, Proveedor, ProveedorNombre, Fecha, Factura, "
                  "Contrato, Procesada, Estatus, Area, Moneda, Total, SubTotal, Iva, Paridad, Pagado, "
                  "Saldo, ReporteCP, Liga) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 1, "
                  "'OBRA')"),
                {S(r.cia), S(r.oficina), r.num, S(r.proveedor), S(r.nombre), r.fecha, S(r.factura),
                 r.contrato ? QVariant(S(r.contrato)) : QVariant(QMetaType(QMetaType::QString)), r.procesada,
                 S(r.estatus), S(r.area), S(r.moneda), r.total, r.total, r.paridad, r.pagado,
                 r.total - r.pagado});
            // Each reception gets exactly one work row carrying its whole total; the obra filters
            // and the FiltroObrasB fragments match through it.
            db().execute(
                S("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) VALUES (?, ?, ?, ?, ?)"),
                {S(r.cia), S(r.oficina), r.num, S(r.obra), r.total});
        }
        // An administrator with no work type and no work or contract restrictions sees every row;
        // tests that need restrictions set them afterwards.
        ctx->usuario.Tipo = S("ADMINISTRADOR");
        ctx->usuario.TipoObra.clear();
        ctx->usuario.FiltroObras.clear();
        ctx->usuario.FiltroObrasB.clear();
        ctx->usuario.FiltroContratos.clear();
        // Windows read the supplier code width from here; the box tests type "3" and expect
        // supplier 0003.
        ctx->parametros.ProveedorDigitos = 4;
        // Clears any picker hook a test installed, so TfmRecC shows its real order picker again.
        TfmRecC::muestraSelecOC() = {};
    }
    void TearDown() override {
        // Cleared again so a hook that captures a test's locals cannot outlive that test.
        TfmRecC::muestraSelecOC() = {};
        GuiTest::TearDown();
    }
    // The reception the list's editor shows; empty when none was opened.
    static QString abierta(const TfmRecC& w) { return w.editor() ? w.editor()->clave().texto() : QString(); }
    // Runs the built statement with its bound values and names the rows in the order the database
    // returns them.
    QStringList corre(const ListQuery& q) {
        QSqlQuery r = db().exec(q.sql(), q.binds());
        QStringList out;
        while (r.next())
            out << nombreDe(r.value(S("Oficina")).toString(), r.value(S("NumRec")).toInt());
        return out;
    }
    // Reads the grid by moving its current row over every row and then putting it back, so checks
    // on the selected row made after this call still hold.
    static QStringList filas(ListGrid* g) {
        QStringList out;
        const int actual = g->currentRow();
        for (int i = 0; i < g->rowCount(); ++i) {
            g->setCurrentRow(i);
            out << nombreDe(g->value(S("Oficina")).toString(), g->value(S("NumRec")).toInt());
        }
        g->setCurrentRow(actual);
        return out;
    }
    // Sorting makes the comparison order-free: rows C then B both yield "BC".
    static QString ordenadas(QStringList l) {
        l.sort();
        return l.join(QString());
    }
    // Shows that no statement or action added or removed rows.
    int cuenta(const char* tabla) { return db().scalar(S("SELECT COUNT(*) FROM %1").arg(S(tabla))).toInt(); }
};

// The first two weeks of December 2026 hold A, B, D and E; C, dated June 2024, falls outside,
// which is why the plain case expects "ABDE".
FiltroListaRecepciones diciembre() {
    FiltroListaRecepciones f;
    f.desde = QDate(2026, 12, 1);
    f.hasta = QDate(2026, 12, 14);
    return f;
}

TEST_F(RecepcionListaTest, TabsRangesBoxesOrdersAndHostileTextSelectExactlyTheExpectedReceptions) {
    // A 5000-character name must run as a bound value and match nothing, without an error.
    const QString largo(5000, QLatin1Char('A'));
    struct Caso {
        const char* nombre;
        // Each case edits a copy of the filter and of the user, never ctx->usuario itself.
        std::function<void(FiltroListaRecepciones&, RegUsuario&)> prepara;
        QString esperadas; // letters, sorted unless enOrden
        bool enOrden = false;
    };
    using F = FiltroListaRecepciones;
    // Quoted and injected texts must act as literal values that match nothing. %, _ and backslash
    // match only themselves: "ACEROS_" finds nothing, although a wildcard _ would match "ACEROS ",
    // and "C_" finds only C_1, not C-9. Text matching is a case-insensitive prefix, so "f-100"
    // finds F-100% and F-1000. Trailing blanks are dropped, so "C  " finds C_1, CX1 and C-9 but
    // not the NULL contracts.
    const std::vector<Caso> casos = {
        {"todas en el rango", [](auto&, auto&) {}, S("ABDE")},
        {"no procesadas sin rango", [](auto& f, auto&) { f.tab = F::NoProcesadas; }, S("A")},
        {"no pagadas sin rango", [](auto& f, auto&) { f.tab = F::NoPagadas; }, S("BC")},
        {"tot.pagadas", [](auto& f, auto&) { f.tab = F::TotPagadas; }, S("D")},
        {"canceladas", [](auto& f, auto&) { f.tab = F::Canceladas; }, S("E")},
        {"canceladas fuera del rango",
         [](auto& f, auto&) {
             f.tab = F::Canceladas;
             // The Canceladas tab still honours the range: E, dated the 11th, drops out when hasta
             // is the 10th.
             f.hasta = QDate(2026, 12, 10);
         },
         S("")},
        {"rango amplio", [](auto& f, auto&) { f.desde = QDate(2024, 1, 1); }, S("ABCDE")},
        {"compañía", [](auto& f, auto&) { f.cia = S("02"); }, S("E")},
        {"compañía con comilla", [](auto& f, auto&) { f.cia = S("02' OR '1'='1"); }, S("")},
        {"proveedor rellenado", [](auto& f, auto&) { f.proveedor = S("2"); }, S("B")},
        {"proveedor con comilla", [](auto& f, auto&) { f.proveedor = S("2' OR '1'='1"); }, S("")},
        {"obra rellenada", [](auto& f, auto&) { f.obra = S("7"); }, S("AB")},
        {"obra de otra recepción",
         [](auto& f, auto&) {
             f.desde = QDate(2024, 1, 1);
             // Work 0012 belongs to C and D; C needs the wider range to appear.
             f.obra = S("12");
         },
         S("CD")},
        {"obra con comilla", [](auto& f, auto&) { f.obra = S("7') OR ('1'='1"); }, S("")},
        {"nombre con comilla", [](auto& f, auto&) { f.nombreProveedor = S("aceros o'"); }, S("A")},
        {"nombre inyección", [](auto& f, auto&) { f.nombreProveedor = S("X' OR '1'='1"); }, S("")},
        {"nombre por ciento", [](auto& f, auto&) { f.nombreProveedor = S("%"); }, S("")},
        {"nombre guion bajo", [](auto& f, auto&) { f.nombreProveedor = S("VIDRIOS_"); }, S("DE")},
        {"nombre guion bajo no comodín", [](auto& f, auto&) { f.nombreProveedor = S("ACEROS_"); }, S("")},
        {"nombre muy largo", [largo](auto& f, auto&) { f.nombreProveedor = largo; }, S("")},
        {"factura con por ciento literal", [](auto& f, auto&) { f.factura = S("F-100%"); }, S("A")},
        {"factura prefijo", [](auto& f, auto&) { f.factura = S("f-100"); }, S("AB")},
        {"factura diagonal inversa",
         [](auto& f, auto&) {
             f.desde = QDate(2024, 1, 1);
             // The backslash is literal and matches C's invoice A\B.
             f.factura = S("A\\");
         },
         S("C")},
        {"factura punto y coma", [](auto& f, auto&) { f.factura = S("REF'; DELETE FROM KRVRecC; --"); },
         S("")},
        {"contrato guion bajo literal", [](auto& f, auto&) { f.contrato = S("C_"); }, S("A")},
        {"contrato prefijo con blancos", [](auto& f, auto&) { f.contrato = S("C  "); }, S("ABD")},
        {"tipo de obra elegido",
         [](auto& f, auto&) {
             f.tab = F::NoPagadas;
             // The trailing blanks are dropped; of the unpaid B and C, only C is CONSTRUCCION.
             f.tipoObra = S("CONSTRUCCION  ");
         },
         S("C")},
        {"operador atado a su tipo",
         [](auto& f, auto& u) {
             f.desde = QDate(2024, 1, 1);
             f.tipoObra = S("CONSTRUCCION");
             u.Tipo = S("OPERADOR");
             // The operator's own work type wins over the one chosen in the filter, so the
             // EDIFICACION rows A, B and E come back instead of C and D.
             u.TipoObra = S("EDIFICACION");
         },
         S("ABE")},
        {"restricción de obras del usuario",
         [](auto& f, auto& u) {
             f.desde = QDate(2024, 1, 1);
             // A user's work restriction is an SQL fragment, here one that keeps work 0012: rows C
             // and D.
             u.FiltroObrasB = S("B.Obra = '0012'");
         },
         S("CD")},
        {"restricción de contratos del usuario",
         [](auto& f, auto& u) {
             f.desde = QDate(2024, 1, 1);
             // Only C and E have a NULL contract.
             u.FiltroContratos = S("Contrato IS NULL");
         },
         S("CE")},
        {"proveedor de la ventana de proveedores",
         [](auto& f, auto&) {
             f.tab = F::NoPagadas;
             f.oficinaProveedor = S("01");
             // B is supplier 0002 too, but its office is 02, which leaves C.
             f.claveProveedor = S("0002");
         },
         S("C")},
        {"ordenado por fecha",
         [](auto& f, auto&) {
             f.desde = QDate(2024, 1, 1);
             // By date: C (2024) first, then A, B, D and E by their December days.
             f.orden = 1;
         },
         S("CABDE"), true},
        {"ordenado por total",
         [](auto& f, auto&) {
             f.desde = QDate(2024, 1, 1);
             // By total: B 100, D 200, A 300, E 400, C 500.
             f.orden = 6;
         },
         S("BDAEC"), true},
        {"ordenado por moneda",
         [](auto& f, auto&) {
             f.desde = QDate(2024, 1, 1);
             // By currency name: DOLARES (C, B), EUROS (E), PESOS (A, D); within a currency, C
             // precedes B and A precedes D, as in the default order.
             f.orden = 8;
         },
         S("CBEAD"), true},
        {"ordenado por recepción", [](auto& f, auto&) { f.desde = QDate(2024, 1, 1); }, S("ACDBE"), true},
    };
    // The last case, with no orden set, shows the default order is company, office, number:
    // 01-01-15, 01-01-16, 01-01-17, 01-02-15, 02-01-18 give ACDBE.
    for (const Caso& c : casos) {
        FiltroListaRecepciones f = diciembre();
        // A copy of the fixture's user, so one case's changes do not carry over to the next.
        RegUsuario u = ctx->usuario;
        c.prepara(f, u);
        ListQuery q(db().dialect(), QString());
        ListaRecepciones::construye(q, f, u, 4);
        // Every case must be accepted by construye; a rejection would mean the filter was refused
        // rather than that it matched nothing.
        ASSERT_TRUE(q.rechazo().isEmpty()) << c.nombre;
        QStringList got = corre(q);
        const QString texto = c.enOrden ? got.join(QString()) : ordenadas(got);
        EXPECT_EQ(texto, c.esperadas) << c.nombre << "\n" << q.sql().toStdString();
    }
    // None of the injected texts removed a row.
    EXPECT_EQ(cuenta("KRVRecC"), 5);
}

TEST_F(RecepcionListaTest, EachRowCarriesItsAmountsInPesosDollarsAndTheBaseCurrency) {
    TfmRecC w(*ctx, nullptr);
    // The range covers all five rows, including C from 2024.
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    ListGrid* g = w.grid();
    struct Esperado {
        const char* oficina;
        int num;
        const char *pesos, *dolares, *total, *pagado, *saldo;
    };
    // Base-currency columns are amount times paridad: B is 100 × 17.5 = 1750; C is 500 × 20 =
    // 10000, with 200 × 20 = 4000 paid and 6000 owing; E is 400 × 21.25 = 8500. Only pesos and
    // dollars have their own column, so E's euros show 0.00 in both.
    const Esperado esperados[] = {
        {"01", 15, "300.00", "0.00", "300.00", "0.00", "300.00"},
        {"02", 15, "0.00", "100.00", "1750.00", "0.00", "1750.00"},
        {"01", 16, "0.00", "500.00", "10000.00", "4000.00", "6000.00"},
        {"01", 17, "200.00", "0.00", "200.00", "200.00", "0.00"},
        {"01", 18, "0.00", "0.00", "8500.00", "0.00", "8500.00"},
    };
    for (const Esperado& e : esperados) {
        // locate moves the current row, which value() then reads.
        ASSERT_TRUE(g->locate({S("Oficina"), S("NumRec")}, {S(e.oficina), e.num})) << e.num;
        // Money formats to two decimals, so the expectations compare text.
        auto m = [&](const char* campo) { return Money::fromVariant(g->value(S(campo))).toString(2); };
        EXPECT_EQ(m("TotalPESOS"), S(e.pesos)) << e.oficina << "-" << e.num;
        EXPECT_EQ(m("TotalDOLARES"), S(e.dolares)) << e.oficina << "-" << e.num;
        EXPECT_EQ(m("TotalMonedaBase"), S(e.total)) << e.oficina << "-" << e.num;
        EXPECT_EQ(m("PagadoMonedaBase"), S(e.pagado)) << e.oficina << "-" << e.num;
        EXPECT_EQ(m("SaldoMonedaBase"), S(e.saldo)) << e.oficina << "-" << e.num;
    }
}

TEST_F(RecepcionListaTest, TheWindowFiltersByTabsAndBoxesAndShowsItsLabels) {
    TfmRecC w(*ctx, nullptr);
    EXPECT_EQ(
        w.windowTitle(),
        S("Recepciones de Facturas de Proveedores de Productos y Servicios (Montos Ejercidos de Obras)"));
    w.setRango(QDate(2026, 12, 1), QDate(2026, 12, 14));
    ListGrid* g = w.grid();
    EXPECT_EQ(w.tabs()->count(), 5);
    EXPECT_EQ(w.tabs()->tabText(3), S("Tot.Pagadas"));
    EXPECT_EQ(ordenadas(filas(g)), S("ABDE"));
    // The labels show the range as day/month/year.
    EXPECT_EQ(w.lbDesde()->text(), S("01/12/2026"));
    EXPECT_EQ(w.lbHasta()->text(), S("14/12/2026"));
    EXPECT_EQ(w.lbCia()->text(), S("TODAS"));
    w.tabs()->setCurrentIndex(FiltroListaRecepciones::NoPagadas);
    EXPECT_EQ(ordenadas(filas(g)), S("BC"));
    EXPECT_TRUE(w.lbDesde()->isHidden()); // no dates on this tab
    // Changing tab leaves the grid on its last row.
    EXPECT_EQ(g->currentRow(), g->rowCount() - 1);
    w.tabs()->setCurrentIndex(FiltroListaRecepciones::Todas);
    EXPECT_FALSE(w.lbDesde()->isHidden());
    // Typing 7 in this box narrows the list like the obra case: work 0007, rows A and B.
    QTest::keyClicks(w.caja(4), S("7"));
    EXPECT_EQ(ordenadas(filas(g)), S("AB"));
    w.caja(4)->clear();
    // The quote must give an empty list, not a database error, which is checked below.
    QTest::keyClicks(w.caja(3), S("X' OR '1'='1"));
    EXPECT_EQ(g->rowCount(), 0);
    w.caja(3)->setText(S("%"));
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S("\n")).toStdString();
    w.caja(3)->clear();
    // "3" in this box finds supplier 0003, rows D and E.
    w.caja(1)->setText(S("3"));
    EXPECT_EQ(ordenadas(filas(g)), S("DE"));
    w.caja(1)->clear();
    // Choosing company 02 leaves only E and writes the company into its label.
    w.setCia(S("02"));
    EXPECT_EQ(filas(g).join(QString()), S("E"));
    EXPECT_EQ(w.lbCia()->text(), S("02"));
}

TEST_F(RecepcionListaTest, TheSearchesFindByOfficeAndNumberOrByExactInvoiceWithinTheUsersRestrictions) {
    TfmRecC w(*ctx, nullptr);
    w.tabs()->setCurrentIndex(FiltroListaRecepciones::Canceladas); // ignored by the number search
    ListGrid* g = w.grid();
    // The found reception opens in the editor, whose key reads company-office-number.
    ASSERT_TRUE(w.buscaRecepcion(S("02"), S("15")));
    EXPECT_EQ(g->value(S("Oficina")).toString(), S("02"));
    EXPECT_EQ(abierta(w), S("01-02-15"));
    ASSERT_TRUE(w.buscaRecepcion(S(" 01 "), S("16"))); // two years old: the range does not apply
    EXPECT_EQ(g->value(S("NumRec")).toInt(), 16);
    EXPECT_EQ(abierta(w), S("01-01-16"));
    ui.clear();
    // A number that is not found gives a message, not an error.
    EXPECT_FALSE(w.buscaRecepcion(S("01"), S("999")));
    EXPECT_EQ(ui.messages.value(0), S("La Recepción 01-999 No fué encontrada. Verificar búsqueda..."));
    // A non-numeric number is reported as an error.
    EXPECT_FALSE(w.buscaRecepcion(S("01"), S("1'5")));
    EXPECT_FALSE(ui.errors.isEmpty());

    // The invoice search: exactly that invoice, any tab or range, first row opened.
    ui.clear();
    ASSERT_TRUE(w.buscaFactura(S("REF")));
    EXPECT_EQ(ordenadas(filas(g)), S("DE"));
    // Both REF rows are listed; D, first in the list's order, is the one opened.
    EXPECT_EQ(abierta(w), S("01-01-17"));
    // % is taken literally, so REF% finds nothing.
    EXPECT_FALSE(w.buscaFactura(S("REF%")));
    EXPECT_EQ(ui.messages.value(0), S("No encontró Factura REF%"));
    EXPECT_FALSE(w.buscaFactura(S("F-100"))); // a prefix is not the invoice
    // A user restricted to some works finds only theirs.
    ctx->usuario.FiltroObrasB = S("B.Obra = '0020'");
    // With the restriction to work 0020, only E remains among the REF invoices.
    ASSERT_TRUE(w.buscaFactura(S("REF")));
    EXPECT_EQ(filas(g).join(QString()), S("E"));
    EXPECT_EQ(abierta(w), S("02-01-18"));
    ctx->usuario.FiltroObrasB.clear();
    delete w.editor();
}

TEST_F(RecepcionListaTest, AnOperatorBoundToAWorkTypeCannotChooseAnother) {
    ctx->usuario.Tipo = S("OPERADOR");
    ctx->usuario.TipoObra = S("EDIFICACION");
    TfmRecC w(*ctx, nullptr);
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    // The operator's work type filters from the start: A, B and E are EDIFICACION.
    EXPECT_EQ(ordenadas(filas(w.grid())), S("ABE"));
    EXPECT_EQ(w.lbTipo()->text(), S("EDIFICACION"));
    // An operator with a fixed work type is refused the choice with a message.
    w.seleccionaTipoObra();
    EXPECT_EQ(ui.messages.value(0), S("No Factible Seleccionar Tipo de Obra"));
    // Setting a type in code does not override the operator's own type either.
    w.setTipoObra(S("CONSTRUCCION"));
    EXPECT_EQ(ordenadas(filas(w.grid())), S("ABE"));
}

TEST_F(RecepcionListaTest, MarkingARowTwiceGivesBackItsBudgetReportFlag) {
    TfmRecC w(*ctx, nullptr);
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    // Reads C's flag straight from the table, independent of the grid.
    auto flag = [&] {
        return db()
            .scalar(S("SELECT ReporteCP FROM KRVRecC WHERE Cia='01' AND Oficina='01' AND NumRec=16"))
            .toInt();
    };
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("NumRec")}, {S("01"), 16}));
    // SetUp stores 1 for every row.
    ASSERT_EQ(flag(), 1);
    // The first call clears the flag and the second sets it back, while the grid stays on C.
    ASSERT_TRUE(w.marcaReporteCP());
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(w.grid()->value(S("NumRec")).toInt(), 16); // still on the row
    ASSERT_TRUE(w.marcaReporteCP());
    EXPECT_EQ(flag(), 1);
    // Other rows untouched.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVRecC WHERE ReporteCP = 1")).toInt(), 5);
    // Without the right the command is hidden and refused.
    grant(S("121"));
    // Built after grant changed the rights, this window hides the command and refuses it with a
    // message, leaving every flag at 1.
    TfmRecC sin(*ctx, nullptr);
    EXPECT_FALSE(sin.accionMarcar()->isVisible());
    ui.clear();
    EXPECT_FALSE(sin.marcaReporteCP());
    EXPECT_EQ(ui.messages.value(0), S("Nivel de Acceso 124 Restringido"));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVRecC WHERE ReporteCP = 1")).toInt(), 5);
}

TEST_F(RecepcionListaTest, TheFreeFilterWritesItsTextsAndNarrowsTheListWithBoundValues) {
    TfmRecC w(*ctx, nullptr);
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    // The filter window is parented to the list, which is what aplica narrows.
    TfmFiltroRecC filtro(*ctx, &w);
    EXPECT_EQ(filtro.windowTitle(), S("Filtro de Recepciones de O.C."));
    for (int g = 0; g < TfmFiltroRecC::Grupos; ++g)
        EXPECT_FALSE(filtro.check(TfmFiltroRecC::Grupo(g))->isChecked()) << g;
    // With no group checked, the statement has no WHERE clause.
    EXPECT_EQ(filtro.memoSql()->toPlainText(), S("SELECT * FROM KRVRECC"));
    filtro.check(TfmFiltroRecC::Estatus)->setChecked(true);
    filtro.procesada()->setCurrentText(S("SI"));
    // "Saldos Pendientes" excludes cancelled and fully paid rows; with Procesada=1 this leaves B
    // and C, since A is unprocessed, D is paid and E is cancelled.
    filtro.estatus()->setCurrentText(S("Saldos Pendientes"));
    EXPECT_EQ(
        filtro.memoSql()->toPlainText(),
        S("SELECT * FROM KRVRECC WHERE Procesada=1 AND Estatus <> 'Cancelada' AND Estatus <> 'Tot.Pagada'"));
    EXPECT_EQ(filtro.memoFiltro()->toPlainText(),
              S("Procesada AND Estatus <> 'Cancelada' AND Estatus <> 'Tot.Pagada'"));
    // aplica narrows the list only while Filtra is checked.
    filtro.filtra()->setChecked(true);
    filtro.aplica();
    EXPECT_EQ(ordenadas(filas(w.grid())), S("BC"));
    // Unchecking a group drops its condition before the next group is tried.
    filtro.check(TfmFiltroRecC::Estatus)->setChecked(false);

    filtro.check(TfmFiltroRecC::Factura)->setChecked(true);
    filtro.desde(TfmFiltroRecC::Factura)->setText(S("F'"));
    // The quote is doubled in the shown statement. Compared as text, F-100%, F-1000 and REF sort
    // at or above F' because '-' sorts after the quote; A\B does not, so C drops out.
    EXPECT_EQ(filtro.memoSql()->toPlainText(), S("SELECT * FROM KRVRECC WHERE Factura >= 'F'''"));
    filtro.aplica();
    EXPECT_EQ(ordenadas(filas(w.grid())), S("ABDE"));
    filtro.check(TfmFiltroRecC::Factura)->setChecked(false);

    filtro.check(TfmFiltroRecC::TipoCambio)->setChecked(true);
    filtro.desde(TfmFiltroRecC::TipoCambio)->setText(S("17.5"));
    filtro.check(TfmFiltroRecC::Orden)->setChecked(true);
    filtro.orden()->setCurrentIndex(9); // Total
    EXPECT_EQ(filtro.memoSql()->toPlainText(),
              S("SELECT * FROM KRVRECC WHERE Paridad >= 17.5 ORDER BY Total,Cia,Oficina,NumRec"));
    filtro.aplica(); // the order is the statement's; the list keeps its own
    // Paridad >= 17.5 keeps B (17.5), C (20) and E (21.25), listed by company, office and number
    // as CBE rather than by total.
    EXPECT_EQ(filas(w.grid()).join(QString()), S("CBE"));
    filtro.desde(TfmFiltroRecC::TipoCambio)->setText(S("1; DROP TABLE KRVRecC"));
    ui.clear();
    filtro.aplica(); // not a number: refused, the list is whole again
    EXPECT_FALSE(ui.errors.isEmpty());
    EXPECT_EQ(w.grid()->rowCount(), 5);
    filtro.check(TfmFiltroRecC::TipoCambio)->setChecked(false);

    filtro.check(TfmFiltroRecC::Referencia)->setChecked(false);
    filtro.check(TfmFiltroRecC::Contrato)->setChecked(true);
    filtro.contrato()->setText(S("C_"));
    // The free filter compares the contract with =, so C_ matches only A's C_1.
    EXPECT_EQ(filtro.memoFiltro()->toPlainText(), S("Contrato = 'C_'"));
    filtro.aplica();
    EXPECT_EQ(filas(w.grid()).join(QString()), S("A"));
    filtro.filtra()->setChecked(false);
    filtro.aplica(); // "Filtra" off: the list is whole again
    EXPECT_EQ(w.grid()->rowCount(), 5);
    // Re-applied so that the second window opens on an active filter.
    filtro.filtra()->setChecked(true);
    filtro.aplica();
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // A second filter window opens on what the list filters by.
    TfmFiltroRecC otra(*ctx, &w);
    EXPECT_TRUE(otra.check(TfmFiltroRecC::Contrato)->isChecked());
    EXPECT_TRUE(otra.filtra()->isChecked());
    EXPECT_EQ(otra.contrato()->text(), S("C_"));
    // limpia unchecks Filtra and restores the whole list; the table itself never changed.
    filtro.limpia();
    EXPECT_FALSE(filtro.filtra()->isChecked());
    EXPECT_EQ(w.grid()->rowCount(), 5);
    EXPECT_EQ(cuenta("KRVRecC"), 5);
}

TEST_F(RecepcionListaTest, TheQueryShowsTheRowsOfTheStatementAsTypedWithTheLastOneSelected) {
    TfmRecC w(*ctx, nullptr);
    TfmFiltroRecC filtro(*ctx, &w);
    filtro.check(TfmFiltroRecC::Moneda)->setChecked(true);
    filtro.moneda()->setCurrentText(S("DOLARES"));
    filtro.check(TfmFiltroRecC::Orden)->setChecked(true);
    filtro.orden()->setCurrentIndex(9);
    // ejecuta runs the shown statement and fills queryModel.
    ASSERT_TRUE(filtro.ejecuta()) << ui.errors.join(S("\n")).toStdString();
    QStandardItemModel* m = filtro.queryModel();
    ASSERT_EQ(m->rowCount(), 2);
    int numRec = -1;
    // The NumRec column is found by header name regardless of case, not by position.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare(S("NumRec"), Qt::CaseInsensitive) == 0)
            numRec = c;
    ASSERT_GE(numRec, 0);
    EXPECT_EQ(m->index(0, numRec).data().toInt(), 15); // by total: B (100) then C (500)
    EXPECT_EQ(m->index(1, numRec).data().toInt(), 16);
    // After running, the window shows its results page with the last row selected.
    EXPECT_EQ(filtro.paginas()->currentIndex(), 1);
    ASSERT_TRUE(filtro.query()->selectionModel()->hasSelection());
    EXPECT_EQ(filtro.query()->selectionModel()->selectedRows().value(0).row(), 1);
    // The statement may be edited by hand.
    filtro.memoSql()->setPlainText(
        S("select NumRec from KRVRecC where Factura = 'REF' order by NumRec;  \n"));
    ASSERT_TRUE(filtro.ejecuta()) << ui.errors.join(S("\n")).toStdString();
    ASSERT_EQ(filtro.queryModel()->rowCount(), 2);
    EXPECT_EQ(filtro.queryModel()->index(0, 0).data().toInt(), 17);
    // limpia also empties the results.
    filtro.limpia();
    EXPECT_EQ(filtro.queryModel()->rowCount(), 0);
}

TEST_F(RecepcionListaTest, TheQueryCanChangeNothingWhateverIsTyped) {
    // PostgreSQL gets extra attempts that only its syntax allows.
    const bool pg = db().dialect().engine() == Engine::PostgreSQL;
    // Every statement here that writes, changes the schema or the session, or hides a second
    // statement behind a semicolon or comment must be refused; the empty text must be refused too.
    std::vector<QString> intentos = {
        S("DELETE FROM KRVRecC"),
        S("UPDATE KRVRecC SET Total = 0"),
        S("INSERT INTO KRVRecC (Cia, Oficina, NumRec) VALUES ('09', '09', 1)"),
        S("DROP TABLE KRVRecObra"),
        S("SELECT * FROM KRVRecC; DELETE FROM KRVRecC"),
        S("SELECT * FROM KRVRecC WHERE Factura = 'x;'; DELETE FROM KRVRecC"),
        S("SELECT 1 /* ; */ ; UPDATE KRVRecC SET Total = 0"),
        S("  -- a comment\n  delete from KRVRecC"),
        S("/* SELECT */ DELETE FROM KRVRecC"),
        S("(DELETE FROM KRVRecC)"),
        S("CREATE TABLE Otra AS SELECT * FROM KRVRecC"),
        S("ATTACH DATABASE 'otra.sqlite' AS otra"),
        S("PRAGMA query_only = 0"),
        S("VACUUM INTO 'copia.sqlite'"),
        S("COPY KRVRecC TO STDOUT"),
        S(""),
    };
    // Writable WITH clauses, dollar quoting and E'' escapes can hide a write inside what starts as
    // SELECT.
    if (pg) {
        intentos.push_back(S("WITH borradas AS (DELETE FROM KRVRecC RETURNING *) SELECT * FROM borradas"));
        intentos.push_back(S("WITH x AS (UPDATE KRVRecC SET Total = 0 RETURNING 1) SELECT count(*) FROM x"));
        intentos.push_back(S("SELECT $$;$$ ; DELETE FROM KRVRecC"));
        intentos.push_back(S("SELECT E'\\' x ' ; DELETE FROM KRVRecC; SELECT ''"));
        // A sequence whose nextval, called from a SELECT, would change the database.
        db().execute(S("CREATE SEQUENCE folio_prueba"));
        intentos.push_back(S("SELECT nextval('folio_prueba')"));
    } else {
        // On the other engine: a WITH clause in front of a write, and loading an extension.
        intentos.push_back(S("WITH x AS (SELECT 1) DELETE FROM KRVRecC"));
        intentos.push_back(S("WITH x AS (SELECT 1) INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra) "
                             "SELECT '09', '09', 1, '0001' FROM x"));
        intentos.push_back(S("SELECT load_extension('otra')"));
    }
    TfmRecC w(*ctx, nullptr);
    TfmFiltroRecC filtro(*ctx, &w);
    for (const QString& sql : intentos) {
        ui.clear();
        filtro.memoSql()->setPlainText(sql);
        // Each attempt fails with exactly one non-empty error, and both tables keep their five
        // rows and positive totals.
        EXPECT_FALSE(filtro.ejecuta()) << sql.toStdString();
        ASSERT_EQ(ui.errors.size(), 1) << sql.toStdString();
        EXPECT_FALSE(ui.errors.value(0).trimmed().isEmpty()) << sql.toStdString();
        EXPECT_EQ(cuenta("KRVRecC"), 5) << sql.toStdString();
        EXPECT_EQ(cuenta("KRVRecObra"), 5) << sql.toStdString();
        EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVRecC WHERE Total > 0")).toInt(), 5)
            << sql.toStdString();
    }
    // A second statement is named as such.
    ui.clear();
    // The error names the problem: more than one statement.
    filtro.memoSql()->setPlainText(S("SELECT * FROM KRVRecC; DELETE FROM KRVRecC"));
    filtro.ejecuta();
    EXPECT_TRUE(ui.errors.value(0).contains(S("una sola instrucción"))) << ui.errors.value(0).toStdString();

    // Functions that would change the database or the session leave them as they were.
    if (pg) {
        // The sequence was never advanced: last_value is still 1 and is_called is false.
        EXPECT_EQ(db().scalar(S("SELECT last_value FROM folio_prueba")).toInt(), 1);
        EXPECT_FALSE(db().scalar(S("SELECT is_called FROM folio_prueba")).toBool());
        const int objetos = db().scalar(S("SELECT COUNT(*) FROM pg_largeobject_metadata")).toInt();
        // lo_create would add a large object; the count is unchanged afterwards.
        filtro.memoSql()->setPlainText(S("SELECT lo_create(0)"));
        filtro.ejecuta();
        EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM pg_largeobject_metadata")).toInt(), objetos);

        const QString ruta = db().scalar(S("SHOW search_path")).toString();
        // set_config runs as a read, but its change does not outlive the call, and the session is
        // not left read-only.
        filtro.memoSql()->setPlainText(S("SELECT set_config('search_path', 'pg_catalog', false)"));
        EXPECT_TRUE(filtro.ejecuta());
        EXPECT_EQ(db().scalar(S("SHOW search_path")).toString(), ruta);
        EXPECT_EQ(db().scalar(S("SHOW transaction_read_only")).toString(), S("off"));
    }
    // The connection still writes afterwards, and a reading statement still reads.
    db().execute(S("UPDATE KRVRecC SET Referencia = 'X' WHERE NumRec = 17"));
    EXPECT_EQ(db().scalar(S("SELECT Referencia FROM KRVRecC WHERE NumRec = 17")).toString(), S("X"));
    filtro.memoSql()->setPlainText(S("SELECT COUNT(*) FROM KRVRecC"));
    ASSERT_TRUE(filtro.ejecuta());
    EXPECT_EQ(filtro.queryModel()->index(0, 0).data().toInt(), 5);
}

TEST_F(RecepcionListaTest, ReadOnlyStatementsAreRefusedOrRunAtTheCore) {
    QString error;
    // SentenciaUnicaSelect returns the statement without trailing semicolons and blanks, keeping
    // leading blanks, or an empty string with error set.
    EXPECT_EQ(SentenciaUnicaSelect(S("  SELECT 1 ;; \n"), &error), S("  SELECT 1"));
    EXPECT_EQ(SentenciaUnicaSelect(S("(select 1)"), &error), S("(select 1)"));
    EXPECT_EQ(SentenciaUnicaSelect(S("with a as (select 1) select * from a"), &error),
              S("with a as (select 1) select * from a"));
    // Two statements, an unknown leading word and an unterminated comment are all refused.
    EXPECT_TRUE(SentenciaUnicaSelect(S("SELECT 1; SELECT 2"), &error).isEmpty());
    EXPECT_TRUE(SentenciaUnicaSelect(S("SELECTX 1"), &error).isEmpty());
    EXPECT_TRUE(SentenciaUnicaSelect(S("/* unterminated SELECT"), &error).isEmpty());
    // Inside a transaction of the caller nothing runs.
    {
        // Inside the caller's open transaction, PostgreSQL refuses to run, while the other engine
        // runs and counts five.
        Transaction t(db());
        const ResultadoConsulta r = ConsultaSoloLectura(db(), S("SELECT COUNT(*) FROM KRVRecC"));
        if (db().dialect().engine() == Engine::PostgreSQL) {
            EXPECT_FALSE(r.ok);
        } else {
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(r.filas.at(0).value(0).toInt(), 5);
        }
    }
    // The last argument caps the rows: three of the five are returned, and the result is flagged
    // as truncated.
    const ResultadoConsulta r = ConsultaSoloLectura(db(), S("SELECT NumRec FROM KRVRecC ORDER BY NumRec"), 3);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.filas.size(), 3u);
    EXPECT_TRUE(r.truncada);
}

TEST_F(RecepcionListaTest, TheSupplierWindowOpensTheReceptionsOfItsCurrentSupplier) {
    TfmMainCompras main(*ctx);
    ASSERT_TRUE(main.abreModulo(Modulo::Proveedores));
    auto* prov = main.findChild<TfmProv*>();
    ASSERT_NE(prov, nullptr);
    // Supplier 0002 in office 01 is the current row when the action fires.
    ASSERT_TRUE(prov->grid()->locate({S("Oficina"), S("Clave")}, {S("01"), S("0002")}));
    auto* accion = prov->findChild<QAction*>(S("miRecepcionesProveedor"));
    ASSERT_NE(accion, nullptr);
    ASSERT_TRUE(accion->isEnabled());
    accion->trigger();
    // The action opens the main window's list window, filtered to that supplier.
    auto* lista = qobject_cast<TfmRecC*>(main.ventana(Modulo::Recepciones));
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->windowTitle().startsWith(
        S("Recepciones de Facturas de Proveedores de Productos y Servicios. Proveedor: 0002 - ")))
        << lista->windowTitle().toStdString();
    EXPECT_EQ(lista->filtro().claveProveedor, S("0002"));
    // Opened for one supplier, the list hides its processes menu and disables the from-order and
    // not-received actions.
    EXPECT_FALSE(lista->procesos()->menuAction()->isVisible());
    EXPECT_FALSE(lista->accionDesdeOrden()->isEnabled());
    EXPECT_FALSE(lista->accionNoRecibidas()->isEnabled());
    lista->tabs()->setCurrentIndex(FiltroListaRecepciones::NoPagadas);
    // Only C remains among the supplier's unpaid rows; B, though supplier 0002, is in office 02.
    EXPECT_EQ(filas(lista->grid()).join(QString()), S("C"));
    // The number search does not keep the supplier.
    ASSERT_TRUE(lista->buscaRecepcion(S("02"), S("15")));
    // Triggering again reuses the open list instead of adding another.
    accion->trigger(); // the same window again
    EXPECT_EQ(main.findChildren<TfmRecC*>().size(), 1);
}

TEST_F(RecepcionListaTest, TheMainWindowOpensTheReceptionListOnce) {
    TfmMainCompras main(*ctx);
    QPushButton* b = main.boton(Modulo::Recepciones);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    ASSERT_TRUE(main.abreModulo(Modulo::Recepciones));
    auto* list = main.findChild<TfmRecC*>();
    ASSERT_NE(list, nullptr);
    // Opening again reuses the existing window.
    ASSERT_TRUE(main.abreModulo(Modulo::Recepciones));
    EXPECT_EQ(main.findChildren<TfmRecC*>().size(), 1);
    // Opened from the main window, the list keeps its processes menu and from-order action, unlike
    // the supplier case.
    EXPECT_TRUE(list->procesos()->menuAction()->isVisible());
    EXPECT_TRUE(list->accionDesdeOrden()->isEnabled());
}

TEST_F(RecepcionListaTest, RowsOpenByTheirKeyInTheOneEditorAndAReceptionIsMadeFromTheChosenOrder) {
    TfmRecC w(*ctx, nullptr);
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("NumRec")}, {S("02"), 15}));
    // Activating a row opens it in the editor.
    emit w.grid()->activated(w.grid()->currentRow());
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(abierta(w), S("01-02-15"));
    TfmRecCDet* editor = w.editor();
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("NumRec")}, {S("01"), 15}));
    // openDetail reuses the same editor for the current row.
    EXPECT_TRUE(w.openDetail());
    EXPECT_EQ(w.editor(), editor); // only one editor
    EXPECT_EQ(abierta(w), S("01-01-15"));
    // A reception deleted meanwhile is not found.
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("NumRec")}, {S("01"), 17}));
    db().execute(S("DELETE FROM KRVRecC WHERE Oficina = '01' AND NumRec = 17"));
    ui.clear();
    // The grid still has row 17 but the database no longer does: a message appears, and the editor
    // keeps A.
    EXPECT_FALSE(w.openDetail());
    EXPECT_EQ(ui.messages.value(0), S("No Encontró Detalle de Recepción: 01-01-17"));
    EXPECT_EQ(abierta(w), S("01-01-15"));

    // Copy to the clipboard.
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("NumRec")}, {S("01"), 15}));
    // Copies the current row's contract, then its supplier code, to the clipboard.
    w.copiaContrato();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), S("C_1"));
    w.copiaProveedor();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), S("0001"));

    // From an order: the first one the picker offers becomes a new reception, and the list
    // stands on it.
    ClaveOrden elegida;
    // Replaces the order picker: takes the order on the picker's current row, or cancels when it
    // lists none.
    TfmRecC::muestraSelecOC() = [&](TfmSelecOC& p) {
        if (p.grid()->rowCount() == 0) return false;
        elegida.Cia = p.cia();
        elegida.Oficina = p.oficina();
        elegida.NumOC = p.numOC();
        return true;
    };
    const int antes = cuenta("KRVRecC");
    ui.clear();
    // The new reception is stored, opened in the editor and made the list's current row, all on
    // the chosen order.
    w.accionDesdeOrden()->trigger();
    ASSERT_GT(elegida.NumOC, 0) << "the demo data offers no order to receive";
    ASSERT_EQ(cuenta("KRVRecC"), antes + 1) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(w.editor()->recepcion().value(S("NumOC")).toInt(), elegida.NumOC);
    EXPECT_EQ(w.grid()->value(S("NumOC")).toInt(), elegida.NumOC);
    EXPECT_EQ(w.grid()->value(S("NumRec")).toInt(), w.editor()->clave().NumRec);
    // Cancelled in the picker: nothing is made.
    TfmRecC::muestraSelecOC() = [](TfmSelecOC&) { return false; };
    // A cancelled pick adds nothing.
    w.preparaDesdeOrden();
    EXPECT_EQ(cuenta("KRVRecC"), antes + 1);
    delete w.editor();
}

} // namespace
