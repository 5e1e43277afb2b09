#include "tests/gui/GuiFixture.h"
#include "tests/support/MoneyLiteral.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/catalogs/TfmProducto1.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/catalogs/TfmProv1.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/FiltroEspecial.h"
#include "ui/common/Idioma.h"
#include "ui/common/ListGrid.h"
#include "ui/common/dialogs/TfmVLMValor.h"
#include "ui/works/TfmObraD.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

bool algunoContiene(const QStringList& textos, const QString& parte) {
    for (const QString& t : textos)
        if (t.contains(parte, Qt::CaseInsensitive)) return true;
    return false;
}

// Replaces the field's text by typing, key by key, as a person does.
void teclea(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    e->setCursorPosition(0);
    QTest::keyClicks(e, texto);
}

class CapturaVentanasTest : public GuiTest {
  protected:
    Money costo(const char* codigo) {
        return Money::fromVariant(
            db().scalar(S("SELECT UltimoCosto FROM KRVProducto WHERE Codigo = ?"), {S(codigo)}));
    }
    // One work with one leaf account, in 2026.
    void obraConHoja() {
        for (const char* t :
             {"KRVObraPresupuesto", "KRVObraSubSubCuenta", "KRVObraSubCuenta", "KRVObraCuenta", "KRVObra"})
            db().execute(S("DELETE FROM %1").arg(S(t)));
        db().execute(
            S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, FechaInicio, FechaFin, "
              "Matriz, MatrizAge, TipoObra) VALUES ('01', '0001', 'TORRE', 'ACTIVA', 0, ?, ?, 1, 2026, "
              "'EDIFICACION')"),
            {QDate(2026, 1, 1), QDate(2026, 12, 31)});
        db().execute(
            S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre) VALUES ('01', '0001', '005', 'A')"));
        db().execute(S("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre) "
                       "VALUES ('01', '0001', '005', '01', 'B')"));
        db().execute(
            S("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre) "
              "VALUES ('01', '0001', '005', '01', '01', 'C')"));
    }
    static int columna(DatasetGrid* g, const char* campo) {
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->columnas()[size_t(c)].campo == S(campo)) return c;
        return -1;
    }
    // Opens the cell's own editor on the current row, types into it and presses Enter.
    template <typename Editor> Editor* escribeCelda(DatasetGrid* g, const char* campo, const QString& texto) {
        QTableView* v = g->view();
        const QModelIndex i = g->model()->index(g->model()->filaActual(), columna(g, campo));
        v->setCurrentIndex(i);
        v->edit(i);
        auto* editor = qobject_cast<Editor*>(v->indexWidget(i));
        if (!editor) return nullptr;
        teclea(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        return editor;
    }
};

// A cost field takes only what it can read: letters are refused as typed, a malformed number
// is refused on saving, a cleared field is zero, and a cost is never negative.
TEST_F(CapturaVentanasTest, ProductCostTakesOnlyWhatItShows) {
    addProducts(1); // cost 1.50
    TfmProducto lista(*ctx, nullptr);
    TfmProducto1 detalle(*ctx, lista.grid());
    ASSERT_TRUE(detalle.muestra(S("000001")));
    auto* edCosto = detalle.findChild<QLineEdit*>(S("edUltimoCosto"));
    ASSERT_NE(edCosto, nullptr);

    teclea(edCosto, S("12abc,34.5x6"));
    EXPECT_EQ(edCosto->text(), S("12,34.56")); // the letters never entered the field
    EXPECT_TRUE(edCosto->property("capturaInvalida").toBool());
    ui.clear();
    EXPECT_FALSE(detalle.graba());
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages.first().startsWith(S("Número No Válido: '12,34.56'")))
        << ui.messages.first().toStdString();
    EXPECT_EQ(costo("000001"), m("1.50")); // nothing was saved

    teclea(edCosto, QString()); // cleared: zero, never the old value
    EXPECT_FALSE(edCosto->property("capturaInvalida").toBool());
    ASSERT_TRUE(detalle.graba()) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(costo("000001"), Money());
    EXPECT_EQ(edCosto->text(), S("0.00"));

    teclea(edCosto, S("1,234.5678"));
    ASSERT_TRUE(detalle.graba());
    EXPECT_EQ(costo("000001"), m("1234.5678"));
    EXPECT_EQ(edCosto->text(), S("1,234.5678"));

    teclea(edCosto, S("-5"));
    EXPECT_EQ(edCosto->text(), S("5")); // the sign is refused as it is typed
    ASSERT_TRUE(detalle.graba());
    EXPECT_EQ(costo("000001"), m("5"));
}

