#include "core/works/ObraRules.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MoneyLiteral.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/ListGrid.h"
#include "ui/works/TfmObra.h"
#include "ui/works/TfmObraD.h"
#include "ui/works/TfmSelecObra.h"

#include <QDateEdit>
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

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ObraWindowsTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        // Each test lays out its own works.
        for (const char* t :
             {"KRVObraPresupuesto", "KRVObraSubSubCuenta", "KRVObraSubCuenta", "KRVObraCuenta", "KRVObra"})
            db().execute(S("DELETE FROM %1").arg(S(t)));
        db().execute(S("UPDATE KRVOficina SET FolioObra = 0"));
        ctx->parametros.SICDigitosCuenta = 3;
        ctx->parametros.SICDigitosSubCuenta = 2;
        ctx->parametros.SICDigitosSubSubCuenta = 2;
    }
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
        DatasetTableModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columnas()[size_t(c)].campo == S(campo)) {
                const QModelIndex i = m->index(m->filaActual(), c);
                ASSERT_TRUE(m->flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << campo;
                ASSERT_TRUE(m->setData(i, v, Qt::EditRole)) << campo;
                return;
            }
        FAIL() << "no column " << campo;
    }
    static QVariant celda(DatasetGrid* g, const char* campo, int row) {
        DatasetTableModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columnas()[size_t(c)].campo == S(campo)) return m->data(m->index(row, c), Qt::EditRole);
        return {};
    }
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
    EXPECT_EQ(w.tabs()->currentIndex(), 1); // "Activas"
    EXPECT_EQ(grid->rowCount(), 2);
    w.tabs()->setCurrentIndex(0);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->currentRow(), 2); // a tab change goes to the last row
    w.tabs()->setCurrentIndex(2);
    EXPECT_EQ(grid->rowCount(), 1);
    w.tabs()->setCurrentIndex(0);
    QTest::keyClicks(w.caja(0), S("7"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->value(S("Nombre")).toString(), S("NAVE SUR"));
    w.caja(0)->clear();
    QTest::keyClicks(w.caja(1), S("TORRE O'"));
    EXPECT_EQ(grid->rowCount(), 1);
    w.caja(1)->setText(S("X' OR '1'='1"));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(ui.errors.isEmpty());
    w.muestraSql();
    EXPECT_TRUE(ui.messages.last().contains(S("Nombre AS TEXT)")) &&
                ui.messages.last().contains(S(") LIKE 'X'' OR ''1''=''1%'")))
        << ui.messages.last().toStdString();
    w.caja(1)->clear();
    w.setOficina(S("02"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(w.lbOficina()->text(), S("02"));
    EXPECT_EQ(w.lbTipo()->text(), S("TODAS"));
}

TEST_F(ObraWindowsTest, SearchByNumberFindsTheWorkWhateverTheTab) {
    obra("01", "0012", "NAVE SUR", "TERMINADA", 1);
    TfmObra w(*ctx, nullptr);
    EXPECT_EQ(w.grid()->rowCount(), 0); // "Activas"
    EXPECT_FALSE(w.buscaObra(S("01"), S("13")));
    EXPECT_EQ(ui.messages.last(), S("La Obra 01-13 No Existe..."));
    EXPECT_FALSE(w.buscaObra(S("01"), S("doce")));
    ASSERT_TRUE(w.buscaObra(S("01 "), S("12")));
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->obra().text(S("Nombre")), S("NAVE SUR"));
    // A closed work opens read only, without authorization.
    EXPECT_FALSE(w.editor()->encabezado()->isEnabled());
    EXPECT_FALSE(w.editor()->autorizar()->isEnabled());
    EXPECT_FALSE(w.editor()->navigator()->isEnabled());
    delete w.editor();
}

TEST_F(ObraWindowsTest, ANewWorkWithItsAccountTreeAndBudgetEntriesRollsUpThroughTheEditor) {
    TfmObra list(*ctx, nullptr);
    list.addWork();
    TfmObraD* d = list.editor();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->obra().state(), Dataset::State::Insert);
    // The tree cannot grow under a work that is not stored yet.
    d->insertaNivel(0);
    EXPECT_EQ(ui.messages.last(), S("La Obra Aún no está grabada..."));
    QTest::keyClicks(d->encabezado()->findChild<QLineEdit*>(S("edNombre")), S("EDIFICIO CENTRAL"));
    d->encabezado()->findChild<QSpinBox*>(S("seMatrizAge"))->setValue(2026);
    auto* fin = d->encabezado()->findChild<QDateEdit*>(S("deFechaFin"));
    fin->setDate(d->obra().date(S("FechaInicio")).addMonths(12));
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
    EXPECT_EQ(d->nivel(1).text(S("Cuenta")), S("005"));
    escribe(g1, "SubCuenta", S("1"));
    escribe(g1, "Nombre", S("CIMENTACION"));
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
    const QDate inicio = d->obra().date(S("FechaInicio"));
    for (const auto& [dias, monto] :
         std::vector<std::pair<int, const char*>>{{0, "1500.25"}, {31, "499.75"}}) {
        g3->navigator()->button(Navigator::Insert)->click();
        escribe(g3, "Fecha", inicio.addDays(dias));
        escribe(g3, "Presupuesto", S(monto));
        g3->navigator()->button(Navigator::Post)->click();
        ASSERT_EQ(d->nivel(3).state(), Dataset::State::Browse) << ui.messages.join(S(" | ")).toStdString();
    }
    EXPECT_EQ(d->nivel(3).recordCount(), 2);
    EXPECT_EQ(d->obra().money(S("Presupuesto")), m("2000.00"));
    EXPECT_EQ(d->findChild<QLabel*>(S("lbAPresupuesto"))->text(), S("2,000.00"));
    EXPECT_EQ(Money::fromVariant(celda(g0, "Presupuesto", 0)), m("2000.00"));
    EXPECT_EQ(Money::fromVariant(celda(g1, "Presupuesto", 0)), m("2000.00"));
    EXPECT_EQ(Money::fromVariant(celda(g2, "Presupuesto", 0)), Money());
    EXPECT_EQ(Money::fromVariant(celda(g2, "Presupuesto", 1)), m("2000.00"));
    EXPECT_EQ(d->nivel(2).text(S("SubSubCuenta")), S("02")); // the leaf stays current
    EXPECT_EQ(Money::fromVariant(celda(g0, "PresupuestoRestante", 0)), m("2000.00"));

    // Authorizing freezes Presupuesto in the grid; additions then need position 49.
    ASSERT_TRUE(d->autorizar()->isEnabled());
    d->autorizar()->click();
    EXPECT_EQ(ui.messages.last(), S("Presupuesto Autorizado"));
    EXPECT_FALSE(d->autorizar()->isEnabled());
    EXPECT_FALSE(editable(g3, "Presupuesto"));
    EXPECT_EQ(g3->model()->rowCount(), 2);
    EXPECT_EQ(d->nivel(2).text(S("SubSubCuenta")), S("02"));
    EXPECT_TRUE(d->obra().flag(S("Autorizado")));
    EXPECT_TRUE(d->permisos().agregado == (PermisoColumna{true, false}));
    EXPECT_TRUE(editable(g3, "PresupuestoAgregado"));
    EXPECT_EQ(Money::fromVariant(celda(g0, "PresupuestoOriginal", 0)), m("2000.00"));
    d->close();
}

