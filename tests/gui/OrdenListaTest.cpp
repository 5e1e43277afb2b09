/*
 * Tests the purchase-order list. The ListaOrdenes query builder is checked by running its SQL
 * against five seeded orders and naming each returned row by letter. The TfmOC window, the free
 * filter, the picker of placed orders, the pending-orders window and the CSV export are driven
 * through their widgets, as is the way the main and supplier windows open the list and its single
 * editor. SetUp wipes the order tables and inserts kOrdenes. Quotes, percent signs, underscores
 * and backslashes in any box must match literally or match nothing.
 */
#include "core/data/GridExport.h"
#include "core/orders/ListaOrdenes.h"
#include "tests/gui/GuiFixture.h"
#include "ui/app/TfmMainCompras.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/TfmFiltroOC.h"
#include "ui/orders/TfmOC.h"
#include "ui/orders/TfmOCDet.h"
#include "ui/orders/TfmOCPend.h"
#include "ui/orders/TfmSelecOC.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>

#include <set>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Seed row for one order header. `procesada` and `estatus` together set the tab each order falls
// under, and `total` sets the sort order by amount.
struct Orden {
    const char* cia;
    const char* oficina;
    int num;
    const char* proveedor;
    const char* nombre;
    const char* obra;
    QDate fecha;
    const char* referencia;
    const char* contrato; // nullptr: none
    int procesada;
    const char* estatus;
    const char* tipoObra;
    const char* comprador;
    double total;
};

// Five orders: "A" 01-01-15, "B" 01-02-15, "C" 01-01-16 (two years old, still pending),
// "D" 01-01-17 fully received, "E" 02-01-18 cancelled.
const Orden kOrdenes[] = {
    {"01", "01", 15, "0001", "ACEROS O'BRIEN", "0007", QDate(2026, 12, 3), "COT-100%", "C_1", 0, "NP",
     "EDIFICACION", "JUAN", 300},
    {"01", "02", 15, "0002", "ACEROS DEL NORTE", "0007", QDate(2026, 12, 5), "COT-1000", "CX1", 1, "No Recibido",
     "EDIFICACION", "ANA", 100},
    {"01", "01", 16, "0002", "CEMENTOS 50% SUR", "0012", QDate(2024, 6, 1), "A\\B", nullptr, 1, "Parc.Recibido",
     "CONSTRUCCION", "LUIS", 500},
    {"01", "01", 17, "0003", "VIDRIOS_PLANOS", "0012", QDate(2026, 12, 10), "REF", "C-9", 1, "Tot.Recibido",
     "CONSTRUCCION", "ANA", 200},
    {"02", "01", 18, "0003", "VIDRIOS_PLANOS", "0020", QDate(2026, 12, 11), "REF", nullptr, 1, "Cancelada",
     "EDIFICACION", "JUAN", 400},
};

// Names a row by letter. Number 15 exists in offices 01 and 02, so the office decides between A
// and B. The other numbers map by A + (num − 14): 16 is C, 17 is D and 18 is E. The company is
// ignored, and anything unknown is "?".
QString nombreDe(const QString& oficina, int num) {
    for (const Orden& o : kOrdenes)
        if (S(o.oficina) == oficina && o.num == num) {
            if (o.num == 15) return S(o.oficina) == S("01") ? S("A") : S("B");
            return QString(QChar(u'A' + (o.num - 14)));
        }
    return S("?");
}

