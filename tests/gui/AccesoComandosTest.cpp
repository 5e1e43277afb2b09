// Every window command checks its access position before it acts: without the position it is
// refused with the position's message (or offered disabled), with it the check lets it through.
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/catalogs/TfmProducto1.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/catalogs/TfmProv1.h"
#include "ui/catalogs/TfmProvMS.h"
#include "ui/common/ListGrid.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmReporte.h"
#include "ui/app/TfmMainCompras.h"
#include "ui/works/TfmObra.h"
#include "ui/works/TfmObraD.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>

using namespace krv3;

namespace {

// A window built for one row: what owns it (and is deleted afterwards) and where the command is.
struct Ventana {
    // Only owner is deleted when the Ventana goes out of scope; for the detail windows target is
    // created with the catalogue as its last argument and is not held separately.
    std::unique_ptr<QWidget> owner;
    QWidget* target = nullptr;
};
using Fabrica = std::function<Ventana(AppContext&)>;

// posiciones are 1-based positions in the user's NivelAcceso string, and rechazo must appear among
// the messages when any of them is denied.
struct Comando {
    const char* ventana;
    Fabrica fabrica;
    const char* comando; // object name, caption or accessible name of the action or button
    QList<int> posiciones;
    const char* rechazo; // the refusal message
};

// Takes the string by value so remove works on a copy; an accelerator caption such as "&Agregar"
// matches the plain name "Agregar".
QString sinAmpersand(QString s) {
    return s.remove(QLatin1Char('&'));
}

// The action or button of the window that carries the command.
QObject* busca(QWidget* w, const QString& name) {
    // Actions are searched before buttons, so if both carry the name the action wins; within each
    // kind the first match in findChildren order is returned.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->objectName() == name || sinAmpersand(a->text()) == name) return a;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->objectName() == name || sinAmpersand(b->text()) == name || b->accessibleName() == name)
            return b;
    return nullptr;
}

// Offered to the user: enabled, and neither it nor a menu holding it hidden.
bool ofrecido(QObject* o, QWidget* window) {
    // isVisibleTo(window) rather than isVisible, since the window under test is never shown.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isEnabled() && b->isVisibleTo(window);
    // busca returns only actions or buttons, so o is an action here.
    auto* a = qobject_cast<QAction*>(o);
    if (!a->isEnabled() || !a->isVisible()) return false;
    // Catches an action created inside a menu that has been hidden; the next loop catches menus it
    // was added to without being their child.
    for (QObject* p = a->parent(); p; p = p->parent())
        if (auto* m = qobject_cast<QMenu*>(p); m && !m->menuAction()->isVisible()) return false;
    for (QObject* w : a->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(w); m && !m->menuAction()->isVisible()) return false;
    return true;
}

class AccesoComandosTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Returns early when the base setup skipped the test, so nothing is inserted.
        if (IsSkipped()) return;
        addProducts(3);
        // Work 0901, not yet authorised, is the one the obra factory opens.
        db().execute(
            QStringLiteral("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, TipoObra, "
                           "FechaInicio, FechaFin) VALUES ('01', '0901', 'OBRA DE PRUEBA', 'ACTIVA', 0, "
                           "'EDIFICACION', ?, ?)"),
            {QDate(2026, 1, 1), QDate(2026, 12, 31)});
        // Each report that would be shown is counted and closed instead, so a refused command can
        // be shown to open none.
        setMuestraReportes([this](TfmReporte& w) {
            ++reportes;
            w.close();
        });
    }
    void TearDown() override {
        // Clears the hook so the lambda capturing this does not outlive the fixture.
        setMuestraReportes({});
        GuiTest::TearDown();
    }
    // Grants everything, then sets each listed position to '0'; position p is index p - 1, so 255
    // clears index 254.
    void niega(const QList<int>& posiciones) {
        grant(QStringLiteral("all"));
        for (int p : posiciones)
            ctx->usuario.NivelAcceso[p - 1] = QLatin1Char('0');
    }
    // Triggers the command; every modal window it opens is counted and hidden at once (hiding
    // ends a dialog's own event loop without asking it anything).
    int dispara(QObject* o) {
        // A zero-interval timer fires whenever any event loop runs, including the nested loop of a
        // modal dialog's exec, so every modal is counted and hidden and the trigger or click
        // returns; the timer is stopped once it does.
        int modales = 0;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                ++modales;
                m->hide();
            }
        });
        closer.start();
        if (auto* a = qobject_cast<QAction*>(o))
            a->trigger();
        else
            qobject_cast<QAbstractButton*>(o)->click();
        closer.stop();
        return modales;
    }
    int reportes = 0;
};

