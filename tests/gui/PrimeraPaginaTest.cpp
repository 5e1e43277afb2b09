// The first page of lists and pickers over more rows than one page: pickers paint before they
// count, the keys and the navigator reach the true last row before the late count has come, and
// the navigator's icons are shared by every window that shows them.
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/common/ListGrid.h"
#include "ui/common/Navigator.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmSelecObra.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

#include <memory>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A picture with at least one pixel that is not fully transparent.
bool pintaAlgo(const QPixmap& p) {
    const QImage img = p.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) return true;
    return false;
}

class PrimeraPaginaTest : public GuiTest {
  protected:
    // n products, codes 000001.. in order.
    void productos(int n) { addProducts(n); }
    // The code of the last product of the catalog in its opening order.
    QString ultimoCodigo(ListGrid* grid) {
        QSqlQuery r = db().exec(grid->query().sql(), grid->query().binds());
        QString last;
        while (r.next())
            last = r.value(QStringLiteral("Codigo")).toString();
        return last;
    }
    int cuenta(const QString& tabla) { return db().scalar(S("SELECT COUNT(*) FROM ") + tabla).toInt(); }
};

// Painted once and left before the late count comes (the count waits one turn of the event loop).
void primeraPintura(QWidget* w, int ancho, int alto) {
    w->resize(ancho, alto);
    w->show();
    w->grab();
}

TEST_F(PrimeraPaginaTest, TheNavigatorsIconsShowOnEveryWindowAndAreDecodedOnce) {
    const Navigator::Buttons todos = Navigator::Movement | Navigator::Insert | Navigator::Delete |
                                     Navigator::Post | Navigator::Cancel | Navigator::Refresh |
                                     Navigator::Filter | Navigator::Search;
    const Navigator::Button cada[] = {Navigator::First,  Navigator::Prior,  Navigator::Next,
                                      Navigator::Last,   Navigator::Insert, Navigator::Delete,
                                      Navigator::Post,   Navigator::Cancel, Navigator::Refresh,
                                      Navigator::Filter, Navigator::Search};
    QHash<int, qint64> primeras;
    {
        auto primero = std::make_unique<Navigator>(todos);
        primeraPintura(primero.get(), 900, 40);
        for (Navigator::Button b : cada) {
            QToolButton* tb = primero->button(b);
            ASSERT_NE(tb, nullptr) << int(b);
            ASSERT_FALSE(tb->icon().isNull()) << int(b);
            primeras.insert(int(b), tb->icon().cacheKey());
        }
    } // the first window is gone: the icons stay for the next ones

    for (int vez = 0; vez < 2; ++vez) {
        TfmProducto w(*ctx, nullptr);
        primeraPintura(&w, 1000, 700);
        Navigator* nav = w.grid()->navigator();
        for (Navigator::Button b : {Navigator::First, Navigator::Prior, Navigator::Next, Navigator::Last,
                                    Navigator::Refresh, Navigator::Filter, Navigator::Search}) {
            QToolButton* tb = nav->button(b);
            ASSERT_NE(tb, nullptr) << int(b);
            ASSERT_FALSE(tb->icon().isNull()) << int(b);
            // The same icon as the first navigator's, not one looked up and decoded again.
            EXPECT_EQ(tb->icon().cacheKey(), primeras.value(int(b))) << int(b);
            EXPECT_TRUE(pintaAlgo(tb->icon().pixmap(tb->iconSize()))) << int(b);
            EXPECT_TRUE(pintaAlgo(tb->grab())) << int(b);
        }
    }
    Navigator otro(todos);
    for (Navigator::Button b : cada)
        EXPECT_EQ(otro.button(b)->icon().cacheKey(), primeras.value(int(b))) << int(b);
}