class OrdenListaTest : public GuiTest {
  protected:
    // Child tables are emptied before KRVOCC. The user is left with no work-type, work or contract
    // filter, and supplier keys are padded to 4 digits, so "2" becomes "0002".
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        for (const char* t : {"KRVOCSubSubCuenta", "KRVOCSubCuenta", "KRVOCCuenta", "KRVOCD", "KRVOCC"})
            db().execute(S("DELETE FROM %1").arg(S(t)));
        // A missing contract is bound as a typed null QString, so "Contrato IS NULL" matches C and
        // E. Total and SubTotal both take `total`, and Iva is 0.
        for (const Orden& o : kOrdenes)
            db().execute(S("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, ProveedorNombre, Obra, Fecha, "
                           "Referencia, Contrato, Procesada, Estatus, TipoObra, Comprador, Total, SubTotal, Iva, "
                           "Moneda, Liga) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'PESOS', 'OBRA')"),
                         {S(o.cia), S(o.oficina), o.num, S(o.proveedor), S(o.nombre), S(o.obra), o.fecha,
                          S(o.referencia), o.contrato ? QVariant(S(o.contrato)) : QVariant(QMetaType(QMetaType::QString)),
                          o.procesada, S(o.estatus), S(o.tipoObra), S(o.comprador), o.total, o.total});
        ctx->usuario.Tipo = S("ADMINISTRADOR");
        ctx->usuario.TipoObra.clear();
        ctx->usuario.FiltroObras.clear();
        ctx->usuario.FiltroContratos.clear();
        ctx->parametros.ProveedorDigitos = 4;
    }
    // Adds one order line with quantity 1 and cost 10, nothing invoiced or cancelled, and the
    // given pending quantity. Its name is "PRODUCTO " followed by the product key.
    void linea(const char* cia, const char* oficina, int num, int orden, const char* producto, double pendiente) {
        db().execute(S("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Costo, "
                       "Facturado, Pendiente, Cancelado) VALUES (?, ?, ?, ?, ?, ?, 1, 10, 0, ?, 0)"),
                     {S(cia), S(oficina), num, orden, S(producto), S("PRODUCTO ") + S(producto), pendiente});
    }
    // The orders a query returns, by letter, in the order they come.
    QStringList corre(const ListQuery& q) {
        // Runs the builder's SQL with its bound values, never with the values spliced into the
        // text.
        QSqlQuery r = db().exec(q.sql(), q.binds());
        QStringList out;
        while (r.next())
            out << nombreDe(r.value(S("Oficina")).toString(), r.value(S("NumOC")).toInt());
        return out;
    }
    // Walks the grid by moving its current row and restores the row afterwards, so reading the
    // rows does not change the selection.
    static QStringList filas(ListGrid* g) {
        QStringList out;
        const int actual = g->currentRow();
        for (int i = 0; i < g->rowCount(); ++i) {
            g->setCurrentRow(i);
            out << nombreDe(g->value(S("Oficina")).toString(), g->value(S("NumOC")).toInt());
        }
        g->setCurrentRow(actual);
        return out;
    }
    // Sorts a copy, for comparisons where the query's row order does not matter.
    static QStringList ordenadas(QStringList l) {
        l.sort();
        return l;
    }
};

// December 2026, the range the list opens with in these cases.
FiltroListaOrdenes diciembre() {
    FiltroListaOrdenes f;
    f.desde = QDate(2026, 12, 1);
    f.hasta = QDate(2026, 12, 14);
    return f;
}

