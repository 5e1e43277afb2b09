/*
 * Drives the works list (TfmObra), the work editor (TfmObraD), the work picker (TfmSelecObra) and
 * the main window against the test database. The tests cover tabs and filters, the account tree,
 * budget roll-up, authorization, access positions, Enter navigation, grid columns and the sheet
 * windows. Fixture setup empties every work table and resets the work folio, so each test lays out
 * its own works through obra() and numbering starts again. The helpers escribe, celda and editable
 * find a grid column by its field name and work on the grid's model as a user edit would.
 * ObraEditorTest extends the fixture with one work that has one leaf and two budget entries,
 * already rolled up.
 */
#include "core/works/ObraRules.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MoneyLiteral.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/ListGrid.h"
#include "ui/works/TfmObra.h"
#include "ui/works/TfmObraD.h"
#include "ui/works/TfmSelecObra.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace krv3;

namespace {

// Builds QString from UTF-8 so accented literals such as "Vicerrectoría" compare equal to what the
// windows show.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ObraWindowsTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // A skipped base setup leaves no database, so the deletions and parameter changes must not
        // run.
        if (IsSkipped()) return;
        // Each test lays out its own works.
        for (const char* t :
             {"KRVObraPresupuesto", "KRVObraSubSubCuenta", "KRVObraSubCuenta", "KRVObraCuenta", "KRVObra"})
            db().execute(S("DELETE FROM %1").arg(S(t)));
        // With the folio back at zero, the first work the editor stores is numbered 0001, as the
        // new work test expects.
        db().execute(S("UPDATE KRVOficina SET FolioObra = 0"));
        // Code widths: account 3 digits, sub-account 2, leaf 2; for example, account "5" is stored
        // as "005", sub-account "1" as "01" and leaf "2" as "02".
        ctx->parametros.SICDigitosCuenta = 3;
        ctx->parametros.SICDigitosSubCuenta = 2;
        ctx->parametros.SICDigitosSubSubCuenta = 2;
    }
    // Inserts a work with fixed start and end dates a year apart, Matriz 1 and type EDIFICACION;
    // the values are bound to placeholders.
    void obra(const char* oficina, const char* numero, const char* nombre, const char* estatus,
              int autorizado) {
        db().execute(
            S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, FechaInicio, FechaFin, "
              "Matriz, MatrizAge, TipoObra) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 2026, 'EDIFICACION')"),
            {S(oficina), S(numero), S(nombre), S(estatus), autorizado, QDate(2026, 1, 1),
             QDate(2026, 12, 31)});
    }
    // Types a value into a cell of the grid's current row, as the cell editor does.
    static void escribe(DatasetGrid* g, const char* campo, const QVariant& v) {
        // Finds the column whose field matches and writes to the model's current row with setData,
        // the path the cell editor takes.
        DatasetTableModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columnas()[size_t(c)].campo == S(campo)) {
                const QModelIndex i = m->index(m->filaActual(), c);
                // A read-only column fails the test here instead of skipping the write without a
                // word.
                ASSERT_TRUE(m->flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << campo;
                ASSERT_TRUE(m->setData(i, v, Qt::EditRole)) << campo;
                return;
            }
        // A fatal gtest failure in a helper ends only the helper, so callers keep running after a
        // missing column.
        FAIL() << "no column " << campo;
    }
    // Returns the EditRole value, not the formatted text, or an empty QVariant when no column has
    // the field.
    static QVariant celda(DatasetGrid* g, const char* campo, int row) {
        DatasetTableModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columnas()[size_t(c)].campo == S(campo)) return m->data(m->index(row, c), Qt::EditRole);
        return {};
    }
    // Checks row 0 only, so the grid needs at least one row for the answer to mean anything.
    static bool editable(DatasetGrid* g, const char* campo) {
        DatasetTableModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columnas()[size_t(c)].campo == S(campo))
                return m->flags(m->index(0, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return false;
    }
};

