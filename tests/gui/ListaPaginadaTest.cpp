// The product catalog over more rows than one page: columns sized from the first screen, and the
// list read by key keeps its order, its searches and, after a change, its row.
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/ProductoBusqueda.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/common/ListGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

using namespace krv3;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class ListaPaginadaTest : public GuiTest {
  protected:
    // n products (more than a page of 200): names tie in sevens and one in nine has none;
    // models tie in threes and one in four has none.
    void carga(int n) {
        Transaction t(db());
        for (int i = 1; i <= n; ++i)
            db().execute(S("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Moneda, Servicio) "
                           "VALUES (?, ?, ?, 'PESOS', 0)"),
                         {S("%1").arg((i * 37) % 1009, 6, 10, QLatin1Char('0')),
                          i % 9 == 0 ? QVariant() : QVariant(S("NOMBRE %1").arg(i % 7)),
                          i % 4 == 0 ? QVariant() : QVariant(S("M%1").arg(i % 3))});
        t.commit();
    }
    // Codes and names of one full read of the list as it stands.
    void leeTodo(ListGrid* grid, QStringList* codigos, QStringList* nombres) {
        codigos->clear();
        nombres->clear();
        QSqlQuery r = db().exec(grid->query().sql(), grid->query().binds());
        while (r.next()) {
            *codigos << r.value(QStringLiteral("Codigo")).toString();
            *nombres << r.value(QStringLiteral("Nombre")).toString();
        }
    }
};

// Sizing reads no row beyond the first page (a view's own resize to contents reads up to a
// thousand), and every column shown is as wide as the first screen's texts.
TEST_F(ListaPaginadaTest, ColumnsAreSizedFromTheFirstScreenOfRows) {
    carga(530);
    TfmProducto w(*ctx, nullptr);
    ListGrid* grid = w.grid();
    ASSERT_EQ(grid->rowCount(), 530);
    EXPECT_EQ(grid->model()->pagesFetched(), 1);
    w.resize(1280, 900);
    w.show();
    w.grab();
    EXPECT_EQ(grid->model()->pagesFetched(), 1);
    QTableView* view = grid->view();
    int shown = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (view->isColumnHidden(c)) continue;
        ++shown;
        EXPECT_GE(view->columnWidth(c), view->horizontalHeader()->sectionSizeHint(c)) << c;
        for (int r = 0; r < 30; ++r)
            EXPECT_GE(view->columnWidth(c), view->sizeHintForIndex(grid->model()->index(r, c)).width())
                << "column " << c << " row " << r;
    }
    EXPECT_EQ(shown, 8);
}