// Each case starts from December and a copy of the user, adjusts both, and builds the query for
// 4-digit keys. Worked examples: supplier "2" is padded to 0002 and gives B only, because C falls
// outside the range. "VIDRIOS_" matches D and E, while "ACEROS_" matches nothing because the
// underscore is literal. Contract "C  " loses its blanks and matches C_1, CX1 and C-9, giving ABD.
// Sorting by total gives B 100, D 200, A 300, E 400 and C 500, so BDAEC.
TEST_F(OrdenListaTest, TabsRangesBoxesAndHostileTextSelectExactlyTheExpectedOrders) {
    const QString largo(5000, QLatin1Char('A'));
    struct Caso {
        const char* nombre;
        std::function<void(FiltroListaOrdenes&, RegUsuario&)> prepara;
        QString esperadas; // letters, sorted unless enOrden
        bool enOrden = false;
    };
    // The default order runs by company, office and number: A 01-01-15, C 01-01-16, D 01-01-17, B
    // 01-02-15, E 02-01-18, hence ACDBE.
    const std::vector<Caso> casos = {
        {"todas en el rango", [](auto&, auto&) {}, S("ABDE")},
        {"no procesadas", [](auto& f, auto&) { f.tab = FiltroListaOrdenes::NoProcesadas; }, S("A")},
        {"no recibidas sin rango", [](auto& f, auto&) { f.tab = FiltroListaOrdenes::NoRecibidas; }, S("BC")},
        {"tot.recibidas", [](auto& f, auto&) { f.tab = FiltroListaOrdenes::TotRecibidas; }, S("D")},
        {"canceladas", [](auto& f, auto&) { f.tab = FiltroListaOrdenes::Canceladas; }, S("E")},
        {"rango amplio", [](auto& f, auto&) { f.desde = QDate(2024, 1, 1); }, S("ABCDE")},
        {"compañía", [](auto& f, auto&) { f.cia = S("02"); }, S("E")},
        {"compañía con comilla", [](auto& f, auto&) { f.cia = S("02' OR '1'='1"); }, S("")},
        {"proveedor rellenado", [](auto& f, auto&) { f.proveedor = S("2"); }, S("B")},
        {"obra rellenada", [](auto& f, auto&) { f.obra = S("7"); }, S("AB")},
        {"obra con comilla", [](auto& f, auto&) { f.obra = S("7' --"); }, S("")},
        {"nombre con comilla", [](auto& f, auto&) { f.nombreProveedor = S("aceros o'"); }, S("A")},
        {"nombre inyección", [](auto& f, auto&) { f.nombreProveedor = S("X' OR '1'='1"); }, S("")},
        {"nombre por ciento", [](auto& f, auto&) { f.nombreProveedor = S("%"); }, S("")},
        {"nombre guion bajo", [](auto& f, auto&) { f.nombreProveedor = S("VIDRIOS_"); }, S("DE")},
        {"nombre guion bajo no comodín", [](auto& f, auto&) { f.nombreProveedor = S("ACEROS_"); }, S("")},
        {"nombre muy largo", [largo](auto& f, auto&) { f.nombreProveedor = largo; }, S("")},
        {"referencia con por ciento literal", [](auto& f, auto&) { f.referencia = S("COT-100%"); }, S("A")},
        {"referencia prefijo", [](auto& f, auto&) { f.referencia = S("COT-100"); }, S("AB")},
        {"referencia diagonal inversa",
         [](auto& f, auto&) {
             f.desde = QDate(2024, 1, 1);
             f.referencia = S("A\\");
         },
         S("C")},
        {"contrato guion bajo literal", [](auto& f, auto&) { f.contrato = S("C_"); }, S("A")},
        {"contrato prefijo con blancos", [](auto& f, auto&) { f.contrato = S("C  "); }, S("ABD")},
        {"tipo de obra elegido",
         [](auto& f, auto&) {
             f.tab = FiltroListaOrdenes::NoRecibidas;
             f.tipoObra = S("CONSTRUCCION");
         },
         S("C")},
        {"operador atado a su tipo",
         [](auto& f, auto& u) {
             // The operator is bound to EDIFICACION, so the CONSTRUCCION asked for is overridden
             // and A, B and E come back.
             f.desde = QDate(2024, 1, 1);
             f.tipoObra = S("CONSTRUCCION");
             u.Tipo = S("OPERADOR");
             u.TipoObra = S("EDIFICACION");
         },
         S("ABE")},
        {"filtro de obras del usuario",
         [](auto& f, auto& u) {
             f.desde = QDate(2024, 1, 1);
             u.FiltroObras = S("Obra = '0012'");
         },
         S("CD")},
        {"filtro de contratos del usuario",
         [](auto& f, auto& u) {
             f.desde = QDate(2024, 1, 1);
             u.FiltroContratos = S("Contrato IS NULL");
         },
         S("CE")},
        {"proveedor de la ventana de proveedores",
         [](auto& f, auto&) {
             // The supplier's office narrows the list too: B has supplier 0002 but office 02, so
             // only C remains.
             f.tab = FiltroListaOrdenes::NoRecibidas;
             f.oficinaProveedor = S("01");
             f.claveProveedor = S("0002");
         },
         S("C")},
        {"ordenado por fecha",
         [](auto& f, auto&) {
             f.desde = QDate(2024, 1, 1);
             f.orden = 1;
         },
         S("CABDE"), true},
        {"ordenado por total",
         [](auto& f, auto&) {
             f.desde = QDate(2024, 1, 1);
             f.orden = 6;
         },
         S("BDAEC"), true},
        {"ordenado por número",
         [](auto& f, auto&) { f.desde = QDate(2024, 1, 1); },
         S("ACDBE"), true},
    };
    for (const Caso& c : casos) {
        FiltroListaOrdenes f = diciembre();
        RegUsuario u = ctx->usuario;
        c.prepara(f, u);
        ListQuery q(db().dialect(), QString());
        ListaOrdenes::construye(q, f, u, 4);
        // An empty rechazo means the builder accepted the filter, so an empty result comes from
        // the SQL and not from a refusal.
        ASSERT_TRUE(q.rechazo().isEmpty()) << c.nombre;
        QStringList got = corre(q);
        if (!c.enOrden) got = ordenadas(got);
        EXPECT_EQ(got.join(QString()), c.esperadas) << c.nombre << "\n" << q.sql().toStdString();
    }
}