TEST_F(ObraWindowsTest, TabsBoxesAndAHostileQuoteInTheList) {
    obra("01", "0001", "TORRE O'HARA", "ACTIVA", 1);
    obra("01", "0002", "TORRE NORTE", "ACTIVA", 0);
    obra("02", "0007", "NAVE SUR", "TERMINADA", 1);
    TfmObra w(*ctx, nullptr);
    ListGrid* grid = w.grid();
    // The list opens on tab 1, Activas, which shows the two ACTIVA works of the three.
    EXPECT_EQ(w.tabs()->currentIndex(), 1); // "Activas"
    EXPECT_EQ(grid->rowCount(), 2);
    w.tabs()->setCurrentIndex(0);
    EXPECT_EQ(grid->rowCount(), 3);
    // After a tab change the current row is the last one: row 2 of 3.
    EXPECT_EQ(grid->currentRow(), 2); // a tab change goes to the last row
    w.tabs()->setCurrentIndex(2);
    EXPECT_EQ(grid->rowCount(), 1);
    w.tabs()->setCurrentIndex(0);
    // The first box filters by work number; "7" leaves 0007 only.
    QTest::keyClicks(w.caja(0), S("7"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->value(S("Nombre")).toString(), S("NAVE SUR"));
    w.caja(0)->clear();
    // A quote in the typed name still matches TORRE O'HARA.
    QTest::keyClicks(w.caja(1), S("TORRE O'"));
    EXPECT_EQ(grid->rowCount(), 1);
    // Quoted text that matches nothing gives zero rows and no database error.
    w.caja(1)->setText(S("X' OR '1'='1"));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(ui.errors.isEmpty());
    // muestraSql reports the query; the check finds Nombre cast to text and each typed quote
    // doubled inside the LIKE literal.
    w.muestraSql();
    EXPECT_TRUE(ui.messages.last().contains(S("Nombre AS TEXT)")) &&
                ui.messages.last().contains(S(") LIKE 'X'' OR ''1''=''1%'")))
        << ui.messages.last().toStdString();
    w.caja(1)->clear();
    // setOficina limits the list to office 02 and updates the office and type labels.
    w.setOficina(S("02"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(w.lbOficina()->text(), S("02"));
    EXPECT_EQ(w.lbTipo()->text(), S("TODAS"));
}

TEST_F(ObraWindowsTest, SearchByNumberFindsTheWorkWhateverTheTab) {
    obra("01", "0012", "NAVE SUR", "TERMINADA", 1);
    TfmObra w(*ctx, nullptr);
    // The only work is TERMINADA, so the Activas tab is empty.
    EXPECT_EQ(w.grid()->rowCount(), 0); // "Activas"
    EXPECT_FALSE(w.buscaObra(S("01"), S("13")));
    EXPECT_EQ(ui.messages.last(), S("La Obra 01-13 No Existe..."));
    // A number that is not numeric is refused.
    EXPECT_FALSE(w.buscaObra(S("01"), S("doce")));
    // The office's trailing space does not stop the lookup, and the work is found even though the
    // current tab does not list it.
    ASSERT_TRUE(w.buscaObra(S("01 "), S("12")));
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->obra().text(S("Nombre")), S("NAVE SUR"));
    // A closed work opens read only, without authorization.
    EXPECT_FALSE(w.editor()->encabezado()->isEnabled());
    EXPECT_FALSE(w.editor()->autorizar()->isEnabled());
    EXPECT_FALSE(w.editor()->navigator()->isEnabled());
    // The editor is deleted here so it does not outlive the list it came from.
    delete w.editor();
}

TEST_F(ObraWindowsTest, ANewWorkWithItsAccountTreeAndBudgetEntriesRollsUpThroughTheEditor) {
    TfmObra list(*ctx, nullptr);
    // addWork opens the editor on a new work in Insert state.
    list.addWork();
    TfmObraD* d = list.editor();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->obra().state(), Dataset::State::Insert);
    // The tree cannot grow under a work that is not stored yet.
    d->insertaNivel(0);
    EXPECT_EQ(ui.messages.last(), S("La Obra Aún no está grabada..."));
    QTest::keyClicks(d->encabezado()->findChild<QLineEdit*>(S("edNombre")), S("EDIFICIO CENTRAL"));
    d->encabezado()->findChild<QSpinBox*>(S("seMatrizAge"))->setValue(2026);
    // The end date is typed, as a person does, into the empty field.
    auto* fin = d->encabezado()->findChild<CampoFecha*>(S("deFechaFin"));
    ASSERT_NE(fin, nullptr);
    // The date field is empty, so the cursor goes to its start before the digits are typed.
    fin->setFocus();
    fin->setCursorPosition(0);
    // Types ddMMyyyy for the start date plus 12 months; the field must turn the digits into the
    // work's FechaFin.
    QTest::keyClicks(fin, d->obra().date(S("FechaInicio")).addMonths(12).toString(S("ddMMyyyy")));
    EXPECT_EQ(d->obra().date(S("FechaFin")), d->obra().date(S("FechaInicio")).addMonths(12));
    // Storing the header takes the first folio, 0001, and the list grid shows the new work.
    d->navigator()->button(Navigator::Post)->click();
    ASSERT_EQ(d->obra().state(), Dataset::State::Browse) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(d->obra().text(S("Obra")), S("0001"));
    EXPECT_EQ(list.grid()->value(S("Obra")).toString(), S("0001"));

    // Account 5 → "005", sub-account 1 → "01", two leaves.
    DatasetGrid* g0 = d->grid(0);
    g0->navigator()->button(Navigator::Insert)->click();
    escribe(g0, "Cuenta", S("5"));
    escribe(g0, "Nombre", S("OBRA NEGRA"));
    g0->navigator()->button(Navigator::Post)->click();
    EXPECT_EQ(d->nivel(0).text(S("Cuenta")), S("005"));
    DatasetGrid* g1 = d->grid(1);
    g1->navigator()->button(Navigator::Insert)->click();
    // A new sub-account takes account 005 from the current account row.
    EXPECT_EQ(d->nivel(1).text(S("Cuenta")), S("005"));
    escribe(g1, "SubCuenta", S("1"));
    escribe(g1, "Nombre", S("CIMENTACION"));
    // grabaNivel stores the level directly, as the Post button would.
    ASSERT_TRUE(d->grabaNivel(1));
    DatasetGrid* g2 = d->grid(2);
    for (const char* hoja : {"1", "2"}) {
        g2->navigator()->button(Navigator::Insert)->click();
        escribe(g2, "SubSubCuenta", S(hoja));
        escribe(g2, "Nombre", S("PARTIDA"));
        ASSERT_TRUE(d->grabaNivel(2));
    }
    // Entries under the second leaf: two dates, typed as amounts.
    DatasetGrid* g3 = d->grid(3);
    // Two entries on the start date and 31 days later, typed as text amounts.
    const QDate inicio = d->obra().date(S("FechaInicio"));
    for (const auto& [dias, monto] :
         std::vector<std::pair<int, const char*>>{{0, "1500.25"}, {31, "499.75"}}) {
        g3->navigator()->button(Navigator::Insert)->click();
        escribe(g3, "Fecha", inicio.addDays(dias));
        escribe(g3, "Presupuesto", S(monto));
        g3->navigator()->button(Navigator::Post)->click();
        ASSERT_EQ(d->nivel(3).state(), Dataset::State::Browse) << ui.messages.join(S(" | ")).toStdString();
    }
    // 1500.25 + 499.75 = 2000.00 rolls up through leaf 02, its sub-account, the account and the
    // work; leaf 01 has no entries and stays at zero.
    EXPECT_EQ(d->nivel(3).recordCount(), 2);
    EXPECT_EQ(d->obra().money(S("Presupuesto")), m("2000.00"));
    EXPECT_EQ(d->findChild<QLabel*>(S("lbAPresupuesto"))->text(), S("2,000.00"));
    EXPECT_EQ(Money::fromVariant(celda(g0, "Presupuesto", 0)), m("2000.00"));
    EXPECT_EQ(Money::fromVariant(celda(g1, "Presupuesto", 0)), m("2000.00"));
    EXPECT_EQ(Money::fromVariant(celda(g2, "Presupuesto", 0)), Money());
    EXPECT_EQ(Money::fromVariant(celda(g2, "Presupuesto", 1)), m("2000.00"));
    // Storing the entries does not move the leaf grid off the leaf that holds them.
    EXPECT_EQ(d->nivel(2).text(S("SubSubCuenta")), S("02")); // the leaf stays current
    EXPECT_EQ(Money::fromVariant(celda(g0, "PresupuestoRestante", 0)), m("2000.00"));

    // Authorizing freezes Presupuesto in the grid; additions then need position 49.
    ASSERT_TRUE(d->autorizar()->isEnabled());
    // Authorizing freezes the budget; the button turns off and the entry grid keeps its rows and
    // current leaf.
    d->autorizar()->click();
    EXPECT_EQ(ui.messages.last(), S("Presupuesto Autorizado"));
    EXPECT_FALSE(d->autorizar()->isEnabled());
    EXPECT_FALSE(editable(g3, "Presupuesto"));
    EXPECT_EQ(g3->model()->rowCount(), 2);
    EXPECT_EQ(d->nivel(2).text(S("SubSubCuenta")), S("02"));
    EXPECT_TRUE(d->obra().flag(S("Autorizado")));
    // After authorization the agregado permission is this exact pair, and PresupuestoAgregado
    // becomes the column open to edits.
    EXPECT_TRUE(d->permisos().agregado == (PermisoColumna{true, false}));
    EXPECT_TRUE(editable(g3, "PresupuestoAgregado"));
    // The authorized total is now also shown as PresupuestoOriginal.
    EXPECT_EQ(Money::fromVariant(celda(g0, "PresupuestoOriginal", 0)), m("2000.00"));
    d->close();
}

TEST_F(ObraWindowsTest, AViewerSeesTheWorkReadOnly) {
    obra("01", "0001", "TORRE", "ACTIVA", 0);
    // With only position 40 the user can view the work but change nothing: the header and grids
    // are read-only, the authorize button is hidden, and the sheets tab and the processes menu are
    // gone.
    grant(S("40"));
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    EXPECT_FALSE(d.encabezado()->isEnabled());
    EXPECT_TRUE(d.autorizar()->isHidden());
    EXPECT_FALSE(d.tabs()->isTabVisible(TfmObraD::TabFichas));
    EXPECT_FALSE(d.procesos()->menuAction()->isVisible());
    EXPECT_TRUE(d.grid(0)->model()->soloLectura());
    EXPECT_TRUE(d.grid(3)->model()->soloLectura());
    EXPECT_FALSE(d.grid(0)->navigator()->button(Navigator::Insert)->isEnabled());
}

TEST_F(ObraWindowsTest, OrderMenusAndTheOrderLabelSayWhatTheWindowsSay) {
    obra("01", "0001", "TORRE NORTE", "ACTIVA", 1);
    // Collects the items of the "O&rdenado por" submenu of the grid's context menu.
    const auto menuTexts = [](ListGrid* g) {
        QStringList texts;
        for (QAction* a : g->contextMenu()->actions())
            if (a->menu() && a->text() == S("O&rdenado por"))
                for (QAction* o : a->menu()->actions())
                    texts << o->text();
        return texts;
    };
    // Triggers the first submenu item with that caption; the comma operator triggers it and then
    // returns true.
    const auto elige = [](ListGrid* g, const QString& item) {
        for (QAction* a : g->contextMenu()->actions())
            if (a->menu())
                for (QAction* o : a->menu()->actions())
                    if (o->text() == item) return o->trigger(), true;
        return false;
    };
    const auto etiqueta = [](ListGrid* g) { return g->findChild<QLabel*>(S("lbOrdenado"))->text(); };

    TfmObra w(*ctx, nullptr);
    EXPECT_EQ(menuTexts(w.grid()),
              (QStringList{S("Obra"), S("Nombre de Obra"), S("Fecha Inicio"), S("Tipo de Obra"), S("Estatus"),
                           S("Vicerrectoría"), S("Centro de Costos"), S("Número de Proyecto")}));
    EXPECT_EQ(etiqueta(w.grid()), S("Ordenado por: Obra"));
    const struct {
        const char* item;
        const char* label;
    } lista[] = {{"Centro de Costos", "Ordenado por: Centro Costos"},
                 {"Número de Proyecto", "Ordenado por: NumeroProyecto,Oficina,Obra"},
                 {"Vicerrectoría", "Ordenado por: Vicerrectoría"}};
    for (const auto& c : lista) {
        ASSERT_TRUE(elige(w.grid(), S(c.item))) << c.item;
        EXPECT_EQ(etiqueta(w.grid()), S(c.label));
        // Reordering keeps the one work in the list.
        EXPECT_EQ(w.grid()->rowCount(), 1);
    }

    TfmSelecObra p(*ctx, nullptr);
    // The picker fills its list only on buildList and starts ordered by name.
    p.buildList();
    EXPECT_EQ(menuTexts(p.grid()), (QStringList{S("Obra"), S("Nombre")}));
    EXPECT_EQ(etiqueta(p.grid()), S("Ordenado Por: Nombre,Oficina,Obra")); // opens by name
    ASSERT_TRUE(elige(p.grid(), S("Obra")));
    EXPECT_EQ(etiqueta(p.grid()), S("Ordenado Por: Oficina,Obra"));
}

TEST_F(ObraWindowsTest, VicerrectoriaAndDireccionOfferCodeAndName) {
    obra("01", "0001", "TORRE", "ACTIVA", 0);
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    const struct {
        const char* combo;
        const char* field;
        const char* code;
        const char* name;
    } cases[] = {{"cbVicerrectoria", "Vicerrectoria", "VAD", "VICERRECTORÍA ADMINISTRATIVA"},
                 {"cbDireccion", "Direccion", "DOB", "DIRECCIÓN DE OBRAS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo);
        auto* box = d.encabezado()->findChild<QComboBox*>(S(c.combo));
        ASSERT_NE(box, nullptr);
        // The list shows code and name, at least 400 pixels wide.
        ASSERT_EQ(box->model()->columnCount(), 2);
        // The drop-down list must be at least 400 pixels wide to show both code and name.
        EXPECT_GE(box->view()->minimumWidth(), 400);
        const int i = box->findText(S(c.code));
        ASSERT_GE(i, 0);
        EXPECT_EQ(box->model()->index(i, 1).data().toString(), S(c.name));
        // Choosing a row stores its code.
        box->setCurrentIndex(i);
        // setCurrentIndex does not emit textActivated, so the test emits it by hand the way a
        // user's choice would, and the code is then stored in the work.
        emit box->textActivated(box->currentText());
        EXPECT_EQ(d.obra().text(S(c.field)), S(c.code));
        EXPECT_EQ(box->toolTip(), S(c.name));
        // The tooltip follows the current row's name, here the NA row.
        box->setCurrentIndex(box->findText(S("NA")));
        EXPECT_EQ(box->toolTip(), S("NO ASIGNADA"));
    }
    // Cancel drops the edit made by the choice.
    d.obra().cancel();
}

TEST_F(ObraWindowsTest, TheWorkPickerOffersOnlyAuthorizedWorks) {
    obra("01", "0001", "TORRE AUTORIZADA", "ACTIVA", 1);
    obra("01", "0002", "TORRE PENDIENTE", "ACTIVA", 0);
    TfmSelecObra p(*ctx, nullptr);
    // The status is set before buildList, which builds the list with it.
    p.setEstatus(S("ACTIVA"));
    p.buildList();
    // Only the authorized work 0001 is offered.
    EXPECT_EQ(p.grid()->rowCount(), 1);
    EXPECT_EQ(p.valor(S("Obra")).toString(), S("0001"));
    // The number filter "2" finds 0002, but it is not authorized, so no rows remain.
    QTest::keyClicks(p.codigo(), S("2"));
    EXPECT_EQ(p.grid()->rowCount(), 0);
    EXPECT_TRUE(p.windowTitle().startsWith(S("Selecciona Obra Autorizada. Oficina:  Estatus: ACTIVA")));
}

} // namespace

#include "ui/app/TfmMainCompras.h"

namespace {

TEST_F(ObraWindowsTest, TheMainWindowOpensTheListOfWorksOnce) {
    TfmMainCompras main(*ctx);
    QPushButton* b = main.boton(Modulo::Obras);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    // The first call opens the list with its caption; the second finds it, so only one TfmObra
    // child exists.
    ASSERT_TRUE(main.abreModulo(Modulo::Obras));
    auto* list = main.findChild<TfmObra*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Obras Registradas"));
    ASSERT_TRUE(main.abreModulo(Modulo::Obras));
    EXPECT_EQ(main.findChildren<TfmObra*>().size(), 1);
}

} // namespace

namespace {

TEST_F(ObraWindowsTest, TheEditorBrowsesTheListAndClosesOnAWorkDeletedMeanwhile) {
    obra("01", "0001", "TORRE A", "ACTIVA", 0);
    obra("01", "0002", "TORRE B", "ACTIVA", 0);
    obra("01", "0003", "TORRE C", "ACTIVA", 0);
    TfmObra list(*ctx, nullptr);
    // The editor opens on the list's current row, 0001.
    list.grid()->setCurrentRow(0);
    list.openDetail();
    // QPointer turns null when the editor is freed, so the test can see it close.
    QPointer<TfmObraD> d = list.editor();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->obra().text(S("Obra")), S("0001"));
    d->navigator()->button(Navigator::Next)->click();
    EXPECT_EQ(d->obra().text(S("Obra")), S("0002"));
    d->navigator()->button(Navigator::Last)->click();
    EXPECT_EQ(d->obra().text(S("Obra")), S("0003"));
    // Unsaved header changes are asked about before moving; Cancel drops them.
    QTest::keyClicks(d->encabezado()->findChild<QLineEdit*>(S("edNombre")), S(" NORTE"));
    // The answer No to the save question drops the typed name: 0003 keeps TORRE C in the database.
    ui.confirmAnswers = {false};
    d->navigator()->button(Navigator::First)->click();
    EXPECT_EQ(ui.questions.last(), S("¿ Desea Grabar Cambios ?"));
    // Every save question is asked with OK (save) as its default answer.
    EXPECT_EQ(ui.saveQuestions.count(S("¿ Desea Grabar Cambios ?")), ui.questions.count(S("¿ Desea Grabar Cambios ?")));
    EXPECT_EQ(db().scalar(S("SELECT Nombre FROM KRVObra WHERE Obra = '0003'")).toString(), S("TORRE C"));
    EXPECT_EQ(d->obra().text(S("Obra")), S("0001"));
    // Work 0002 is deleted behind the editor's back, so moving Next finds it gone.
    db().execute(S("DELETE FROM KRVObra WHERE Obra = '0002'"));
    d->navigator()->button(Navigator::Next)->click();
    EXPECT_EQ(ui.messages.last(), S("No Existe Obra: 01-0002"));
    // The editor is freed through a deferred delete, which runs only once posted DeferredDelete
    // events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d); // closed and freed
}

} // namespace