// In every order (ties and NULLs in its first column): the rows read page by page are those of
// one full read; a search lands on its row on a later page; locating and the jump to the end
// find their rows; a change announced reloads the list on the same product.
TEST_F(ListaPaginadaTest, OrderSearchAndReloadKeepTheirRowsAcrossPages) {
    carga(530);
    TfmProducto w(*ctx, nullptr);
    ListGrid* grid = w.grid();
    QStringList codigos, nombres;
    for (int orden = 0; orden < int(grid->query().ordenes().size()); ++orden) {
        grid->query().setOrden(orden);
        ASSERT_TRUE(grid->reload());
        const std::string caso = grid->query().ordenColumnas().toStdString();
        leeTodo(grid, &codigos, &nombres);
        ASSERT_EQ(codigos.size(), 530);
        ASSERT_TRUE(grid->model()->pagesByKey()) << caso;

        grid->setCurrentRow(529); // Ctrl+End on a fresh list
        EXPECT_EQ(grid->value(S("Codigo")).toString(), codigos.last()) << caso;
        QStringList leidos;
        for (int r = 0; r < grid->rowCount(); ++r)
            leidos << grid->model()->value(r, S("Codigo")).toString();
        EXPECT_EQ(leidos, codigos) << caso;

        // The search box's search for "nombre 3" from row 250 on.
        int prevista = -1;
        for (int r = 251; r < nombres.size() && prevista < 0; ++r)
            if (nombres.at(r).startsWith(S("NOMBRE 3"))) prevista = r;
        ASSERT_GE(prevista, 251) << caso;
        const int hallada = grid->findRow(S("Nombre"), S("nombre 3"), 250);
        EXPECT_EQ(hallada, prevista) << caso;
        grid->setCurrentRow(hallada);
        EXPECT_EQ(grid->value(S("Codigo")).toString(), codigos.at(prevista)) << caso;

        ASSERT_TRUE(grid->locate(S("Codigo"), codigos.at(450))) << caso;
        EXPECT_EQ(grid->currentRow(), 450) << caso;
        EXPECT_EQ(grid->value(S("Nombre")).toString(), nombres.at(450)) << caso;
    }

    // By model: a product stored ahead of the current one moves it a row down, and the list
    // stays on it.
    grid->query().setOrden(2);
    ASSERT_TRUE(grid->reload());
    leeTodo(grid, &codigos, &nombres);
    const QString actual = codigos.at(450);
    ASSERT_TRUE(grid->locate(S("Codigo"), actual));
    db().execute(S("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Moneda, Servicio) "
                   "VALUES ('000000', 'NUEVO', 'M0', 'PESOS', 0)"));
    ctx->avisos.anuncia({S("KRVProducto")});
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->rowCount(), 531);
    EXPECT_EQ(grid->value(S("Codigo")).toString(), actual);
    EXPECT_EQ(grid->currentRow(), 451);
    leeTodo(grid, &codigos, &nombres);
    EXPECT_EQ(codigos.indexOf(actual), 451);
    EXPECT_EQ(grid->model()->value(450, S("Codigo")).toString(), codigos.at(450));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A long list is painted from its first page before it is counted: the count comes right after
// the first paint, the scroll bar then reaches the last row and the panel shows the whole count.
// A short list is counted by its first page alone.
TEST_F(ListaPaginadaTest, TheCountFollowsTheFirstPaint) {
    carga(530);
    TfmProducto w(*ctx, nullptr);
    ListGrid* grid = w.grid();
    QTableView* view = grid->view();
    auto* panel = grid->findChild<QLabel*>(S("lbRegistros"));
    ASSERT_NE(panel, nullptr);
    QStringList codigos, nombres;
    leeTodo(grid, &codigos, &nombres);
    ASSERT_EQ(codigos.size(), 530);

    // Built, not yet painted: the view holds the first page, the panel no count yet.
    EXPECT_EQ(view->model()->rowCount(), 200);
    EXPECT_EQ(panel->text(), QString());
    w.resize(1280, 900);
    w.show();
    w.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->model()->rowCount(), 530);
    EXPECT_EQ(panel->text(), S("530 Registros"));
    view->scrollToBottom();
    const QModelIndex ultima = view->indexAt(QPoint(1, view->viewport()->height() - 2));
    ASSERT_TRUE(ultima.isValid());
    EXPECT_EQ(ultima.row(), 529);
    int codigo = 0;
    while (codigo < grid->model()->columnCount() - 1 && grid->model()->fieldNames().at(codigo) != S("Codigo"))
        ++codigo;
    EXPECT_EQ(view->model()->index(529, codigo).data().toString(), codigos.last());

    // Asked for a row past the first page before any paint, the list counts itself first.
    ASSERT_TRUE(grid->reload());
    EXPECT_EQ(view->model()->rowCount(), 200);
    grid->setCurrentRow(529);
    EXPECT_EQ(grid->currentRow(), 529);
    EXPECT_EQ(grid->value(S("Codigo")).toString(), codigos.last());
    EXPECT_EQ(panel->text(), S("530 Registros"));

    // A search that leaves a few rows: counted at once.
    w.busqueda()->nombre()->setText(S("NOMBRE 3"));
    int tres = 0;
    for (const QString& n : nombres)
        tres += n == S("NOMBRE 3") ? 1 : 0;
    ASSERT_GT(tres, 0);
    ASSERT_LT(tres, 200);
    EXPECT_EQ(view->model()->rowCount(), tres);
    EXPECT_EQ(panel->text(), S("%1 Registros").arg(tres));
    EXPECT_TRUE(ui.messages.isEmpty());
}