// A search by number disregards the Canceladas tab and the December range. Number 15 then finds
// both offices' orders, A and B. The name box still applies: "ACEROS D" keeps only B, and C's
// supplier name excludes 16.
TEST_F(OrdenListaTest, SearchByNumberIgnoresTabAndRangeButKeepsTheBoxes) {
    FiltroListaOrdenes f = diciembre();
    f.tab = FiltroListaOrdenes::Canceladas;
    ListQuery q(db().dialect(), QString());
    ListaOrdenes::construyeBusqueda(q, f, ctx->usuario, 4, 15);
    EXPECT_EQ(ordenadas(corre(q)).join(QString()), S("AB"));
    f.nombreProveedor = S("ACEROS D");
    ListaOrdenes::construyeBusqueda(q, f, ctx->usuario, 4, 15);
    EXPECT_EQ(corre(q).join(QString()), S("B"));
    ListaOrdenes::construyeBusqueda(q, f, ctx->usuario, 4, 16);
    EXPECT_TRUE(corre(q).isEmpty());
}

// The window's tabs, boxes and company filter drive the same query. The search by office and
// number trims the office, reports a missing order with a message and a beep, and raises an error
// for a non-numeric number.
TEST_F(OrdenListaTest, TheWindowFiltersByTabsAndBoxesAndFindsEachOfficesOwnNumber) {
    TfmOC w(*ctx, nullptr);
    w.setRango(QDate(2026, 12, 1), QDate(2026, 12, 14));
    ListGrid* g = w.grid();
    EXPECT_EQ(w.tabs()->count(), 5);
    EXPECT_EQ(w.tabs()->tabText(2), S("No Recibidas"));
    EXPECT_EQ(ordenadas(filas(g)).join(QString()), S("ABDE"));
    EXPECT_EQ(w.lbDesde()->text(), S("01/12/2026"));
    EXPECT_EQ(w.lbCia()->text(), S("TODAS"));
    w.tabs()->setCurrentIndex(FiltroListaOrdenes::NoRecibidas);
    EXPECT_EQ(ordenadas(filas(g)).join(QString()), S("BC"));
    // The No Recibidas tab ignores the date range, so the "from" label is blank and C from 2024
    // shows up.
    EXPECT_EQ(w.lbDesde()->text(), QString()); // the range does not apply here
    // After a refresh the current row is the last one.
    EXPECT_EQ(g->currentRow(), g->rowCount() - 1);
    w.tabs()->setCurrentIndex(FiltroListaOrdenes::Todas);
    // Box 3 filters by work: "7" is padded to 0007 and matches A and B.
    QTest::keyClicks(w.caja(3), S("7"));
    EXPECT_EQ(ordenadas(filas(g)).join(QString()), S("AB"));
    w.caja(3)->clear();
    // Box 2 is the supplier name. The injection text and a bare "%" both match nothing, and
    // neither raises a database error.
    QTest::keyClicks(w.caja(2), S("X' OR '1'='1"));
    EXPECT_EQ(g->rowCount(), 0);
    w.caja(2)->setText(S("%"));
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S("\n")).toStdString();
    w.caja(2)->clear();
    w.setCia(S("02"));
    EXPECT_EQ(filas(g).join(QString()), S("E"));
    EXPECT_EQ(w.lbCia()->text(), S("02"));
    w.setCia(QString());

    // Two offices with order 15: the search lands on the office asked for.
    ASSERT_TRUE(w.buscaOrden(S("02"), S("15")));
    EXPECT_EQ(g->value(S("Oficina")).toString(), S("02"));
    ASSERT_TRUE(w.buscaOrden(S(" 01 "), S("15")));
    EXPECT_EQ(g->value(S("Oficina")).toString(), S("01"));
    ui.clear();
    EXPECT_FALSE(w.buscaOrden(S("01"), S("999")));
    EXPECT_EQ(ui.messages.value(0), S("La O.C. 01-999 No fúe encontrada. Verifica búsqueda..."));
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_FALSE(w.buscaOrden(S("01"), S("1'5")));
    EXPECT_FALSE(ui.errors.isEmpty());
}