TEST_F(ObraWindowsTest, EnterWalksTheHeaderFieldByFieldAndTheMemoKeepsItsLines) {
    obra("01", "0001", "TORRE", "ACTIVA", 0);
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    // Shown so the widgets can take focus.
    d.show();
    QWidget* h = d.encabezado();
    ASSERT_TRUE(h->isEnabled());
    // Which header field holds the focus (a date or spin box passes it to its inner line edit).
    const auto enfocado = [&]() -> QString {
        for (QWidget* w = d.focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                return w->objectName();
        return {};
    };
    // The office is fixed on an existing work and the work type belongs to administrators, so
    // Enter passes over both.
    ASSERT_FALSE(h->findChild<QWidget*>(S("cbOficina"))->isEnabled());
    ASSERT_FALSE(h->findChild<QWidget*>(S("cbTipoObra"))->isEnabled());
    const char* const orden[] = {"edObra",
                                 "edNombre",
                                 "edNumeroProyecto",
                                 "cbEstatus",
                                 "deFechaInicio",
                                 "deFechaFin",
                                 "deFechaCierreProyectada",
                                 "cbMoneda",
                                 "cbResponsable",
                                 "cbVicerrectoria",
                                 "cbDireccion",
                                 "cbCia",
                                 "edCentroCostos",
                                 "ckMatriz",
                                 "seMatrizAge",
                                 "edMatrizEstatusPrevio",
                                 "edMatrizEstatusProyecto",
                                 "seMatrizOrden",
                                 "mmObservaciones"};
    h->findChild<QWidget*>(S("edObra"))->setFocus();
    ASSERT_EQ(enfocado(), S("edObra"));
    for (size_t i = 1; i < std::size(orden); ++i) {
        // While the name field holds the focus, " NORTE" is typed there before Enter.
        if (S(orden[i - 1]) == QLatin1String("edNombre")) QTest::keyClicks(d.focusWidget(), S(" NORTE"));
        // Both Enter keys: the main one and the keypad's.
        if (i % 2)
            QTest::keyClick(d.focusWidget(), Qt::Key_Return);
        else
            QTest::keyClick(d.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        ASSERT_EQ(enfocado(), S(orden[i])) << "Enter from " << orden[i - 1];
    }
    // What was typed before Enter stays in the work.
    EXPECT_EQ(d.obra().text(S("Nombre")), S("TORRE NORTE"));
    // The memo is not a header field: Enter breaks its line there.
    QTest::keyClicks(d.focusWidget(), S("UNO"));
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    QTest::keyClicks(d.focusWidget(), S("DOS"));
    EXPECT_EQ(enfocado(), S("mmObservaciones"));
    EXPECT_EQ(d.obra().text(S("Observaciones")), S("UNO\nDOS"));
}

#include "core/works/Presupuestos.h"
#include "ui/common/ColumnasProxy.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmReporte.h"
#include "ui/works/TfmObraFicha.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

// A work with one leaf and two budget entries, its totals rolled up.
class ObraEditorTest : public ObraWindowsTest {
  protected:
    void SetUp() override {
        ObraWindowsTest::SetUp();
        if (IsSkipped()) return;
        obra("01", "0001", "TORRE", "ACTIVA", 0);
        db().execute(
            S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre) VALUES ('01', '0001', '001', "
              "'CUENTA')"));
        db().execute(
            S("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre) VALUES ('01', "
              "'0001', '001', '01', 'SUB')"));
        db().execute(S("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, "
                       "Nombre) VALUES ('01', '0001', '001', '01', '01', 'HOJA')"));
        for (const auto& [fecha, monto] :
             std::vector<std::pair<QDate, int>>{{QDate(2026, 1, 10), 100}, {QDate(2026, 2, 10), 200}})
            db().execute(S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, "
                           "Fecha, Presupuesto) VALUES ('01', '0001', '001', '01', '01', ?, ?)"),
                         {fecha, monto});
        // Rolls the entries 100 + 200 up to the work, a budget of 300.
        RecalculaPresupuestoObra(db(), S("01"), S("0001"), db().serverNow());
        // Drops any messages left by the setup.
        ui.clear();
    }
    QString guardado(const char* sql) { return db().scalar(S(sql)).toString(); }
    Money presupuestoObra() {
        return Money::fromVariant(db().scalar(S("SELECT Presupuesto FROM KRVObra WHERE Obra = '0001'")));
    }
};

