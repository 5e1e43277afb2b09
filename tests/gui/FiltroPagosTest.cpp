// The filter windows of the payment lists: the expression they show, the rows the list keeps,
// and typed text that only ever acts as a value.
#include "core/payments/FiltroPagos.h"
#include "core/payments/ListaPagos.h"
#include "tests/gui/GuiFixture.h"
#include "ui/common/ListGrid.h"
#include "ui/payments/TfmFiltroPago.h"
#include "ui/payments/TfmPagos1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A fixed "today" used both by the injected clock and in the expected dates, which makes the
// expressions reproducible (14/12/2026).
const QDate Hoy(2026, 12, 14);

class FiltroPagosTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        // An administrator with every work filter cleared, so nothing but the filters under test
        // limits which of the four rows appear.
        ctx->usuario.Tipo = S("ADMINISTRADOR");
        ctx->usuario.TipoObra.clear();
        ctx->usuario.FiltroObras.clear();
        ctx->usuario.FiltroObrasB.clear();
        // Clock mode 1 with a PC clock pinned to Hoy at 10:30; the filter windows take their
        // default dates from it, as checked later.
        ctx->reloj.setModo(1);
        ctx->reloj.setPcClock([] { return QDateTime(Hoy, QTime(10, 30)); });
        // Four payment rows that differ in every filtered column.
        db().execute(S("DELETE FROM KRVRecPago"));
        struct Fila {
            int numRec, pago;
            const char *proveedor, *factura, *estatus, *forma, *moneda;
            int dias, diasFactura;
        };
        // Row values: pago 1 is F-1, Programado, PESOS, dated Hoy. Pago 2 is A'B, Pagado, Cheque,
        // PESOS, dated Hoy-1. Pago 3 is 100%, Pagado, DOLARES, dated Hoy-10. Pago 4 is NumRec 901,
        // X_Y, Cancelado, PESOS, dated Hoy. Invoice dates are Hoy-30, Hoy-30, Hoy-40 and Hoy-5.
        // The invoice numbers hold a quote, a percent sign and an underscore.
        const Fila filas[] = {{900, 1, "000012", "F-1", "Programado", "", "PESOS", 0, 30},
                              {900, 2, "000012", "A'B", "Pagado", "Cheque", "PESOS", 1, 30},
                              {900, 3, "000012", "100%", "Pagado", "Transferencia", "DOLARES", 10, 40},
                              {901, 4, "000020", "X_Y", "Cancelado", "", "PESOS", 0, 5}};
        // The varying values are bound as parameters; the fixed supplier name is written with its
        // quote doubled inside the SQL text.
        for (const Fila& f : filas)
            db().execute(S("INSERT INTO KRVRecPago (Cia, Oficina, NumRec, Pago, Proveedor, ProveedorNombre, NumOC, "
                           "Monto, Moneda, Paridad, FormaPago, Estatus, Tipo, Fecha, FacturaFecha, Comprador, "
                           "Factura) VALUES ('CIA1', '01', ?, ?, ?, 'O''BRIEN', 0, 10, ?, 1, ?, ?, 'PAGO', ?, ?, "
                           "'ANA', ?)"),
                         {f.numRec, f.pago, S(f.proveedor), S(f.moneda), S(f.forma), S(f.estatus),
                          Hoy.addDays(-f.dias), Hoy.addDays(-f.diasFactura), S(f.factura)});
    }
    // Used at the end of each test to show that no typed filter text removed rows from the table.
    int pagosEnTabla() { return db().scalar(S("SELECT COUNT(*) FROM KRVRecPago")).toInt(); }
};

