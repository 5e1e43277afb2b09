/*
 * Checks which rows each catalog, detail, ledger and works window hands to the report window. In
 * SetUp, setMuestraReportes replaces the report display with a hook. Each time a report opens, the
 * hook writes one Abierto and closes the report window at once: the module, dataset label and
 * caption, the row count of the first source named in the label, its first Clave or Obra, and the
 * row count of taObraSubSubCuenta. Each test fires report actions in a set order and then compares
 * the abiertos list in that order. TearDown clears the hook before the base teardown.
 */
#include "core/data/ReportSource.h"
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/ProductoBusqueda.h"
#include "ui/catalogs/ProveedorBusqueda.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/catalogs/TfmProv1.h"
#include "ui/catalogs/TfmProvMS.h"
#include "ui/common/ListGrid.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmReporte.h"
#include "ui/works/TfmObra.h"
#include "ui/works/TfmObraD.h"

#include <QAction>
#include <QLineEdit>

using namespace krv3;

namespace {

// What the report window was opened with: its module, dataset label, caption and the rows handed over.
struct Abierto {
    // -1 in the numeric fields means the report carried no such source.
    int modulo = -1;
    QString etiqueta, titulo;
    int filas = -1;
    // Empty when the main source has no rows or neither a Clave nor an Obra column.
    QString primeraClave;
    int lineas = -1; // the work detail's second source
};

class ModuloReportesTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        setMuestraReportes([this](TfmReporte& w) {
            // The main source is the one named first by namesInLabel in the dataset label; a
            // missing name or source leaves s null and filas at -1.
            const ReportSource* s = w.sources().find(ReportSources::namesInLabel(w.datasetLabel()).value(0));
            const ReportSource* lineas = w.sources().find(QStringLiteral("taObraSubSubCuenta"));
            Abierto a{w.modulo(),
                      w.datasetLabel(),
                      w.windowTitle(),
                      s ? s->rowCount() : -1,
                      {},
                      lineas ? lineas->rowCount() : -1};
            // Suppliers are keyed by Clave, works by Obra.
            for (const char* columna : {"Clave", "Obra"}) {
                // Clave is tried before Obra, and the isEmpty check keeps the first hit, so a
                // source with both columns reports its Clave.
                const int c = s ? s->columnIndex(QLatin1String(columna)) : -1;
                if (c >= 0 && s->rowCount() > 0 && a.primeraClave.isEmpty())
                    a.primeraClave = s->value(0, c).toString();
            }
            // Records are pushed in the order the reports open, which is the order the tests
            // trigger them.
            abiertos.push_back(a);
            // Closing at once keeps each report from staying open while the test goes on.
            w.close();
        });
    }
    void TearDown() override {
        // An empty hook stops later tests from writing into this fixture's list.
        setMuestraReportes({});
        GuiTest::TearDown();
    }
    std::vector<Abierto> abiertos;
};

} // namespace

