/*
 * Opens catalog and work windows at a 1024 by 768 size and checks three things: each window fits,
 * every visible control outside scrolled contents lies inside it, and line edits are wide enough
 * to read. The fixture adds thirty products and empties the work tables. obra() then inserts works
 * with large amounts, and the second test reads their formatted totals, currency and potential
 * fields from the work editor's labels. compruebaPantalla must run after a window is built and
 * loaded with its record, because it shows, exposes and measures the window exactly as it is.
 */
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/catalogs/TfmProducto1.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/catalogs/TfmProv1.h"
#include "ui/common/ListGrid.h"
#include "ui/works/TfmObra.h"
#include "ui/works/TfmObraD.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <functional>
#include <memory>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

const QSize Screen(1024, 768);

// Names a widget for failure messages by its class and object name, using the accessible name when
// no object name is set.
QString nombre(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                           w->objectName().isEmpty() ? w->accessibleName() : w->objectName());
}

// Inside the contents of a scroll area (reached by scrolling), not laid out in the window.
bool enContenidoDesplazable(const QWidget* w, const QWidget* window) {
    // Walks up from w's parent as far as the window. w is in scrolled content when some ancestor
    // is the viewport of its own parent scroll area. For a label in a scroll area's inner widget,
    // the walk moves from the inner widget to the viewport, whose parent is the area, so it
    // returns true.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// The window fits the screen, and every control shown lies inside it: nothing is cut off at
// the right or bottom edge, nothing needs a larger screen.
void compruebaPantalla(QWidget* window) {
    // The window is resized before it is shown, and events are processed after it is exposed, so
    // layouts settle before any geometry is read.
    window->resize(Screen);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    EXPECT_LE(window->width(), Screen.width()) << nombre(window).toStdString();
    EXPECT_LE(window->height(), Screen.height()) << nombre(window).toStdString();
    const QRect bounds = window->rect();
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden widgets, separate windows, menus and scrolled content are skipped because the
        // window rectangle does not bound their geometry.
        if (!w->isVisible() || w->isWindow() || qobject_cast<QMenu*>(w) || enContenidoDesplazable(w, window))
            continue;
        // mapTo gives the top-left corner in window coordinates, so r can be tested against the
        // window's own rect.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(bounds.contains(r)) << nombre(w).toStdString() << " at " << r.x() << "," << r.y() << " "
                                        << r.width() << "x" << r.height() << " in "
                                        << nombre(window).toStdString();
        ++checked;
    }
    // Requiring more than ten checked controls catches a window whose contents never showed, since
    // such a window would pass the loop with nothing tested.
    EXPECT_GT(checked, 10);
    // Search and edit boxes wide enough to read what is typed in them.
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        // Line edits inside spin boxes and combo boxes are skipped because the enclosing control
        // sets their width.
        if (!e->isVisible() || enContenidoDesplazable(e, window) || e->parentWidget()->inherits("QAbstractSpinBox") ||
            e->parentWidget()->inherits("QComboBox"))
            continue;
        // With an average character width of 7 pixels, an edit must be at least 56 pixels wide.
        EXPECT_GE(e->width(), e->fontMetrics().averageCharWidth() * 8) << nombre(e).toStdString();
    }
}

class SmallScreenLayoutTest : public GuiTest {
  protected:
    // The works are laid out by the test itself.
    QStringList demoModules() const override { return {QStringLiteral("catalogs"), QStringLiteral("session")}; }
    void SetUp() override {
        GuiTest::SetUp();
        // When the base setup skipped the test, no database work may follow.
        if (IsSkipped()) return;
        addProducts(30);
        // The works and their detail tables are emptied, so each test sees only the works that
        // obra() inserts.
        for (const char* t :
             {"KRVObraPresupuesto", "KRVObraSubSubCuenta", "KRVObraSubCuenta", "KRVObraCuenta", "KRVObra"})
            db().execute(S("DELETE FROM %1").arg(S(t)));
    }
    // A work with large amounts: each amount of "Acumulados" has eleven or more digits to show.
    void obra(const char* numero, const char* tipo) {
        // Oficina is fixed at '01', the office the tests pass to muestra; only the work number and
        // TipoObra vary.
        db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, TipoObra, Moneda, "
                       "Presupuesto, PresupuestoAgregado, Comprometido, PorPagar, Ejercido, Ahorrado, Potencial, "
                       "RetencionIVA, RetencionISR, FechaInicio, FechaFin) VALUES ('01', ?, 'TORRE NORTE', "
                       "'ACTIVA', 1, ?, 'PESOS', 8328999.72, 1234567.89, 2345678.91, 345678.12, 4567891.23, "
                       "56789.01, 678901.23, 0, 0, ?, ?)"),
                     {S(numero), S(tipo), QDate(2026, 1, 1), QDate(2026, 12, 31)});
    }
};

} // namespace