TEST_F(ObraEditorTest, AHeaderChangeIsKeptWhicheverPathStoresABudgetEntry) {
    struct Path {
        const char* name;
        // Each path must store the edited first entry together with the pending header change.
        std::function<void(TfmObraD&)> run; // stores the entry being typed in the first row
    };
    const Path paths[] = {
        {"leaving the row",
         [](TfmObraD& d) {
             DatasetGrid* g = d.grid(3);
             // Moving the view to row 1, column 4 leaves the row being edited.
             g->view()->setCurrentIndex(g->model()->index(1, 4));
         }},
        {"the grid's post button",
         [](TfmObraD& d) { d.grid(3)->navigator()->button(Navigator::Post)->click(); }},
        {"the grid's next button",
         [](TfmObraD& d) { d.grid(3)->navigator()->button(Navigator::Next)->click(); }},
        {"another tab", [](TfmObraD& d) { d.tabs()->setCurrentIndex(TfmObraD::TabSubSubCuenta); }},
        {"the header's post button, then the grid's",
         [](TfmObraD& d) {
             d.navigator()->button(Navigator::Post)->click();
             // The header is stored and the entry is still being typed.
             ASSERT_TRUE(d.nivel(3).isEditing());
             EXPECT_EQ(d.nivel(3).money(S("Presupuesto")), m("150"));
             d.grid(3)->navigator()->button(Navigator::Post)->click();
         }},
        {"closing the window and saving",
         [this](TfmObraD& d) {
             // The close question is answered Yes, so both changes are saved.
             ui.confirmAnswers = {true};
             d.close();
         }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // Each pass starts from the name TORRE and entries of 100 and 200, budget 300.
        db().execute(S("UPDATE KRVObra SET Nombre = 'TORRE'"));
        db().execute(S("UPDATE KRVObraPresupuesto SET Presupuesto = 100 WHERE Fecha = ?"),
                     {QDate(2026, 1, 10)});
        RecalculaPresupuestoObra(db(), S("01"), S("0001"), db().serverNow());
        ui.clear();
        // Held in a QPointer and built on the heap because one path closes the window.
        QPointer<TfmObraD> editor = new TfmObraD(*ctx, nullptr);
        TfmObraD& d = *editor;
        ASSERT_TRUE(d.muestra(S("01"), S("0001")));
        d.show();
        QTest::keyClicks(d.encabezado()->findChild<QLineEdit*>(S("edNombre")), S(" NORTE"));
        ASSERT_TRUE(d.obra().isEditing());
        d.tabs()->setCurrentIndex(TfmObraD::TabPresupuesto);
        ASSERT_EQ(d.nivel(3).recordCount(), 2);
        // The first row holds 100; the test types 150 over it.
        d.nivel(3).first();
        escribe(d.grid(3), "Presupuesto", S("150"));
        p.run(d);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S(" | ")).toStdString();
        EXPECT_EQ(guardado("SELECT Nombre FROM KRVObra WHERE Obra = '0001'"), S("TORRE NORTE"));
        // 150 + 200 = 350 must reach the stored work whichever path stored the entry.
        EXPECT_EQ(presupuestoObra(), m("350"));
        // After the close path the window is hidden; it is freed and the next path runs.
        if (!d.isVisible()) {
            delete editor.data();
            continue;
        }
        EXPECT_FALSE(d.nivel(3).isEditing());
        // The header shows the rolled-up work: a further change is stored without a conflict.
        EXPECT_EQ(d.obra().money(S("Presupuesto")), m("350"));
        QTest::keyClicks(d.encabezado()->findChild<QLineEdit*>(S("edNombre")), S(" II"));
        d.navigator()->button(Navigator::Post)->click();
        EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S(" | ")).toStdString();
        EXPECT_EQ(guardado("SELECT Nombre FROM KRVObra WHERE Obra = '0001'"), S("TORRE NORTE II"));
        EXPECT_EQ(presupuestoObra(), m("350"));
        delete editor.data();
    }
}