// Setting a supplier narrows the No Recibidas tab from B and C to C, which is office 01, key 0002.
// The supplier is named in the title and the add button is hidden.
TEST_F(OrdenListaTest, TheSupplierFilterNarrowsTheListAndHidesTheAddButton) {
    TfmOC w(*ctx, nullptr);
    w.tabs()->setCurrentIndex(FiltroListaOrdenes::NoRecibidas);
    EXPECT_EQ(ordenadas(filas(w.grid())).join(QString()), S("BC"));
    w.setProveedor(S("01"), S("0002"), S("CEMENTOS"));
    EXPECT_EQ(filas(w.grid()).join(QString()), S("C"));
    EXPECT_EQ(w.windowTitle(), S("Módulo de Ordenes de Compra. Proveedor: 0002 - CEMENTOS"));
    EXPECT_TRUE(w.agregar()->isHidden());
}

// An operator bound to EDIFICACION sees only A, B and E. Choosing another work type is refused,
// and setting CONSTRUCCION directly leaves the list unchanged.
TEST_F(OrdenListaTest, AnOperatorBoundToAWorkTypeCannotChooseAnother) {
    ctx->usuario.Tipo = S("OPERADOR");
    ctx->usuario.TipoObra = S("EDIFICACION");
    TfmOC w(*ctx, nullptr);
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(ordenadas(filas(w.grid())).join(QString()), S("ABE"));
    EXPECT_EQ(w.lbTipo()->text(), S("EDIFICACION"));
    w.seleccionaTipoObra();
    EXPECT_EQ(ui.messages.value(0), S("No Factible Seleccionar Tipo de Obra"));
    w.setTipoObra(S("CONSTRUCCION"));
    EXPECT_EQ(ordenadas(filas(w.grid())).join(QString()), S("ABE"));
}