// Every criterion of "Filtro de Pagos" over the list of all payments: the expression shown and
// the rows left; quotes, wildcards and statements typed into a field match nothing or are
// refused, and the table is never touched.
TEST_F(FiltroPagosTest, EachCriterionFiltersTheListOfAllPaymentsWithItsValueBound) {
    TfmPagos1 w(*ctx, nullptr);
    w.pestanas()->setCurrentIndex(FiltroListaPagos::Todos);
    // A range wide enough to take in every seeded date, so the list starts with all four rows.
    w.setRango(QDate(2020, 1, 1), QDate(2030, 1, 1));
    w.abreCierraTodos();
    ASSERT_TRUE(w.todosAbierta());
    ListGrid* g = w.gridTodos();
    ASSERT_EQ(g->rowCount(), 4);

    TfmFiltroPago* f = w.abreFiltro(FiltroListaPagos::Todos);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), S("Filtro de Pagos"));
    // Asking again for the same list returns the window already open rather than a second one.
    EXPECT_EQ(w.abreFiltro(FiltroListaPagos::Todos), f); // one window per list
    EXPECT_EQ(f->fechaDesde(TfmFiltroPago::Fecha)->date(), Hoy);
    EXPECT_EQ(f->fechaHasta(TfmFiltroPago::FechaFactura)->date(), Hoy);
    EXPECT_EQ(f->moneda()->count(), 3);
    EXPECT_EQ(f->formaPago()->count(), 8);

    using Llena = std::function<void(TfmFiltroPago&)>;
    // Builds a filler that ticks the group and types both bounds. An empty bound drops that half
    // of the expression, as in the hostile pago case.
    auto rango = [](TfmFiltroPago::Grupo grupo, const char* desde, const char* hasta) -> Llena {
        return [=](TfmFiltroPago& v) {
            v.check(grupo)->setChecked(true);
            v.desde(grupo)->setText(S(desde));
            v.hasta(grupo)->setText(S(hasta));
        };
    };
    // Takes a pointer to the combo getter, so one helper serves the company, office, status,
    // payment-form and currency criteria.
    auto lista = [](TfmFiltroPago::Grupo grupo, QComboBox* (TfmFiltroPago::*combo)() const, const char* valor) -> Llena {
        return [=](TfmFiltroPago& v) {
            v.check(grupo)->setChecked(true);
            (v.*combo)()->setCurrentText(S(valor));
        };
    };
    struct Caso {
        const char* nombre;
        Llena llena;
        const char* expresion;
        int filas; // -1: refused with a message, the list unfiltered
    };
    // Traced cases. The hostile company keeps its quotes doubled, so it compares against the whole
    // typed text and matches 0 rows. Supplier 12 is widened to 000012 and keeps 3 rows. The
    // payment date from 13/12 to 14/12 keeps pagos 1, 2 and 4. The invoice date from Hoy-35
    // excludes only pago 3 at Hoy-40. Pagado plus PESOS leaves only pago 2.
    const Caso casos[] = {
        {"cia", lista(TfmFiltroPago::Cia, &TfmFiltroPago::cia, "CIA1"), "Cia = 'CIA1'", 4},
        {"cia hostil", lista(TfmFiltroPago::Cia, &TfmFiltroPago::cia, "CIA1' OR ''='"), "Cia = 'CIA1'' OR ''''='''", 0},
        {"oficina", lista(TfmFiltroPago::Oficina, &TfmFiltroPago::oficina, "01"), "Oficina = '01'", 4},
        {"recepcion", rango(TfmFiltroPago::Recepcion, "901", "901"), "NumRec >= 901 AND NumRec <= 901", 1},
        {"recepcion hostil", rango(TfmFiltroPago::Recepcion, "900 OR 1=1", ""), "NumRec >= 900 OR 1=1", -1},
        {"pago", rango(TfmFiltroPago::Pago, "2", "3"), "Pago >= 2 AND Pago <= 3", 2},
        {"pago hostil", rango(TfmFiltroPago::Pago, "", "1; DELETE"), "Pago <= 1; DELETE", -1},
        {"proveedor", rango(TfmFiltroPago::Proveedor, "12", "12"),
         "Proveedor >= '000012' AND Proveedor <= '000012'", 3},
        {"factura comilla", rango(TfmFiltroPago::Factura, "A'B", "A'B"), "Factura >= 'A''B' AND Factura <= 'A''B'", 1},
        {"factura comodin", rango(TfmFiltroPago::Factura, "100%", "100%"),
         "Factura >= '100%' AND Factura <= '100%'", 1},
        {"factura hostil", rango(TfmFiltroPago::Factura, "' OR '1'='1", "' OR '1'='1"),
         "Factura >= ''' OR ''1''=''1' AND Factura <= ''' OR ''1''=''1'", 0},
        {"fecha pago",
         [](TfmFiltroPago& v) {
             v.check(TfmFiltroPago::Fecha)->setChecked(true);
             v.fechaDesde(TfmFiltroPago::Fecha)->setDate(Hoy.addDays(-1));
         },
         "Fecha >= '13/12/2026' AND Fecha <= '14/12/2026'", 3},
        {"fecha factura",
         [](TfmFiltroPago& v) {
             v.check(TfmFiltroPago::FechaFactura)->setChecked(true);
             v.fechaDesde(TfmFiltroPago::FechaFactura)->setDate(Hoy.addDays(-35));
         },
         "FacturaFecha >= '09/11/2026' AND FacturaFecha <= '14/12/2026'", 3},
        {"estatus", lista(TfmFiltroPago::Estatus, &TfmFiltroPago::estatus, "Pagado"), "Estatus = 'Pagado'", 2},
        {"forma", lista(TfmFiltroPago::FormaPago, &TfmFiltroPago::formaPago, "Cheque"), "FormaPago = 'Cheque'", 1},
        {"moneda", lista(TfmFiltroPago::Moneda, &TfmFiltroPago::moneda, "DOLARES"), "Moneda = 'DOLARES'", 1},
        {"juntos",
         [&](TfmFiltroPago& v) {
             lista(TfmFiltroPago::Estatus, &TfmFiltroPago::estatus, "Pagado")(v);
             lista(TfmFiltroPago::Moneda, &TfmFiltroPago::moneda, "PESOS")(v);
         },
         "Estatus = 'Pagado' AND Moneda = 'PESOS'", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clearing must also lift the previous case's filter; the next line checks this, so one
        // case cannot leak into another.
        f->limpia();
        ASSERT_EQ(g->rowCount(), 4);
        ui.clear();
        c.llena(*f);
        EXPECT_EQ(f->memoFiltro()->toPlainText(), S(c.expresion));
        // Aplicar filters only while Filtra is ticked; with it off, Aplicar lifts the filter, as
        // shown further down.
        f->filtra()->setChecked(true);
        QTest::mouseClick(f->findChild<QPushButton*>(S("bbAplicar")), Qt::LeftButton);
        // Numeric fields with statement text appear verbatim in the shown expression, but Aplicar
        // refuses them with one error, stores no free filter and leaves all four rows.
        if (c.filas < 0) {
            EXPECT_EQ(ui.errors.size(), 1);
            EXPECT_FALSE(w.filtroLibre(FiltroListaPagos::Todos).has_value());
            EXPECT_EQ(g->rowCount(), 4);
        } else {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S(" | ")).toStdString();
            EXPECT_EQ(g->rowCount(), c.filas);
        }
    }
    // Even the cases typing DELETE left the table's four rows in place.
    EXPECT_EQ(pagosEnTabla(), 4);

    // "Filtra" off lifts the filter on "Aplicar"; the predefined list is never filtered by it.
    f->limpia();
    // Only pago 4 is Cancelado, so applying this leaves one row.
    lista(TfmFiltroPago::Estatus, &TfmFiltroPago::estatus, "Cancelado")(*f);
    f->filtra()->setChecked(true);
    f->aplica();
    ASSERT_EQ(g->rowCount(), 1);
    // A filter applied to the all-payments list stores nothing for the predefined list.
    EXPECT_FALSE(w.filtroLibre(FiltroListaPagos::Predefinidos).has_value());
    f->filtra()->setChecked(false);
    f->aplica();
    EXPECT_EQ(g->rowCount(), 4);

    // Closing the window lifts the filter it set; opening it again shows nothing checked.
    f->filtra()->setChecked(true);
    f->aplica();
    ASSERT_EQ(g->rowCount(), 1);
    f->close();
    EXPECT_EQ(g->rowCount(), 4);
    // Freeing the closed window makes the next abreFiltro build a new one instead of returning the
    // old window with its ticks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed window is freed
    TfmFiltroPago* otra = w.abreFiltro(FiltroListaPagos::Todos);
    EXPECT_FALSE(otra->check(TfmFiltroPago::Estatus)->isChecked());
    EXPECT_TRUE(otra->memoFiltro()->toPlainText().isEmpty());
}

