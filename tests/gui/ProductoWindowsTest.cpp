/*
 * Tests the product catalog windows: the list window TfmProducto with its search fields, tabs and
 * orders, the detail TfmProducto1 that adds, edits, deletes and walks the list, the selector
 * TfmSelecProd, special filters on products and suppliers, export to xlsx, and the access
 * positions each action needs. Each test fills KRVProducto through the fixture's addProducts or
 * direct inserts and builds its windows over the fixture's ctx. It then checks grid rows, table
 * contents and the messages and questions the fixture's ui records, with queued confirmAnswers
 * standing in for the user. Detail windows take the list's grid, so their posts and navigation
 * move that list as well.
 */
#include "core/data/GridExport.h"
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/ProductoBusqueda.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/catalogs/TfmProducto1.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/catalogs/TfmSelecProd.h"
#include "ui/common/ListGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QProcess>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>

using namespace krv3;

class ProductoWindowsTest : public GuiTest {};

TEST_F(ProductoWindowsTest, SearchFieldsTabsAndOrders) {
    addProducts(30);
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Servicio) VALUES "
                                "('000100', 'CEMENTO GRIS', 'APASCO', 0), "
                                "('000101', 'CEMENTO BLANCO', 'CEMEX', 0), ('000102', 'VARILLA', 'CEM', 0)"));
    TfmProducto w(*ctx, nullptr);
    ListGrid* grid = w.grid();
    // Thirty generated products plus the three inserted just above.
    EXPECT_EQ(grid->rowCount(), 33);
    // The name filter keeps CEMENTO GRIS and CEMENTO BLANCO. VARILLA has CEM only in its model, so
    // it stays out, and the first row left is 000100.
    QTest::keyClicks(w.busqueda()->nombre(), QStringLiteral("CEM "));
    EXPECT_EQ(grid->rowCount(), 2); // a trailing blank is ignored
    EXPECT_EQ(grid->value(QStringLiteral("Codigo")).toString(), QStringLiteral("000100"));
    QTest::keyClicks(w.busqueda()->modelo(), QStringLiteral("CEMEX"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->value(QStringLiteral("Nombre")).toString(), QStringLiteral("CEMENTO BLANCO"));

    w.busqueda()->limpia();
    EXPECT_EQ(grid->rowCount(), 33);
    w.tabs()->setCurrentIndex(1); // "Servicios"
    // The three inserted rows have Servicio 0, so all six services come from the generated thirty.
    EXPECT_EQ(grid->rowCount(), 6);
    w.tabs()->setCurrentIndex(0);
    w.busqueda()->conTipo()->setChecked(true);
    w.busqueda()->tipo()->setCurrentText(QStringLiteral("HERRAMIENTA"));
    EXPECT_EQ(grid->rowCount(), 15);

    w.busqueda()->limpia();
    // With order 1 the list sorts by name and then code, so CEMENTO BLANCO comes before CEMENTO
    // GRIS and every PRODUCTO n, and it is the current row after the reload.
    grid->query().setOrden(1); // "Nombre,Código"
    grid->reload();
    EXPECT_EQ(grid->value(QStringLiteral("Nombre")).toString(), QStringLiteral("CEMENTO BLANCO"));
    // Checking the end of the shown SQL proves the order clause is the last thing in the
    // statement.
    EXPECT_TRUE(grid->sqlShown().endsWith(QLatin1String("ORDER BY Nombre,Codigo")));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The stored name ends in a quote because of the doubled quote in the insert. Typing it must match
// that one row. The second text would match every row if it were spliced into the SQL; zero rows
// and no message show it is compared as plain text.
TEST_F(ProductoWindowsTest, QuoteTypedInASearchNeitherBreaksNorWidensTheList) {
    addProducts(5);
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre) VALUES ('000200', 'TUBO 1/2''')"));
    TfmProducto w(*ctx, nullptr);
    QTest::keyClicks(w.busqueda()->nombre(), QStringLiteral("TUBO 1/2'"));
    EXPECT_EQ(w.grid()->rowCount(), 1);
    w.busqueda()->nombre()->setText(QStringLiteral("' OR '1'='1"));
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ProductoWindowsTest, AddEditAndDeleteThroughTheDetail) {
    addProducts(3);
    TfmProducto w(*ctx, nullptr);
    {
        // The detail gets the list's grid, which is how the list can follow its post.
        TfmProducto1 detail(*ctx, w.grid());
        ASSERT_TRUE(detail.nuevo());
        auto* nombre = detail.findChild<QLineEdit*>(QStringLiteral("edNombre"));
        QTest::keyClicks(nombre, QStringLiteral("ARENA FINA"));
        QTest::keyClicks(detail.findChild<QLineEdit*>(QStringLiteral("edModelo")), QStringLiteral("M3"));
        ASSERT_TRUE(detail.graba());
        // The demo counter starts at 0: codes 1 to 3 are taken, so the post renumbers up to 4.
        EXPECT_EQ(detail.producto().text(QStringLiteral("Codigo")), QStringLiteral("000004"));
        EXPECT_EQ(w.grid()->value(QStringLiteral("Nombre")).toString(),
                  QStringLiteral("ARENA FINA")); // list follows the post
    }
    // Nothing was overwritten on the way.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT Nombre FROM KRVProducto WHERE Codigo = '000001'")).toString(),
        QStringLiteral("PRODUCTO 1"));
    const QString code =
        db().scalar(QStringLiteral("SELECT Codigo FROM KRVProducto WHERE Nombre = 'ARENA FINA'")).toString();
    // The code is read back by name from the table rather than taken from the detail, so it proves
    // what was stored.
    EXPECT_EQ(code, QStringLiteral("000004"));
    {
        TfmProducto1 detail(*ctx, w.grid());
        ASSERT_TRUE(detail.muestra(code));
        auto* nombre = detail.findChild<QLineEdit*>(QStringLiteral("edNombre"));
        nombre->selectAll();
        QTest::keyClicks(nombre, QStringLiteral("ARENA GRUESA"));
        ASSERT_TRUE(detail.graba());
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT Nombre FROM KRVProducto WHERE Codigo = ?"), {code}).toString(),
            QStringLiteral("ARENA GRUESA"));
        // The edit records the session's user in CapturoCambio; the fixture's user is USUARIO
        // PRUEBA.
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT CapturoCambio FROM KRVProducto WHERE Codigo = ?"), {code})
                .toString(),
            QStringLiteral("USUARIO PRUEBA"));
        // The queued true answers the delete question with yes. The recorded question text must
        // carry the product's code.
        ui.confirmAnswers = {true};
        detail.borra();
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProducto WHERE Codigo = ?"), {code}).toInt(),
            0);
        EXPECT_EQ(ui.questions.value(0), QStringLiteral("¿ Desea Borrar el Producto %1 ?").arg(code));
    }
}