// For windows that stand alone, owner and target are the same widget.
Ventana sola(QWidget* w) {
    return {std::unique_ptr<QWidget>(w), w};
}

} // namespace

TEST_F(AccesoComandosTest, EveryCommandChecksItsPositionBeforeActing) {
    // Each factory builds a fresh window per call, so it reads the access granted just before,
    // once denied and once granted.
    const Fabrica principal = [](AppContext& c) { return sola(new TfmMainCompras(c)); };
    const Fabrica productos = [](AppContext& c) { return sola(new TfmProducto(c, nullptr)); };
    const Fabrica producto = [](AppContext& c) {
        auto* catalogo = new TfmProducto(c, nullptr);
        auto* d = new TfmProducto1(c, catalogo->grid(), catalogo);
        // muestra loads product 000001 from addProducts; EXPECT rather than ASSERT because the
        // lambda must return a Ventana.
        EXPECT_TRUE(d->muestra(QStringLiteral("000001")));
        return Ventana{std::unique_ptr<QWidget>(catalogo), d};
    };
    const Fabrica proveedores = [](AppContext& c) { return sola(new TfmProv(c)); };
    const Fabrica proveedor = [](AppContext& c) {
        auto* catalogo = new TfmProv(c);
        auto* d = new TfmProv1(c, catalogo->grid(), catalogo);
        EXPECT_TRUE(d->muestra(QStringLiteral("01"), QStringLiteral("0004")));
        // Forwards the detail window's report request through the catalogue's signal, so it
        // reaches the report hook the way the catalogue's own requests do.
        QObject::connect(d, &TfmProv1::reportesSolicitados, catalogo, &TfmProv::reportesSolicitados);
        return Ventana{std::unique_ptr<QWidget>(catalogo), d};
    };
    const Fabrica movimientos = [](AppContext& c) {
        auto* catalogo = new TfmProv(c);
        auto* d = new TfmProvMS(c, catalogo->grid(), catalogo);
        QObject::connect(d, &TfmProvMS::reportesSolicitados, catalogo, &TfmProv::reportesSolicitados);
        return Ventana{std::unique_ptr<QWidget>(catalogo), d};
    };
    const Fabrica obras = [](AppContext& c) { return sola(new TfmObra(c, nullptr)); };
    const Fabrica obra = [](AppContext& c) {
        auto* d = new TfmObraD(c, nullptr);
        EXPECT_TRUE(d->muestra(QStringLiteral("01"), QStringLiteral("0901")));
        return sola(d);
    };
    const char* const N20 = "Nivel de Acceso 20 Restringido";
    const char* const N31y32 = "Nivel de Acceso 31 y 32 Restringidos";
    // The mail commands (31 or 32) are covered with their windows in the mail tests.
    const Comando comandos[] = {
        {"principal", principal, "miProductos", {20}, N20},
        {"principal", principal, "bbProveedores", {30}, "Nivel de Acceso 30 Restringido"},
        {"principal", principal, "bbObras", {40}, "Nivel de Acceso 40 Restringido"},
        {"productos", productos, "mnReportesEspeciales", {23}, "Nivel de Acceso 23 Restringido"},
        {"productos", productos, "Agregar Producto", {21}, "Nivel de Acceso 21 Restringido"},
        {"productos", productos, "Exportación de Datos", {255}, "Nivel de Acceso 255 Restringido"},
        {"productos", productos, "Exportación al Clipboard", {255}, "Nivel de Acceso 255 Restringido"},
        {"producto", producto, "mnReportesEspeciales", {20}, N20},
        {"proveedores", proveedores, "miReportesEspeciales", {33}, "Nivel de Acceso 33 Restringido"},
        {"proveedores", proveedores, "miCalificaciones", {35}, "Nivel de Acceso 35 Restringido"},
        {"proveedores", proveedores, "bbAgregar", {31}, "Nivel de Acceso 31 Restringido"},
        {"proveedores", proveedores, "miMovimientosProveedor", {31, 32}, N31y32},
        {"proveedores", proveedores, "bbMovimientos", {31, 32}, N31y32},
        {"proveedores", proveedores, "Exportación de Datos", {255}, "Nivel de Acceso 255 Restringido"},
        {"proveedor", proveedor, "miReportesEspeciales", {33}, "Nivel de Acceso 33 Restringido"},
        {"proveedor", proveedor, "miDocumentos", {34}, "Nivel de Acceso 34 Restringido"},
        {"movimientos", movimientos, "miReportesEspeciales", {33}, "Nivel de Acceso 33 Restringido"},
        {"obras", obras, "miReportesEspeciales", {43}, "Nivel de Acceso 43 Restringido"},
        {"obras", obras, "Agregar Obra Nueva", {41}, "Nivel de Acceso 41 Restringido"},
        {"obras", obras, "Exportación de Datos", {255}, "Nivel de Acceso 255 Restringido"},
        {"obra", obra, "miReportesEspeciales", {43}, "Nivel de Acceso 43 Restringido"},
        {"obra", obra, "miDocumentos", {44}, "Nivel de Acceso 44 Restringido"},
        {"obra", obra, "miReactivar", {41}, "Nivel de Acceso 41 Restringido"},
        {"obra", obra, "miBorrarObra", {42}, "Nivel de Acceso 42 Restringido"},
        {"obra", obra, "bbAutorizar", {47}, "Nivel de Acceso 47 Restringido"},
    };
    for (const Comando& c : comandos) {
        const QString nombre = QString::fromUtf8(c.ventana) + QLatin1Char(' ') + QString::fromUtf8(c.comando);
        const QString rechazo = QString::fromUtf8(c.rechazo);
        SCOPED_TRACE(nombre.toStdString());
        {
            // Without the position: not offered, or refused with its message and nothing done.
            niega(c.posiciones);
            // Built after niega so the window sees the restricted access.
            Ventana v = c.fabrica(*ctx);
            QObject* o = busca(v.target, QString::fromUtf8(c.comando));
            ASSERT_NE(o, nullptr) << nombre.toStdString();
            // A command that is disabled or hidden is not triggered: not offering it already
            // counts as refusing it.
            if (ofrecido(o, v.target)) {
                ui.clear();
                reportes = 0;
                // Top-level windows are counted before triggering, so a refused command must leave
                // no new window behind.
                const int ventanas = int(QApplication::topLevelWidgets().size());
                const int modales = dispara(o);
                EXPECT_TRUE(ui.messages.contains(rechazo))
                    << nombre.toStdString() << ": " << ui.messages.join(QLatin1Char('|')).toStdString();
                // The refusal must also beep at least once.
                EXPECT_GE(ui.beeps, 1) << nombre.toStdString();
                EXPECT_EQ(reportes, 0) << nombre.toStdString();
                EXPECT_EQ(modales, 0) << nombre.toStdString();
                EXPECT_EQ(int(QApplication::topLevelWidgets().size()), ventanas) << nombre.toStdString();
            }
        }
        {
            // With it: offered, and the check lets it through.
            grant(QStringLiteral("all"));
            Ventana v = c.fabrica(*ctx);
            QObject* o = busca(v.target, QString::fromUtf8(c.comando));
            ASSERT_NE(o, nullptr) << nombre.toStdString();
            // With access the command must be offered, or the denied case above proves nothing.
            EXPECT_TRUE(ofrecido(o, v.target)) << nombre.toStdString();
            ui.clear();
            dispara(o);
            // The command may go on to do anything; only a refusal message starting "Nivel de
            // Acceso" counts as failure.
            for (const QString& m : ui.messages)
                EXPECT_FALSE(m.startsWith(QLatin1String("Nivel de Acceso")))
                    << nombre.toStdString() << ": " << m.toStdString();
        }
    }
}