TEST_F(ObraWindowsTest, AViewerSeesTheWorkReadOnly) {
    obra("01", "0001", "TORRE", "ACTIVA", 0);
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

TEST_F(ObraWindowsTest, TheWorkPickerOffersOnlyAuthorizedWorks) {
    obra("01", "0001", "TORRE AUTORIZADA", "ACTIVA", 1);
    obra("01", "0002", "TORRE PENDIENTE", "ACTIVA", 0);
    TfmSelecObra p(*ctx, nullptr);
    p.setEstatus(S("ACTIVA"));
    p.buildList();
    EXPECT_EQ(p.grid()->rowCount(), 1);
    EXPECT_EQ(p.valor(S("Obra")).toString(), S("0001"));
    QTest::keyClicks(p.codigo(), S("2"));
    EXPECT_EQ(p.grid()->rowCount(), 0);
    EXPECT_TRUE(p.windowTitle().startsWith(S("Selecciona Obra Autorizada. Oficina:  Estatus: ACTIVA")));
}

} // namespace

#include "ui/session/TfmMainCompras.h"

namespace {

TEST_F(ObraWindowsTest, TheMainWindowOpensTheListOfWorksOnce) {
    TfmMainCompras main(*ctx);
    QPushButton* b = main.boton(Modulo::Obras);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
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
    list.grid()->setCurrentRow(0);
    list.openDetail();
    QPointer<TfmObraD> d = list.editor();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->obra().text(S("Obra")), S("0001"));
    d->navigator()->button(Navigator::Next)->click();
    EXPECT_EQ(d->obra().text(S("Obra")), S("0002"));
    d->navigator()->button(Navigator::Last)->click();
    EXPECT_EQ(d->obra().text(S("Obra")), S("0003"));
    // Unsaved header changes are asked about before moving; Cancel drops them.
    QTest::keyClicks(d->encabezado()->findChild<QLineEdit*>(S("edNombre")), S(" NORTE"));
    ui.confirmAnswers = {false};
    d->navigator()->button(Navigator::First)->click();
    EXPECT_EQ(ui.questions.last(), S("¿ Desea Grabar Cambios ?"));
    EXPECT_EQ(db().scalar(S("SELECT Nombre FROM KRVObra WHERE Obra = '0003'")).toString(), S("TORRE C"));
    EXPECT_EQ(d->obra().text(S("Obra")), S("0001"));
    db().execute(S("DELETE FROM KRVObra WHERE Obra = '0002'"));
    d->navigator()->button(Navigator::Next)->click();
    EXPECT_EQ(ui.messages.last(), S("No Existe Obra: 01-0002"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d); // closed and freed
}

} // namespace

TEST_F(ObraWindowsTest, EnterWalksTheHeaderFieldByFieldAndTheMemoKeepsItsLines) {
    obra("01", "0001", "TORRE", "ACTIVA", 0);
    TfmObraD d(*ctx, nullptr);
    ASSERT_TRUE(d.muestra(S("01"), S("0001")));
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