TEST_F(ProductoWindowsTest, AProductWithoutModelIsRefusedAndTheCursorGoesToTheModel) {
    addProducts(1);
    TfmProducto w(*ctx, nullptr);
    TfmProducto1 detail(*ctx, w.grid());
    ASSERT_TRUE(detail.nuevo());
    QTest::keyClicks(detail.findChild<QLineEdit*>(QStringLiteral("edNombre")), QStringLiteral("ARENA FINA"));
    auto* modelo = detail.findChild<QLineEdit*>(QStringLiteral("edModelo"));
    // The post is refused because the model is empty, even though the name is filled.
    EXPECT_FALSE(detail.graba());
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Falta Alimentar el Modelo del Producto. No Factible...")});
    EXPECT_EQ(detail.focusWidget(), modelo);
    // Still only the one generated product: the refused post wrote nothing.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProducto")).toInt(), 1);
    // Completing the field saves what was typed before.
    QTest::keyClicks(modelo, QStringLiteral("M3"));
    // The name typed before the refusal is still in the form, so one more post saves both fields.
    ASSERT_TRUE(detail.graba());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Modelo FROM KRVProducto WHERE Nombre = 'ARENA FINA'")).toString(),
              QStringLiteral("M3"));
}

TEST_F(ProductoWindowsTest, ClosingWithUnsavedChangesAsks) {
    addProducts(2);
    TfmProducto w(*ctx, nullptr);
    TfmProducto1 detail(*ctx, w.grid());
    ASSERT_TRUE(detail.muestra(QStringLiteral("000002")));
    auto* nombre = detail.findChild<QLineEdit*>(QStringLiteral("edNombre"));
    nombre->selectAll();
    QTest::keyClicks(nombre, QStringLiteral("CAMBIADO"));
    ui.confirmAnswers = {false}; // Cancel: the change is dropped
    // Closing with an edit pending goes through the save question. The queued false drops the
    // edit, so the row keeps PRODUCTO 2.
    detail.reject();
    EXPECT_EQ(ui.questions, QStringList{QStringLiteral("¿ Desea Grabar Cambios ?")});
    EXPECT_EQ(ui.saveQuestions, ui.questions); // asked with OK (save) as the default answer
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT Nombre FROM KRVProducto WHERE Codigo = '000002'")).toString(),
        QStringLiteral("PRODUCTO 2"));
}