// The free filter shows a readable condition and the SQL text. aplica() narrows the list with
// bound values, while ejecuta() fills only the filter's own query.
TEST_F(OrdenListaTest, TheFreeFilterNarrowsTheListWithBoundValuesAndShowsItsTexts) {
    TfmOC w(*ctx, nullptr);
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    TfmFiltroOC filtro(*ctx, &w);
    EXPECT_FALSE(filtro.check(TfmFiltroOC::Orden)->isChecked()); // no filter yet: nothing checked
    filtro.check(TfmFiltroOC::Referencia)->setChecked(true);
    filtro.referencia()->setText(S("COT-100%"));
    EXPECT_EQ(filtro.memoFiltro()->toPlainText(), S("Referencia = 'COT-100%'"));
    EXPECT_EQ(filtro.memoSql()->toPlainText(), S("SELECT * FROM KRVOCC WHERE Referencia LIKE 'COT-100%%'"));
    filtro.aplica();
    EXPECT_EQ(filas(w.grid()).join(QString()), S("A"));
    filtro.referencia()->setText(S("x' OR '1'='1"));
    filtro.aplica();
    EXPECT_EQ(w.grid()->rowCount(), 0);
    filtro.check(TfmFiltroOC::Referencia)->setChecked(false);
    filtro.check(TfmFiltroOC::Proveedor)->setChecked(true);
    // "3" is padded to 0003 and "Todas S/C" excludes cancelled orders, so D qualifies and E (0003,
    // cancelled) does not.
    filtro.proveedorDesde()->setText(S("3"));
    filtro.check(TfmFiltroOC::Estatus)->setChecked(true);
    filtro.estatus()->setCurrentText(S("Todas S/C"));
    EXPECT_EQ(filtro.memoFiltro()->toPlainText(),
              S("Proveedor >= '0003' AND Estatus <> 'Cancelada'"));
    filtro.ejecuta();
    EXPECT_EQ(filas(filtro.query()).join(QString()), S("D"));
    filtro.check(TfmFiltroOC::Proveedor)->setChecked(false);
    filtro.check(TfmFiltroOC::Estatus)->setChecked(false);
    filtro.check(TfmFiltroOC::Numero)->setChecked(true);
    filtro.numeroDesde()->setText(S("16"));
    filtro.numeroHasta()->setText(S("17"));
    filtro.aplica();
    EXPECT_EQ(ordenadas(filas(w.grid())).join(QString()), S("CD"));
    filtro.filtra()->setChecked(false);
    filtro.aplica(); // "Filtra" off: the list is whole again
    EXPECT_EQ(w.grid()->rowCount(), 5);
    filtro.filtra()->setChecked(true);
    // A non-numeric bound is refused with an error, and the list keeps its last whole state.
    filtro.numeroDesde()->setText(S("1'6"));
    filtro.aplica(); // not a number: refused, the list stays whole
    EXPECT_FALSE(ui.errors.isEmpty());
    EXPECT_EQ(w.grid()->rowCount(), 5);
    filtro.numeroDesde()->setText(S("16"));
    filtro.aplica();
    // Once the "from" value is valid again, 16 to 17 gives C and D.
    EXPECT_EQ(w.grid()->rowCount(), 2);
    filtro.limpia();
    EXPECT_EQ(w.grid()->rowCount(), 5);
}

// The picker lists processed orders that are neither fully received nor cancelled, which gives B
// and C. The search box follows the chosen index: by number, 16 selects C and shows both its
// lines, including the one with nothing pending. By supplier, 0002 lands on the first order in
// supplier, company, office and number order.
TEST_F(OrdenListaTest, ThePickerOffersOpenProcessedOrdersAndReturnsTheChosenKey) {
    linea("01", "02", 15, 1, "000010", 100);
    linea("01", "01", 16, 1, "000011", 50);
    linea("01", "01", 16, 2, "000012", 0);
    TfmSelecOC p(*ctx);
    EXPECT_EQ(p.windowTitle(), S("Ordenes de Compra Colocadas"));
    EXPECT_EQ(ordenadas(filas(p.grid())).join(QString()), S("BC"));
    QTest::keyClicks(p.busqueda(), S("16"));
    EXPECT_EQ(p.numOC(), 16);
    EXPECT_EQ(p.oficina(), S("01"));
    EXPECT_EQ(p.cia(), S("01"));
    EXPECT_EQ(p.lineas()->rowCount(), 2); // every line of the chosen order
    p.indice()->setCurrentIndex(1); // by supplier: the box is cleared
    EXPECT_TRUE(p.busqueda()->text().isEmpty());
    p.busqueda()->setText(S("0002"));
    p.accept();
    EXPECT_EQ(p.result(), QDialog::Accepted);
    // Proveedor,Cia,Oficina,NumOC: 01-01-16 comes before 01-02-15.
    EXPECT_EQ(p.oficina(), S("01"));
    EXPECT_EQ(p.numOC(), 16);
    p.grid()->setCurrentRow(1);
    EXPECT_EQ(p.oficina(), S("02"));
    EXPECT_EQ(p.numOC(), 15);
}