TEST_F(SmallScreenLayoutTest, CatalogsAndWorkWindowsFitA1024By768Screen) {
    obra("0001", "EDIFICACION");
    // Each entry builds its window only when called, so one window exists at a time and the detail
    // windows load their record before they are measured.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"products", [&] { return std::make_unique<TfmProducto>(*ctx, nullptr); }},
        {"product detail",
         [&] {
             auto d = std::make_unique<TfmProducto1>(*ctx, nullptr);
             d->muestra(S("000001"));
             return d;
         }},
        {"suppliers", [&] { return std::make_unique<TfmProv>(*ctx); }},
        {"works", [&] { return std::make_unique<TfmObra>(*ctx, nullptr); }},
        {"work editor",
         [&] {
             auto d = std::make_unique<TfmObraD>(*ctx, nullptr);
             d->muestra(S("01"), S("0001"));
             return d;
         }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> w = make();
        // The unique_ptr owns the widget, so the widget must not also delete itself when it is
        // closed.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        compruebaPantalla(w.get());
        // Hidden before the next window is built, so only one window is on screen at a time.
        w->hide();
    }
}

// Every amount of "Acumulados" shows whole, with the work's currency; the potential columns
// only for construction works.
TEST_F(SmallScreenLayoutTest, AcumuladosShowWholeAmountsAndTheCurrency) {
    obra("0001", "EDIFICACION");
    obra("0002", "CONSTRUCCION");
    const struct {
        const char* obra;
        bool potencial;
    } cases[] = {{"0001", false}, {"0002", true}};
    const struct {
        const char* label;
        const char* text;
        bool potencial;
    } montos[] = {
        {"lbAPresupuesto", "8,328,999.72", false},
        {"lbAPresupuestoAgregado", "1,234,567.89", false},
        {"lbAComprometidoSRet", "2,345,678.91", false},
        {"lbAPorPagar", "345,678.12", false},
        {"lbAEjercidoSRet", "4,567,891.23", false},
        {"lbAAhorrado", "56,789.01", false},
        // 8,328,999.72 + 1,234,567.89 - 2,345,678.91 - 345,678.12 - 4,567,891.23 - 56,789.01
        {"lbAPresupuestoRestante", "2,247,530.34", false},
        {"lbAPotencial", "678,901.23", true},
        {"lbADisponiblePotencial", "1,568,629.11", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.obra);
        TfmObraD d(*ctx, nullptr);
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        // muestra must find the work before its layout is measured.
        ASSERT_TRUE(d.muestra(S("01"), S(c.obra)));
        compruebaPantalla(&d);
        for (const auto& m : montos) {
            auto* l = d.findChild<QLabel*>(S(m.label));
            ASSERT_NE(l, nullptr) << m.label;
            // The potential labels exist in every work editor but stay hidden unless the work is a
            // construction one.
            if (m.potencial && !c.potencial) {
                EXPECT_FALSE(l->isVisible()) << m.label;
                continue;
            }
            EXPECT_TRUE(l->isVisible()) << m.label;
            // Expected texts are exact: 1,568,629.11 is the remaining 2,247,530.34 minus the
            // potential 678,901.23.
            EXPECT_EQ(l->text(), S(m.text)) << m.label;
            // The whole text fits the label: nothing of the amount is cut off.
            EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text())) << m.label;
        }
        auto* moneda = d.findChild<QLabel*>(S("lbAMoneda"));
        ASSERT_NE(moneda, nullptr);
        EXPECT_TRUE(moneda->isVisible());
        EXPECT_EQ(moneda->text(), S("PESOS"));
        EXPECT_GE(moneda->contentsRect().width(), moneda->fontMetrics().horizontalAdvance(moneda->text()));
        auto* potencial = d.findChild<QCheckBox*>(S("ckEstatusPotencial"));
        ASSERT_NE(potencial, nullptr);
        // The potential checkbox follows the same rule as the potential labels.
        EXPECT_EQ(potencial->isVisible(), c.potencial);
        d.hide();
    }
}