TEST_F(ProductoWindowsTest, NavigatorWalksTheList) {
    addProducts(4);
    TfmProducto w(*ctx, nullptr);
    TfmProducto1 detail(*ctx, w.grid());
    ASSERT_TRUE(detail.muestra(QStringLiteral("000001")));
    // Emitting the navigator's signal drives the detail the same way a button press would.
    emit detail.navigator()->clicked(Navigator::Next);
    EXPECT_EQ(detail.producto().text(QStringLiteral("Codigo")), QStringLiteral("000002"));
    emit detail.navigator()->clicked(Navigator::Last);
    EXPECT_EQ(detail.producto().text(QStringLiteral("Codigo")), QStringLiteral("000004"));
    // Zero-based row 3 is the fourth and last product, so the list moved along with the detail.
    EXPECT_EQ(w.grid()->currentRow(), 3);
}

TEST_F(ProductoWindowsTest, DetailRefusedWithoutPositions21And22) {
    addProducts(2);
    // Only positions 15 and 20 are granted. Opening the detail needs 21 and 22, and adding needs
    // 21.
    grant(QStringLiteral("15,20"));
    TfmProducto w(*ctx, nullptr);
    w.openDetail();
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 21 y 22 Restringidos")});
    ui.clear();
    w.addProduct();
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 21 Restringido")});
    // Both refusals leave the table at its two rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProducto")).toInt(), 2);
}

TEST_F(ProductoWindowsTest, SelectorReturnsTheChosenRowAndStaysOpenWhenEmpty) {
    addProducts(6);
    TfmSelecProd s(*ctx, nullptr);
    // The selector opens ordered by name and then code.
    EXPECT_EQ(s.grid()->query().ordenEtiqueta(), QStringLiteral("Nombre,Código"));
    QTest::keyClicks(s.busqueda()->nombre(), QStringLiteral("PRODUCTO 4"));
    ASSERT_EQ(s.grid()->rowCount(), 1);
    s.accept();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    const QVariantMap row = s.seleccion();
    EXPECT_EQ(row.value(QStringLiteral("Codigo")).toString(), QStringLiteral("000004"));
    EXPECT_EQ(row.value(QStringLiteral("Moneda")).toString(), QStringLiteral("PESOS"));
    // The chosen row comes back as a map of nine fields, currency included.
    EXPECT_EQ(row.size(), 9);

    TfmSelecProd empty(*ctx, nullptr);
    empty.busqueda()->nombre()->setText(QStringLiteral("NO EXISTE"));
    // With an empty list, accept refuses to close. The result stays the Rejected set here instead
    // of turning Accepted.
    empty.setResult(QDialog::Rejected);
    empty.accept();
    EXPECT_EQ(empty.result(), QDialog::Rejected);
    // The services check box switches the list to services only.
    empty.servicios()->setChecked(true);
    empty.busqueda()->nombre()->clear();
    EXPECT_EQ(empty.grid()->rowCount(), 1); // product 5 is the only service among six
}

TEST_F(ProductoWindowsTest, SpecialSearchFindsTheNextMatchInListOrder) {
    addProducts(120);
    TfmProducto w(*ctx, nullptr);
    ListGrid* g = w.grid();
    // Starting from -1 searches from the top, and matching ignores case and takes part of the
    // name: PRODUCTO 11 is at row 10. Searching after row 10 finds PRODUCTO 110 at row 109 before
    // PRODUCTO 111.
    EXPECT_EQ(g->findRow(QStringLiteral("Nombre"), QStringLiteral("producto 11"), -1), 10);
    EXPECT_EQ(g->findRow(QStringLiteral("Nombre"), QStringLiteral("producto 11"), 10), 109); // PRODUCTO 110
    EXPECT_EQ(g->findRow(QStringLiteral("Nombre"), QStringLiteral("no hay"), -1), -1);
    // Locating needs the whole value: "PRODUCTO 11" is not "PRODUCTO 110".
    EXPECT_TRUE(g->locate(QStringLiteral("Nombre"), QStringLiteral("PRODUCTO 110")));
    EXPECT_EQ(g->currentRow(), 109);
    // No name equals PRODUCTO exactly, so locate fails even though every row contains it.
    EXPECT_FALSE(g->locate(QStringLiteral("Nombre"), QStringLiteral("PRODUCTO")));
    g->setSpecialConditions(
        {{QStringLiteral("Modelo"), CondicionEspecial::Operador::Igual, QStringLiteral("MOD0")}});
    g->reload();
    // MOD0 is the model of 40 of the 120 generated products.
    EXPECT_EQ(g->rowCount(), 40);
    g->setSpecialConditions(
        {{QStringLiteral("UltimoCosto"), CondicionEspecial::Operador::MayorIgual, QStringLiteral("100")}});
    g->reload();
    EXPECT_EQ(g->rowCount(), 21); // 100.50 .. 120.50
}