// "Filtro de Pagos. Filtros Predefinidos" narrows the status tab shown, offers two currencies,
// and a window opened again shows the filter in force.
TEST_F(FiltroPagosTest, ThePredefinedListsWindowFiltersTheStatusTabs) {
    TfmPagos1 w(*ctx, nullptr);
    // The predefined list is the tab selected when the window opens.
    ASSERT_EQ(w.pestanas()->currentIndex(), int(FiltroListaPagos::Predefinidos));
    w.subPestanas()->setCurrentIndex(FiltroListaPagos::Pagados);
    w.setRango(QDate(2020, 1, 1), QDate(2030, 1, 1));
    ListGrid* g = w.gridPredefinidos();
    // In range, pagos 2 and 3 are Pagado, so the tab starts with two rows.
    ASSERT_EQ(g->rowCount(), 2);

    TfmFiltroPago* f = w.abreFiltro(FiltroListaPagos::Predefinidos);
    // The predefined list gets the TfmFiltroPagoFP window, which offers two currencies instead of
    // the three checked earlier.
    ASSERT_NE(qobject_cast<TfmFiltroPagoFP*>(f), nullptr);
    EXPECT_EQ(f->windowTitle(), S("Filtro de Pagos. Filtros Predefinidos"));
    EXPECT_EQ(f->moneda()->count(), 2);
    f->check(TfmFiltroPago::Factura)->setChecked(true);
    f->desde(TfmFiltroPago::Factura)->setText(S("A'B"));
    f->hasta(TfmFiltroPago::Factura)->setText(S("A'B"));
    f->filtra()->setChecked(true);
    f->aplica();
    // Of the two paid rows, only pago 2 has invoice A'B.
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->value(S("Pago")).toInt(), 2);
    EXPECT_FALSE(w.filtroLibre(FiltroListaPagos::Todos).has_value());

    // The filter holds on every status tab until it is lifted.
    w.subPestanas()->setCurrentIndex(FiltroListaPagos::Cancelados);
    // The only cancelled payment has invoice X_Y, so the filter still in force leaves no rows on
    // that tab.
    EXPECT_EQ(g->rowCount(), 0);
    w.subPestanas()->setCurrentIndex(FiltroListaPagos::Pagados);
    EXPECT_EQ(g->rowCount(), 1);

    // Closed by "Terminar" and opened again: the filter in force is lifted with the window.
    QTest::mouseClick(f->findChild<QPushButton*>(S("bbTerminar")), Qt::LeftButton);
    // Closing with Terminar lifts the filter, bringing the paid tab back to its two rows while the
    // table still holds all four.
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(pagosEnTabla(), 4);
}

} // namespace