TEST_F(ModuloReportesTest, TheCatalogPrintsWhatItListsAndTheDetailAndLedgerTheirSupplier) {
    TfmProv w(*ctx);
    // Typing "S" filters the catalog to one supplier, 0005, and that filtered list is what the
    // first report must receive.
    QTest::keyClicks(w.busqueda()->empresa(), QStringLiteral("S")); // one supplier starts with S
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // The first record: module 9, the quProv dataset with the one filtered row.
    w.reportesAction()->trigger();

    // Clearing the filter brings back supplier 0004, which the "S" filter had hidden, so locate
    // can find it and make it the current row.
    w.busqueda()->limpia();
    ASSERT_TRUE(w.grid()->locate(QStringLiteral("Clave"), QStringLiteral("0004")));
    // The detail is built over the catalog's grid and shows supplier 01-0004.
    TfmProv1 detalle(*ctx, w.grid());
    ASSERT_TRUE(detalle.muestra(QStringLiteral("01"), QStringLiteral("0004")));
    // The detail's request is sent on through the catalog's reportesSolicitados, and the report
    // opens from there.
    QObject::connect(&detalle, &TfmProv1::reportesSolicitados, &w, &TfmProv::reportesSolicitados);
    detalle.reportesAction()->trigger();

    // The ledger shares the catalog's grid, whose current row is still 0004 after locate.
    TfmProvMS movimientos(*ctx, w.grid());
    QObject::connect(&movimientos, &TfmProvMS::reportesSolicitados, &w, &TfmProv::reportesSolicitados);
    movimientos.reportesAction()->trigger();

    // One record per trigger: catalog, detail, ledger.
    ASSERT_EQ(abiertos.size(), 3u);
    EXPECT_EQ(abiertos[0].modulo, 9);
    EXPECT_EQ(abiertos[0].etiqueta, QStringLiteral("Table quProv"));
    EXPECT_EQ(abiertos[0].titulo, QStringLiteral("Reportes. Proveedores"));
    EXPECT_EQ(abiertos[0].filas, 1); // the filtered list, not the whole catalog
    EXPECT_EQ(abiertos[0].primeraClave, QStringLiteral("0005"));
    EXPECT_EQ(abiertos[1].modulo, 10);
    EXPECT_EQ(abiertos[1].titulo, QStringLiteral("Reportes. Proveedores. Detalle"));
    EXPECT_EQ(abiertos[1].filas, 1);
    EXPECT_EQ(abiertos[1].primeraClave, QStringLiteral("0004"));
    EXPECT_EQ(abiertos[2].modulo, 12);
    // Three rows, taken from the current supplier 01-0004, not from the grid's first row.
    EXPECT_EQ(abiertos[2].filas, 3); // the ledger of 01-0004, not of the first supplier
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ModuloReportesTest, TheWorksListPrintsItsTabAndTheEditorItsWorkWithItsLeaves) {
    // Both counts come from the database, so the expectations follow whatever data the fixture
    // loaded.
    const int activas =
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVObra WHERE Estatus = 'ACTIVA'")).toInt();
    const int hojas =
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVObraSubSubCuenta WHERE Oficina = '02'")).toInt();
    ASSERT_GT(hojas, 0);
    TfmObra lista(*ctx, nullptr);
    const int filas = lista.grid()->rowCount();
    ASSERT_GT(filas, 0);
    // The list may show fewer works than the ACTIVA count, so only an upper bound is checked.
    EXPECT_LE(filas, activas);
    // The list's report action sends the rows it is showing.
    lista.findChild<QAction*>(QStringLiteral("miReportesEspeciales"))->trigger();

    TfmObraD editor(*ctx, nullptr);
    // Shows work 02-0001, whose leaves were counted into hojas above.
    ASSERT_TRUE(editor.muestra(QStringLiteral("02"), QStringLiteral("0001")));
    editor.findChild<QAction*>(QStringLiteral("miReportesEspeciales"))->trigger();

    ASSERT_EQ(abiertos.size(), 2u);
    EXPECT_EQ(abiertos[0].modulo, 21);
    EXPECT_EQ(abiertos[0].titulo, QStringLiteral("Reportes. Obras"));
    EXPECT_EQ(abiertos[0].filas, filas);
    EXPECT_EQ(abiertos[1].modulo, 22);
    EXPECT_EQ(abiertos[1].etiqueta, QStringLiteral("Table taObra"));
    EXPECT_EQ(abiertos[1].titulo, QStringLiteral("Reportes. Obras. Detalle"));
    EXPECT_EQ(abiertos[1].filas, 1);
    EXPECT_EQ(abiertos[1].primeraClave, QStringLiteral("0001"));
    // The report's second source, taObraSubSubCuenta, holds the leaves of the work being shown.
    EXPECT_EQ(abiertos[1].lineas, hojas); // the leaves of 02-0001, not of the first work
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ModuloReportesTest, TheProductCatalogPrintsItsFilteredList) {
    // Adds twelve products; the filter "PRODUCTO 1" then matches 1, 10, 11 and 12, giving four
    // rows.
    addProducts(12);
    TfmProducto catalogo(*ctx, nullptr);
    QTest::keyClicks(catalogo.busqueda()->nombre(), QStringLiteral("PRODUCTO 1")); // 1, 10, 11, 12
    ASSERT_EQ(catalogo.grid()->rowCount(), 4);
    // In this window the report action is named mnReportesEspeciales, not miReportesEspeciales.
    catalogo.findChild<QAction*>(QStringLiteral("mnReportesEspeciales"))->trigger();
    ASSERT_EQ(abiertos.size(), 1u);
    EXPECT_EQ(abiertos[0].modulo, 0);
    EXPECT_EQ(abiertos[0].etiqueta, QStringLiteral("Table quProdG"));
    EXPECT_EQ(abiertos[0].filas, 4);
}