TEST_F(CapturaVentanasTest, SupplierPercentagesStayWithinZeroAndAHundred) {
    TfmProv lista(*ctx, nullptr);
    TfmProv1 detalle(*ctx, lista.grid());
    ASSERT_TRUE(detalle.muestra(S("01"), S("0001")));
    auto* iva = detalle.findChild<QLineEdit*>(S("edIvaDefault"));
    ASSERT_NE(iva, nullptr);
    const double antes =
        db().scalar(S("SELECT IvaDefault FROM KRVProveedor WHERE Oficina = '01' AND Clave = '0001'"))
            .toDouble();
    teclea(iva, S("150"));
    ui.clear();
    EXPECT_FALSE(detalle.graba());
    EXPECT_TRUE(algunoContiene(ui.messages, S("Valor Fuera de Rango")));
    EXPECT_DOUBLE_EQ(
        db().scalar(S("SELECT IvaDefault FROM KRVProveedor WHERE Oficina = '01' AND Clave = '0001'"))
            .toDouble(),
        antes);
    teclea(iva, S("8.5"));
    ASSERT_TRUE(detalle.graba()) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_DOUBLE_EQ(
        db().scalar(S("SELECT IvaDefault FROM KRVProveedor WHERE Oficina = '01' AND Clave = '0001'"))
            .toDouble(),
        8.5);
}