TEST_F(ObraEditorTest, ContractReceptionAndSheetGridsShowTheirColumnsInOrderWithTheirMenus) {
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    const struct {
        int tab;
        QStringList campos;
        QStringList titulos; // of the first columns
    } grids[] = {
        {TfmObraD::TabContratos,
         {S("Cia"),
          S("Contrato"),
          S("Monto"),
          S("MontoAgregado"),
          S("MontoRevisado"),
          S("ComprometidoSRet"),
          S("Ejercido"),
          S("Disponible"),
          S("RetencionISR"),
          S("RetencionIVA"),
          S("EjercidoSRet"),
          S("DisponibleSRet"),
          S("ContratoFecha"),
          S("ContratoNombre"),
          S("ContratoProveedor"),
          S("ContratoProveedorNombre"),
          S("ContratoEstatus"),
          S("UltimaActualizacion"),
          S("UltimaActualizacionHora"),
          S("Obra")},
         {S("Cía."),
          S("Contrato"),
          S("Monto Contrato"),
          S("Monto Agregado"),
          S("MontoRevisado"),
          S("Comprometido"),
          S("Ejercido"),
          S("Disponible"),
          S("Retención ISR"),
          S("Retención IVA"),
          S("Ejercido S/Ret."),
          S("Disponible S/Ret."),
          S("ContratoFecha"),
          S("Contrato.Descripción / Alcance del Contrato"),
          S("ContratoProveedor"),
          S("Contrato,Nombre de Proveedor"),
          S("Contrato.Estatus"),
          S("Ult.Actualización"),
          S("HoraU"),
          S("Obra")}},
        {TfmObraD::TabFacturas,
         {S("Cia"),
          S("Oficina"),
          S("NumRec"),
          S("Proveedor"),
          S("ProveedorNombre"),
          S("Fecha"),
          S("Factura"),
          S("FacturaFecha"),
          S("SubTotal"),
          S("Iva"),
          S("RetencionISR"),
          S("RetencionIVA"),
          S("Total"),
          S("Moneda"),
          S("Procesada"),
          S("Estatus"),
          S("Pagado"),
          S("Paridad"),
          S("PorcObra"),
          S("TotalMonedaBase"),
          S("PagadoMonedaBase"),
          S("TotalMonedaBaseSRet"),
          S("NumOC"),
          S("Liga"),
          S("Contrato"),
          S("Area"),
          S("TipoRecepcion"),
          S("TipoDocumento"),
          S("Tipo"),
          S("Referencia"),
          S("Comprador"),
          S("Concepto"),
          S("Revisada"),
          S("ReporteCP")},
         {S("Cia"),
          S("Oficina"),
          S("NumRec"),
          S("Proveedor"),
          S("Empresa"),
          S("Fecha Recep."),
          S("Factura"),
          S("Fecha Factura"),
          S("SubTotal"),
          S("+ I.V.A."),
          S("- Ret.I.S.R."),
          S("- Ret.I.V.A."),
          S("Total"),
          S("Moneda"),
          S("Procesada"),
          S("Estatus"),
          S("Pagado"),
          S("Paridad"),
          S("PorcObra"),
          S("Total Obra PESOS"),
          S("Pagado en PESOS"),
          S("Total Obra PESOS S/Ret."),
          S("# O.C."),
          S("Liga"),
          S("Contrato"),
          S("Area"),
          S("Tipo de Recepción"),
          S("Tipo de Documento"),
          S("Tipo"),
          S("Referencia"),
          S("Comprador"),
          S("Concepto"),
          S("Revisada"),
          S("RCP")}},
        {TfmObraD::TabFichas,
         {S("NumFicha"),
          S("PresupuestoOriginal"),
          S("PresupuestoAgregado"),
          S("PresupuestoTotal"),
          S("MontoAcumulado"),
          S("DisponibleAntesContrato"),
          S("Fecha"),
          S("Cia"),
          S("Contrato"),
          S("Proveedor"),
          S("ProveedorNombre"),
          S("Monto"),
          S("OrdenCambio"),
          S("OrdenCambioMonto"),
          S("MontoAcumuladoDespuesContrato"),
          S("DisponibleDespuesContrato"),
          S("Capturo"),
          S("FechaAlta"),
          S("FechaAltaHora"),
          S("CapturoCambio"),
          S("UltimoCambio"),
          S("UltimoCambioHora")},
         {S("NumFicha"), S("Presupuesto Original"), S("Presupuesto Agregado"), S("Presupuesto Total"),
          S("Monto Acumulado"), S("DisponibleAntesContrato"), S("Fecha"), S("Cía."), S("Contrato"),
          S("Prov."), S("Nombre de Proveedor"), S("Monto Contrato"), S("Ord.Cambio"), S("OrdenCambioMonto"),
          S("Monto Acumulado D.C."), S("DisponibleDespuesContrato")}},
    };
    for (const auto& g : grids) {
        d.tabs()->setCurrentIndex(g.tab);
        // Each tab's view shows its grid through this column proxy.
        ColumnasProxy* c = d.columnas(g.tab);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->campos(), g.campos) << g.tab;
        ASSERT_EQ(d.vista(g.tab)->model(), c);
        // Only the first titles are listed; for the sheets tab that is 16 of the 22 fields.
        for (int i = 0; i < g.titulos.size(); ++i)
            EXPECT_EQ(c->headerData(i, Qt::Horizontal).toString(), g.titulos[i]) << g.tab << " " << i;
    }

    // The pop-up menus: export through the shared export, the analysis windows still to come.
    const auto menu = [&](const char* name) { return d.findChild<QMenu*>(S(name)); };
    for (const char* name : {"grContratosMenu", "grFacturasMenu", "grFichasMenu"}) {
        QMenu* m = menu(name);
        ASSERT_NE(m, nullptr) << name;
        // In each menu the export action comes last.
        QAction* exporta = m->actions().last();
        EXPECT_EQ(exporta->text(), S("&Exportación de Datos")) << name;
        EXPECT_TRUE(exporta->isEnabled()) << name;
    }
    QStringList analisis;
    for (QAction* a : menu("grContratosMenu")->actions())
        if (a->text().startsWith(S("Analizar"))) {
            analisis << a->text();
            // The analysis entries are shown disabled, each with a tooltip.
            EXPECT_FALSE(a->isEnabled());
            EXPECT_FALSE(a->toolTip().isEmpty());
        }
    EXPECT_EQ(analisis, (QStringList{S("Analizar Detalle de Monto Comprometido (Ord.Compra)"),
                                     S("Analizar Detalle de Monto Ejercido (Recepciones de Facturas)"),
                                     S("Analizar Acumulado de Proyección Ejercido")}));
    // The receptions menu holds only the export entry.
    EXPECT_EQ(menu("grFacturasMenu")->actions().size(), 1);
    // Order commitments are not analysed on a "CONSTRUCCION" work.
    EXPECT_TRUE(menu("grContratosMenu")->actions().first()->isVisible());
    db().execute(S("UPDATE KRVObra SET TipoObra = 'CONSTRUCCION'"));
    // muestra reloads the work, and that reload is where the new CONSTRUCCION type hides the first
    // analysis entry.
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    EXPECT_FALSE(menu("grContratosMenu")->actions().first()->isVisible());

    // Export refuses without position 255, through the shared export.
    grant(S("41"));
    ui.clear();
    menu("grFichasMenu")->actions().last()->trigger();
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 255 Restringido")});
}