// Only processed orders with a pending line are listed, so A (unprocessed) and D (nothing pending)
// are left out. Searching 16 shows only C's pending line. The all-lines grid is expected to hold
// the three lines with a pending quantity, in product order.
TEST_F(OrdenListaTest, PendingOrdersShowOnlyWhatIsPending) {
    linea("01", "01", 15, 1, "000030", 10);  // A: not processed, still a pending line
    linea("01", "02", 15, 1, "000010", 100); // B
    linea("01", "01", 16, 1, "000020", 50);  // C
    linea("01", "01", 16, 2, "000005", 0);   // C, nothing pending
    linea("01", "01", 17, 1, "000001", 0);   // D
    TfmOCPend w(*ctx);
    EXPECT_EQ(w.windowTitle(), S("Ord.Compra Pendientes de Recibir"));
    EXPECT_EQ(ordenadas(filas(w.ordenes())).join(QString()), S("BC"));
    ASSERT_TRUE(w.buscaOrden(S("16")));
    ASSERT_EQ(w.lineas()->rowCount(), 1);
    EXPECT_EQ(w.lineas()->value(S("Producto")).toString(), S("000020"));
    QStringList productos;
    for (int i = 0; i < w.todas()->rowCount(); ++i) {
        w.todas()->setCurrentRow(i);
        productos << w.todas()->value(S("Producto")).toString();
    }
    EXPECT_EQ(productos, (QStringList{S("000010"), S("000020"), S("000030")}));
    ui.clear();
    EXPECT_FALSE(w.buscaOrden(S("17"))); // fully received: not among the pending
    EXPECT_EQ(ui.messages.value(0), S("La Ord.Compra 17 No Existe..."));
}