// Between the first paint and the late count, Ctrl+End, the navigator's "Último" and the keys
// that go down past the first page reach the rows beyond it.
TEST_F(PrimeraPaginaTest, KeysAndTheNavigatorReachTheTrueLastRowBeforeTheLateCount) {
    productos(530);
    struct Caso {
        const char* nombre;
        int desde;
        std::function<void(ListGrid*)> mueve;
        int llega;
    };
    const Caso casos[] = {
        {"Ctrl+End", 0, [](ListGrid* g) { QTest::keyClick(g->view(), Qt::Key_End, Qt::ControlModifier); }, 529},
        {"Último", 0, [](ListGrid* g) { g->navigator()->button(Navigator::Last)->click(); }, 529},
        {"Abajo", 199, [](ListGrid* g) { QTest::keyClick(g->view(), Qt::Key_Down); }, 200},
        {"Av Pág", 199, [](ListGrid* g) { QTest::keyClick(g->view(), Qt::Key_PageDown); }, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TfmProducto w(*ctx, nullptr);
        ListGrid* grid = w.grid();
        const QString ultimo = ultimoCodigo(grid);
        ASSERT_EQ(ultimo, S("000530"));
        primeraPintura(&w, 1000, 700);
        grid->setCurrentRow(c.desde);
        // Still the first page alone: the count has not come.
        ASSERT_EQ(grid->view()->model()->rowCount(), 200);
        ASSERT_EQ(grid->view()->currentIndex().row(), c.desde);
        c.mueve(grid);
        const int fila = grid->view()->currentIndex().row();
        if (c.llega >= 0) {
            EXPECT_EQ(fila, c.llega);
        } else {
            EXPECT_GT(fila, 199); // a page further down, wherever the page ends
        }
        EXPECT_EQ(grid->view()->model()->rowCount(), 530);
        if (c.llega == 529) {
            EXPECT_EQ(grid->value(S("Codigo")).toString(), ultimo);
        }
        EXPECT_EQ(grid->findChild<QLabel*>(S("lbRegistros"))->text(), S("530 Registros"));
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A session picker over many rows paints its first page before counting, and shows the whole
// count right after.
TEST_F(PrimeraPaginaTest, ASessionPickerPaintsItsFirstPageBeforeItCounts) {
    {
        Transaction t(db());
        for (int i = 1; i <= 450; ++i)
            db().execute(S("INSERT INTO KRVOficina (Clave, Nombre) VALUES (?, ?)"),
                         {S("X%1").arg(i, 5, 10, QLatin1Char('0')), S("OFICINA %1").arg(i)});
        t.commit();
    }
    const int total = cuenta(S("KRVOficina"));
    ASSERT_GT(total, 400);
    TfmSeleccOficina p(*ctx);
    QTableView* view = p.grid()->view();
    auto* panel = p.grid()->findChild<QLabel*>(S("lbRegistros"));
    ASSERT_NE(panel, nullptr);
    // Built: the first page, no count yet; the columns still take their widths.
    EXPECT_EQ(view->model()->rowCount(), 200);
    EXPECT_EQ(panel->text(), QString());
    int visibles = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c)) {
            ++visibles;
            EXPECT_TRUE(view->columnWidth(c) == 6 * 9 || view->columnWidth(c) == 60 * 7) << c;
        }
    EXPECT_EQ(visibles, 2);
    primeraPintura(&p, 600, 400);
    EXPECT_EQ(view->model()->rowCount(), 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->model()->rowCount(), total);
    EXPECT_EQ(panel->text(), S("%1 Registros").arg(total));
    // Placed on a row past the first page, it is still found.
    p.posiciona(S("X00440"));
    EXPECT_EQ(p.valor().toString(), S("X00440"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The work picker over many works does the same.
TEST_F(PrimeraPaginaTest, TheWorkPickerPaintsItsFirstPageBeforeItCounts) {
    {
        Transaction t(db());
        for (int i = 1; i <= 450; ++i)
            db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, FechaInicio, "
                           "FechaFin, Matriz, MatrizAge, TipoObra) "
                           "VALUES ('01', ?, ?, 'ACTIVA', 1, ?, ?, 1, 2026, 'EDIFICACION')"),
                         {S("P%1").arg(i, 3, 10, QLatin1Char('0')), S("OBRA %1").arg(i), QDate(2026, 1, 1),
                          QDate(2026, 12, 31)});
        t.commit();
    }
    TfmSelecObra p(*ctx, nullptr);
    p.setEstatus(S("ACTIVA"));
    QTableView* view = p.grid()->view();
    auto* panel = p.grid()->findChild<QLabel*>(S("lbRegistros"));
    ASSERT_NE(panel, nullptr);
    p.resize(900, 520);
    p.show(); // the list is built when the picker shows
    EXPECT_EQ(view->model()->rowCount(), 200);
    EXPECT_EQ(panel->text(), QString());
    p.grab();
    QCoreApplication::processEvents();
    int total = 0;
    QSqlQuery r = db().exec(p.grid()->query().sql(), p.grid()->query().binds());
    while (r.next())
        ++total;
    ASSERT_GT(total, 400);
    EXPECT_EQ(view->model()->rowCount(), total);
    EXPECT_EQ(panel->text(), S("%1 Registros").arg(total));
    p.hide();
}

} // namespace