TEST_F(ObraEditorTest, ASheetIsAddedFromTheEditorOnlyForAnAuthorizedBudget) {
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    d.tabs()->setCurrentIndex(TfmObraD::TabFichas);
    int ventanas = 0;
    QStringList numeros;
    QString elegida;
    // The sheet window is modal: it is driven from inside its own loop.
    d.setAlAbrirFicha([&](QDialog& w) {
        QTimer::singleShot(0, &w, [&] {
            ++ventanas;
            if (auto* l = w.findChild<QLabel*>(S("lbNumFicha"))) numeros << l->text();
            auto* persona = w.findChild<QComboBox*>(S("cbSolicito"));
            auto* puesto = w.findChild<QLineEdit*>(S("edSolicitoPuesto"));
            // Only the first window chooses the person and types the post; the second must copy
            // them from the first sheet.
            if (ventanas == 1 && persona && puesto) {
                // The first person of the list, chosen with the keyboard.
                QTest::keyClick(persona, Qt::Key_Down);
                elegida = persona->currentText();
                QTest::keyClicks(puesto, S("RESIDENTE"));
            }
            // Stores the sheet and then closes the window.
            if (auto* nav = w.findChild<Navigator*>(S("nvFicha"))) nav->button(Navigator::Post)->click();
            w.reject();
        });
    });
    // Before the budget is authorized, inserting a sheet only shows the refusal, and no window
    // opens.
    d.navegadorFichas()->button(Navigator::Insert)->click();
    EXPECT_EQ(ui.messages, QStringList{S("No ha sido Autorizado el Presupuesto de la Obra. No Factible...")});
    EXPECT_EQ(ventanas, 0);

    // Authorizing with PresupuestoOriginal 300 lets a sheet be added, and the sheet copies that
    // figure.
    db().execute(S("UPDATE KRVObra SET Autorizado = 1, PresupuestoOriginal = 300"));
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    ui.clear();
    ASSERT_TRUE(d.agregaFicha());
    EXPECT_EQ(ventanas, 1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(d.fichas()->rowCount(), 1);
    ASSERT_FALSE(elegida.isEmpty());
    EXPECT_EQ(guardado("SELECT Solicito FROM KRVObraFicha WHERE NumFicha = 1"), elegida);
    EXPECT_EQ(guardado("SELECT SolicitoPuesto FROM KRVObraFicha WHERE NumFicha = 1"), S("RESIDENTE"));
    EXPECT_EQ(guardado("SELECT NombreObra FROM KRVObraFicha WHERE NumFicha = 1"), S("TORRE"));
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT PresupuestoOriginal FROM KRVObraFicha"))), m("300"));

    // The second sheet takes the next number and the signatures of the first.
    ASSERT_TRUE(d.agregaFicha());
    // The two windows showed sheet numbers 1 and 2 in turn.
    EXPECT_EQ(numeros, (QStringList{S("1"), S("2")}));
    EXPECT_EQ(d.fichas()->rowCount(), 2);
    EXPECT_EQ(guardado("SELECT Solicito FROM KRVObraFicha WHERE NumFicha = 2"), elegida);
    EXPECT_EQ(guardado("SELECT SolicitoPuesto FROM KRVObraFicha WHERE NumFicha = 2"), S("RESIDENTE"));

    // A double click opens the sheet of that row; without position 50 it is refused.
    int abiertas = 0;
    // A new hook replaces the first, so the row-0 window is expected to show sheet 1.
    d.setAlAbrirFicha([&](QDialog& w) {
        QTimer::singleShot(0, &w, [&] {
            ++abiertas;
            if (auto* l = w.findChild<QLabel*>(S("lbNumFicha"))) {
                EXPECT_EQ(l->text(), S("1"));
            }
            w.reject();
        });
    });
    d.abreFicha(0);
    EXPECT_EQ(abiertas, 1);
    // Position 41 lacks 50, so the second open is refused and the hook never runs.
    grant(S("41"));
    ui.clear();
    d.abreFicha(0);
    EXPECT_EQ(abiertas, 1);
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 50 Restringido")});
}

TEST_F(ObraEditorTest, TheSheetWindowAsksBeforeClosingAndDeletesASheetWithPosition51) {
    db().execute(S("UPDATE KRVObra SET Autorizado = 1"));
    for (int n : {1, 2})
        db().execute(
            S("INSERT INTO KRVObraFicha (Oficina, Obra, NumFicha, NombreObra) VALUES ('01', '0001', ?, "
              "'TORRE')"),
            {n});
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    d.tabs()->setCurrentIndex(TfmObraD::TabFichas);
    ASSERT_EQ(d.fichas()->rowCount(), 2);
    // Wraps a driver that runs inside the window's loop and then rejects if the driver left the
    // window open; f is captured by value because the hook outlives this call.
    const auto conVentana = [&](std::function<void(QDialog&)> f) {
        d.setAlAbrirFicha([f](QDialog& w) {
            QTimer::singleShot(0, &w, [&w, f] {
                f(w);
                if (w.isVisible()) w.reject();
            });
        });
    };

    // A change left pending is asked about on closing; OK stores it.
    conVentana([](QDialog& w) {
        if (auto* e = w.findChild<QLineEdit*>(S("edComentario"))) QTest::keyClicks(e, S("REVISADA"));
        // Closing with the change pending asks the save question; the default answer stores
        // REVISADA.
        w.reject();
    });
    d.abreFicha(1);
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Grabar Cambios ?")});
    EXPECT_EQ(guardado("SELECT Comentario FROM KRVObraFicha WHERE NumFicha = 2"), S("REVISADA"));

    // Deleting needs position 51, then the question; the window closes after it.
    grant(S("41,50"));
    ui.clear();
    conVentana([](QDialog& w) {
        if (auto* nav = w.findChild<Navigator*>(S("nvFicha"))) nav->button(Navigator::Delete)->click();
    });
    d.abreFicha(0);
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 51 Restringido")});
    EXPECT_TRUE(ui.questions.isEmpty());
    grant(S("41,50,51"));
    ui.clear();
    // Answering No keeps both sheets.
    ui.confirmAnswers = {false};
    d.abreFicha(0);
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Eliminar Ficha ?")});
    EXPECT_EQ(d.fichas()->rowCount(), 2);
    // After clear, the question is answered Yes and sheet 1 is deleted, so only sheet 2 remains.
    ui.clear();
    d.abreFicha(0);
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Eliminar Ficha ?")});
    EXPECT_EQ(d.fichas()->rowCount(), 1);
    EXPECT_EQ(db().scalar(S("SELECT NumFicha FROM KRVObraFicha")).toInt(), 2);
}

TEST_F(ObraEditorTest, TheSheetWindowPrintsTheSheetWithItsWork) {
    db().execute(S("UPDATE KRVObra SET Autorizado = 1"));
    for (int n : {1, 2})
        db().execute(
            S("INSERT INTO KRVObraFicha (Oficina, Obra, NumFicha, PresupuestoOriginal, Monto) VALUES "
              "('01', '0001', ?, 1000, 250)"),
            {n});
    int modulo = -1, filas = -1, obras = -1;
    QString etiqueta, numero;
    // Records the report's module, label, the row counts of the sheet and work sources, and the
    // sheet number when exactly one sheet is sent.
    setMuestraReportes([&](TfmReporte& r) {
        modulo = r.modulo();
        etiqueta = r.datasetLabel();
        const ReportSource* ficha = r.sources().find(S("taObraFicha"));
        const ReportSource* obra = r.sources().find(S("taObra"));
        filas = ficha ? ficha->rowCount() : -1;
        obras = obra ? obra->rowCount() : -1;
        if (filas == 1) numero = ficha->value(0, ficha->columnIndex(S("NumFicha"))).toString();
        r.close();
    });
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
    const auto reportes = [&](QDialog& w) {
        QTimer::singleShot(0, &w, [&w] {
            if (auto* b = w.findChild<QPushButton*>(S("bbReportes"))) b->click();
            w.reject();
        });
    };
    d.setAlAbrirFicha(reportes);
    // Row 1 is sheet 2, so the report gets that one sheet and its one work.
    d.abreFicha(1);
    // Clearing the hook stops later tests from writing into this test's local variables.
    setMuestraReportes({});
    EXPECT_EQ(modulo, 28);
    EXPECT_EQ(etiqueta, S("Table taObraFicha, taObra"));
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(numero, S("2"));
    EXPECT_EQ(obras, 1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S(" | ")).toStdString();
}

} // namespace