// Only visible columns are exported, in their on-screen order, taken by mapping visual positions
// to logical ones. The file may start with a byte-order mark and uses CRLF lines: a caption row
// followed by B and C, the two No Recibidas orders in the wide range.
TEST_F(OrdenListaTest, ExportWritesTheListAsShownWithItsCaptions) {
    TfmOC w(*ctx, nullptr);
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    w.tabs()->setCurrentIndex(FiltroListaOrdenes::NoRecibidas);
    QTemporaryDir dir;
    const QString path = dir.filePath(S("ordenes.csv"));
    std::vector<int> columnas;
    const QHeaderView* h = w.grid()->view()->horizontalHeader();
    // Hidden columns are skipped so that the file matches what the grid shows.
    for (int v = 0; v < h->count(); ++v)
        if (!w.grid()->view()->isColumnHidden(h->logicalIndex(v))) columnas.push_back(h->logicalIndex(v));
    const ExportResult r = exportModel(*w.grid()->model(), ExportFormat::Csv, path, ui, S("Ordenes"), columnas);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QStringList lines = text.split(S("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    const QStringList header = lines.at(0).split(QLatin1Char(','));
    EXPECT_EQ(header.value(0), S("Cía"));
    EXPECT_EQ(header.value(2), S("# O.C."));
    EXPECT_TRUE(header.contains(S("= Total")));
    EXPECT_EQ(header.size(), 27);
    // Columns are found by caption, so the row check does not depend on column positions.
    const int num = int(header.indexOf(S("# O.C.")));
    const int ofi = int(header.indexOf(S("Oficina")));
    std::set<QString> got;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(QLatin1Char(','));
        got.insert(cells.value(ofi) + S("-") + cells.value(num));
    }
    EXPECT_EQ(got, (std::set<QString>{S("02-15"), S("01-16")}));
}

// Opening the module a second time reuses the existing list window instead of creating another.
TEST_F(OrdenListaTest, TheMainWindowOpensTheOrderListOnce) {
    TfmMainCompras main(*ctx);
    QPushButton* b = main.boton(Modulo::OrdenesCompra);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    ASSERT_TRUE(main.abreModulo(Modulo::OrdenesCompra));
    auto* list = main.findChild<TfmOC*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Módulo de Ordenes de Compra (Montos Comprometidos de Obras)"));
    ASSERT_TRUE(main.abreModulo(Modulo::OrdenesCompra));
    EXPECT_EQ(main.findChildren<TfmOC*>().size(), 1);
}

// The supplier window's action opens the order list filtered to the current supplier, 01-0002.
// Triggering it again reuses that same window.
TEST_F(OrdenListaTest, TheSupplierWindowOpensTheOrderListOfItsCurrentSupplier) {
    TfmMainCompras main(*ctx);
    ASSERT_TRUE(main.abreModulo(Modulo::Proveedores));
    auto* prov = main.findChild<TfmProv*>();
    ASSERT_NE(prov, nullptr);
    ASSERT_TRUE(prov->grid()->locate({S("Oficina"), S("Clave")}, {S("01"), S("0002")}));
    auto* accion = prov->findChild<QAction*>(S("miOrdenesProveedor"));
    ASSERT_NE(accion, nullptr);
    ASSERT_TRUE(accion->isEnabled());
    accion->trigger();
    auto* lista = qobject_cast<TfmOC*>(main.ventana(Modulo::OrdenesCompra));
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->windowTitle().startsWith(S("Módulo de Ordenes de Compra. Proveedor: 0002 - ")))
        << lista->windowTitle().toStdString();
    EXPECT_EQ(lista->filtro().claveProveedor, S("0002"));
    lista->tabs()->setCurrentIndex(FiltroListaOrdenes::NoRecibidas);
    EXPECT_EQ(filas(lista->grid()).join(QString()), S("C"));
    accion->trigger(); // the same window again
    EXPECT_EQ(main.findChildren<TfmOC*>().size(), 1);
}

// Activating a row opens the editor, and openDetail on another row reuses it. A row whose order
// was deleted meanwhile yields a "not found" message. The editor is deleted at the end explicitly.
TEST_F(OrdenListaTest, EachRowOpensItsOwnOrderInTheOneEditor) {
    TfmOC w(*ctx, nullptr);
    w.tabs()->setCurrentIndex(FiltroListaOrdenes::Todas);
    w.setRango(QDate(2024, 1, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("NumOC")}, {S("02"), 15}));
    emit w.grid()->activated(w.grid()->currentRow());
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->clave().texto(), S("01-02-15"));
    TfmOCDet* editor = w.editor();
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("NumOC")}, {S("01"), 15}));
    w.openDetail();
    EXPECT_EQ(w.editor(), editor); // only one editor
    EXPECT_EQ(w.editor()->clave().texto(), S("01-01-15"));
    // An order deleted meanwhile is not found.
    ASSERT_TRUE(w.grid()->locate({S("Oficina"), S("NumOC")}, {S("01"), 17}));
    db().execute(S("DELETE FROM KRVOCC WHERE Oficina = '01' AND NumOC = 17"));
    ui.clear();
    w.openDetail();
    EXPECT_EQ(ui.messages.value(0), S("No Encontró Detalle de Ord.Compra: 17"));
    delete w.editor();
}

} // namespace