// Budget entries typed in the grid through its own editors: the date is read day first, an
// impossible date and a malformed amount are refused with their reasons, and what is stored is
// what was shown.
TEST_F(CapturaVentanasTest, BudgetEntryTypedInTheGridIsStoredAsShown) {
    obraConHoja();
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    d.tabs()->setCurrentIndex(TfmObraD::TabPresupuesto);
    DatasetGrid* g = d.grid(3);
    g->navigator()->button(Navigator::Insert)->click();
    ASSERT_EQ(d.nivel(3).state(), Dataset::State::Insert) << ui.messages.join(S(" | ")).toStdString();
    ui.clear();

    auto* fecha = escribeCelda<CampoFecha>(g, "Fecha", S("31022026"));
    ASSERT_NE(fecha, nullptr);
    EXPECT_TRUE(algunoContiene(ui.messages, S("Fecha No Válida: '31/02/2026'")));
    EXPECT_EQ(d.nivel(3).date(S("Fecha")), QDate(2026, 1, 1)); // the default, untouched
    teclea(fecha, S("15032026"));
    QTest::keyClick(fecha, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.nivel(3).date(S("Fecha")), QDate(2026, 3, 15));

    ui.clear();
    auto* monto = escribeCelda<CampoNumero>(g, "Presupuesto", S("12,34.5"));
    ASSERT_NE(monto, nullptr);
    EXPECT_TRUE(algunoContiene(ui.messages, S("Número No Válido: '12,34.5'")));
    EXPECT_EQ(d.nivel(3).money(S("Presupuesto")), Money());
    teclea(monto, S("1500.2x5"));
    EXPECT_EQ(monto->text(), S("1500.25"));
    QTest::keyClick(monto, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.nivel(3).money(S("Presupuesto")), m("1500.25"));

    g->navigator()->button(Navigator::Post)->click();
    ASSERT_EQ(d.nivel(3).state(), Dataset::State::Browse) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(db().scalar(S("SELECT Fecha FROM KRVObraPresupuesto")).toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT Presupuesto FROM KRVObraPresupuesto"))), m("1500.25"));
}

// A second entry on the same date is refused through the error pattern, in Spanish, and the
// row stays marked as not stored.
TEST_F(CapturaVentanasTest, DuplicateBudgetDateIsReportedInSpanishAndTheRowStaysUnsaved) {
    obraConHoja();
    db().execute(S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
                   "Presupuesto) VALUES ('01', '0001', '005', '01', '01', ?, 100)"),
                 {QDate(2026, 3, 15)});
    ctx->setTraceEnabled(true);
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    d.tabs()->setCurrentIndex(TfmObraD::TabPresupuesto);
    DatasetGrid* g = d.grid(3);
    g->navigator()->button(Navigator::Insert)->click();
    ASSERT_NE(escribeCelda<CampoFecha>(g, "Fecha", S("15032026")), nullptr);
    ASSERT_NE(escribeCelda<CampoNumero>(g, "Presupuesto", S("50")), nullptr);
    ui.clear();
    g->navigator()->button(Navigator::Post)->click();

    EXPECT_GE(ui.beeps, 1);
    ASSERT_GE(ui.errors.size(), 2) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(ui.errors.at(0), S("Error al Grabar Presupuesto de Cuenta"));
    EXPECT_TRUE(ui.errors.at(1).startsWith(S("Ya Existe un Registro con la Misma Clave")))
        << ui.errors.at(1).toStdString();
    EXPECT_TRUE(ui.errors.at(1).contains(S("Fecha: 15/03/2026")));
    for (const char* crudo : {"Key violation", "UNIQUE", "duplicate", "constraint"})
        EXPECT_FALSE(algunoContiene(ui.messages, S(crudo))) << crudo;
    // The audit holds both rows of the pattern.
    EXPECT_GE(
        db().scalar(S("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = 'Error al Grabar Presupuesto "
                      "de Cuenta' AND Error = 1"))
            .toInt(),
        1);

    // Not stored, and it does not look stored.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVObraPresupuesto")).toInt(), 1);
    EXPECT_EQ(d.nivel(3).state(), Dataset::State::Insert);
    const int fila = g->model()->filaActual();
    EXPECT_EQ(g->model()->headerData(fila, Qt::Vertical, Qt::DisplayRole).toString(), S("*"));
    EXPECT_TRUE(g->model()->data(g->model()->index(fila, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(g->model()->data(g->model()->index(fila == 0 ? 1 : 0, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(g->view()->verticalHeader()->isHidden());

    // Moving to the stored row tries again and keeps it as it is.
    ui.clear();
    g->view()->setCurrentIndex(g->model()->index(fila == 0 ? 1 : 0, 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(d.nivel(3).state(), Dataset::State::Insert);
    EXPECT_TRUE(algunoContiene(ui.errors, S("Ya Existe un Registro con la Misma Clave")));

    // A new date stores it.
    ASSERT_NE(escribeCelda<CampoFecha>(g, "Fecha", S("16032026")), nullptr);
    g->navigator()->button(Navigator::Post)->click();
    EXPECT_EQ(d.nivel(3).state(), Dataset::State::Browse) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVObraPresupuesto")).toInt(), 2);
    EXPECT_EQ(g->model()->headerData(g->model()->filaActual(), Qt::Vertical, Qt::DisplayRole).toString(),
              S("\u25B8"));
}

// A header date is typed into an empty field; its calendar opens on today; an impossible date
// is refused with a message and never saved.
TEST_F(CapturaVentanasTest, HeaderDatesAreTypedDayFirstAndImpossibleOnesRefused) {
    obraConHoja();
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    auto* cierre = d.encabezado()->findChild<CampoFecha*>(S("deFechaCierreProyectada"));
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->displayText(), S("__/__/____"));
    QCalendarWidget* cal = cierre->abreCalendario();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->selectedDate(), QDate::currentDate());
    cal->hide();

    ui.clear();
    teclea(cierre, S("31022026"));
    EXPECT_TRUE(cierre->property("capturaInvalida").toBool()); // red at once
    EXPECT_FALSE(d.obra().date(S("FechaCierreProyectada")).isValid());
    ui.clear();
    EXPECT_FALSE(d.graba());
    EXPECT_TRUE(algunoContiene(ui.messages, S("Fecha No Válida")));
    EXPECT_FALSE(db().scalar(S("SELECT FechaCierreProyectada FROM KRVObra")).toDate().isValid());

    teclea(cierre, S("15032026"));
    EXPECT_EQ(d.obra().date(S("FechaCierreProyectada")), QDate(2026, 3, 15));
    ASSERT_TRUE(d.graba()) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(db().scalar(S("SELECT FechaCierreProyectada FROM KRVObra")).toDate(), QDate(2026, 3, 15));
    // The calendar now opens on the date shown; picking a day there types it.
    cal = cierre->abreCalendario();
    EXPECT_EQ(cal->selectedDate(), QDate(2026, 3, 15));
    emit cal->clicked(QDate(2026, 4, 2));
    EXPECT_EQ(cierre->displayText(), S("02/04/2026"));
    EXPECT_EQ(d.obra().date(S("FechaCierreProyectada")), QDate(2026, 4, 2));

    // Emptied: no date.
    teclea(cierre, QString());
    EXPECT_FALSE(d.obra().date(S("FechaCierreProyectada")).isValid());
    ASSERT_TRUE(d.graba()) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_TRUE(db().scalar(S("SELECT FechaCierreProyectada FROM KRVObra")).isNull());
}

// Qt's own texts speak Spanish while the program runs.
TEST(IdiomaEspanolTest, QtsOwnButtonsAndCalendarSpeakSpanish) {
    {
        IdiomaEspanol idioma;
        ASSERT_TRUE(idioma.traduccionCargada());
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), S("Cancelar"));
        EXPECT_EQ(QLocale().language(), QLocale::Spanish);
        EXPECT_EQ(QLocale().monthName(3), S("marzo"));
        CampoFecha f;
        QCalendarWidget* cal = f.abreCalendario();
        ASSERT_NE(cal, nullptr);
        EXPECT_EQ(cal->locale().language(), QLocale::Spanish);
        cal->hide();
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), S("Cancel"));
}

} // namespace

namespace {

// The number dialog keeps its own reading rule and shows a text it cannot read as it is typed.
TEST(CapturaDialogoTest, NumberDialogShowsAnUnreadableTextAtOnce) {
    ScriptedUiPort ui;
    TfmVLMValor d(ui);
    auto* ed = d.findChild<QLineEdit*>(QStringLiteral("edValor"));
    ASSERT_NE(ed, nullptr);
    QTest::keyClicks(ed, QStringLiteral("12abc"));
    EXPECT_TRUE(ed->property("capturaInvalida").toBool());
    ed->clear();
    QTest::keyClicks(ed, QStringLiteral("1234.50"));
    EXPECT_FALSE(ed->property("capturaInvalida").toBool());
}

} // namespace

namespace {

// A date typed day first in the special filter finds the rows of that day.
TEST_F(CapturaVentanasTest, SpecialFilterReadsTypedDatesDayFirst) {
    obraConHoja();
    db().execute(S("UPDATE KRVObra SET FechaInicio = ?"), {QDate(2026, 3, 15)});
    const auto cuenta = [&](CondicionEspecial::Operador op, const char* valor) {
        Binds binds;
        const QString cond = CondicionEspecial{S("FechaInicio"), op, S(valor)}.sql(db().dialect(), &binds);
        return db().scalar(S("SELECT COUNT(*) FROM KRVObra WHERE ") + cond, binds).toInt();
    };
    using Op = CondicionEspecial::Operador;
    EXPECT_EQ(cuenta(Op::Igual, "15/03/2026"), 1);
    EXPECT_EQ(cuenta(Op::Igual, "03/15/2026"), 0);
    EXPECT_EQ(cuenta(Op::Distinto, "15/03/2026"), 0);
    EXPECT_EQ(cuenta(Op::MayorIgual, "15/03/2026"), 1);
    EXPECT_EQ(cuenta(Op::MayorIgual, "16/03/2026"), 0);
    EXPECT_EQ(cuenta(Op::MenorIgual, "15/03/2026"), 1);
    EXPECT_EQ(cuenta(Op::MenorIgual, "14/03/2026"), 0);
    EXPECT_EQ(cuenta(Op::MenorIgual, "01/12/2026"), 1); // December, never read as January 12th
}

} // namespace