TEST_F(ProductoWindowsTest, AnActiveSpecialFilterShowsAndLimpiarBusquedaClearsIt) {
    addProducts(12);
    TfmProducto productos(*ctx, nullptr);
    TfmProv proveedores(*ctx);
    const struct {
        const char* name;
        QWidget* window;
        ListGrid* grid;
        CondicionEspecial condicion;
        const char* shown;
    } cases[] = {
        {"products", &productos, productos.grid(),
         {QStringLiteral("Modelo"), CondicionEspecial::Operador::Igual, QStringLiteral("MOD0")}, "MOD0"},
        {"suppliers", &proveedores, proveedores.grid(),
         {QStringLiteral("Clave"), CondicionEspecial::Operador::Igual, QStringLiteral("0001")}, "0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListGrid* g = c.grid;
        // The reload comes first so the count taken next is the unfiltered one.
        g->reload();
        const int all = g->rowCount();
        ASSERT_GT(all, 1);
        // The label stays hidden until some special condition is active.
        QLabel* label = g->filtroEspecialLabel();
        EXPECT_FALSE(label->isVisibleTo(c.window));
        g->setSpecialConditions({c.condicion});
        g->reload();
        EXPECT_LT(g->rowCount(), all);
        EXPECT_TRUE(label->isVisibleTo(c.window));
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("Filtro Especial: ")));
        EXPECT_TRUE(label->text().contains(QString::fromUtf8(c.shown))) << label->text().toStdString();
        // The Filter button's checked state mirrors whether conditions are active.
        EXPECT_TRUE(g->navigator()->button(Navigator::Filter)->isChecked());

        // bbLimpiar clears the conditions and reloads, which restores the full count, hides the
        // label and unchecks Filter.
        c.window->findChild<QPushButton*>(QStringLiteral("bbLimpiar"))->click();
        EXPECT_TRUE(g->specialConditions().empty());
        EXPECT_EQ(g->rowCount(), all);
        EXPECT_FALSE(label->isVisibleTo(c.window));
        EXPECT_FALSE(g->navigator()->button(Navigator::Filter)->isChecked());
    }
}

TEST_F(ProductoWindowsTest, GridExportIsReadBackByAnotherProgram) {
    // Accented names check that UTF-8 survives the file and the external reader.
    addProducts(3, QStringLiteral("PRODUCTO ÑANDÚ"));
    TfmProducto w(*ctx, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("productos.xlsx"));
    const ExportResult r =
        exportModel(*w.grid()->model(), ExportFormat::Xlsx, path, ui, QStringLiteral("Productos"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // A separate python3 with openpyxl opens the workbook and prints each row joined by |, with an
    // empty text for empty cells.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), // Debian's, with python3-openpyxl
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in ws.iter_rows(values_only=True): print('|'.join('' if v is None else "
                             "str(v) for v in row))"),
              path});
    // Waits up to 60 seconds for the reader to finish.
    ASSERT_TRUE(py.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header and three rows. On failure the message shows the reader's stderr and exit code.
    ASSERT_EQ(lines.size(), 4) << py.readAllStandardError().toStdString() << " exit " << py.exitCode();
    const QStringList header = lines.at(0).split(QLatin1Char('|'));
    EXPECT_TRUE(header.contains(QStringLiteral("Código")));
    // Columns are found by header text. The code cells are then compared with the model at the
    // same column index, so sheet and model columns must line up.
    const int codeCol = int(header.indexOf(QStringLiteral("Código")));
    const int nameCol = int(header.indexOf(QStringLiteral("Nombre")));
    for (int r2 = 1; r2 <= 3; ++r2) {
        const QStringList cells = lines.at(r2).split(QLatin1Char('|'));
        EXPECT_EQ(cells.value(codeCol),
                  w.grid()->model()->data(w.grid()->model()->index(r2 - 1, codeCol)).toString());
        EXPECT_EQ(cells.value(nameCol), QStringLiteral("PRODUCTO ÑANDÚ %1").arg(r2));
    }
}

TEST_F(ProductoWindowsTest, ExportNeedsPosition255) {
    addProducts(1);
    // Positions 15 and 20 to 22 are granted, but not 255, which export needs.
    grant(QStringLiteral("15,20-22"));
    TfmProducto w(*ctx, nullptr);
    w.grid()->exportData(); // refused before any file dialog opens
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 255 Restringido")});
}
