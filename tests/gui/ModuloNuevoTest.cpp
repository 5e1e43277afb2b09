/*
 * Checks that a module's button, menu entry, access position and window in the main window follow
 * only from the window factory registered in VentanasModulo::global() and the command passed to
 * registraComando. The fixture starts with no demo modules, and its TearDown removes both
 * registrations for Contratos, so no test leaves them behind for the next. In each test the
 * registrations are made before TfmMainCompras is built, and the assertions then check what that
 * window shows.
 */
#include "core/session/Modulos.h"
#include "tests/gui/GuiFixture.h"
#include "ui/app/TfmMainCompras.h"
#include "ui/common/VentanasModulo.h"

#include <QMenuBar>
#include <QPushButton>

using namespace krv3;

// What a module adds to the main window comes from its registrations alone: its command (from its
// manifest) and its window (from its ui file).
class ModuloNuevoTest : public GuiTest {
  protected:
    // An empty list keeps the main window to what each test registers itself.
    QStringList demoModules() const override { return {}; }
    void TearDown() override {
        // VentanasModulo::global() lives across tests, so the empty factory and quitaComando must
        // run before the base teardown, or a later main window would still show Contratos.
        VentanasModulo::global().registra(Modulo::Contratos, {});
        quitaComando(Modulo::Contratos);
        GuiTest::TearDown();
    }
};

TEST_F(ModuloNuevoTest, ARegisteredWindowEnablesItsButtonAndOpensOnce) {
    int created = 0;
    // The factory counts its calls, which lets the test tell a reused window from a second one
    // built on the second click.
    VentanasModulo::global().registra(Modulo::Contratos, [&](AppContext&, LiberaLocks*, QWidget* parent) {
        ++created;
        auto* w = new QWidget(parent);
        w->setObjectName(QStringLiteral("ventanaContratos"));
        return w;
    });
    // The command's fields, in order: module, caption, title, access position 60 and a null menu;
    // with no menu named the command shows as a button, unlike the second test.
    registraComando({int(Modulo::Contratos), "&Contratos", "Contratos Registrados", 60, nullptr});
    // Built after both registrations, so its button and window come from them.
    TfmMainCompras main(*ctx);
    QPushButton* b = main.boton(Modulo::Contratos);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    b->click();
    ASSERT_NE(main.ventana(Modulo::Contratos), nullptr);
    EXPECT_EQ(main.ventana(Modulo::Contratos)->objectName(), QStringLiteral("ventanaContratos"));
    // The second click finds the open window: the factory is not called again and created stays 1.
    b->click();
    EXPECT_EQ(created, 1);

    // The access position comes from the registered command.
    grant(QStringLiteral("15"));
    // After grant("15") the user lacks position 60, so abreModulo returns false, the message names
    // the command's position, and the factory is never reached.
    TfmMainCompras refused(*ctx);
    EXPECT_FALSE(refused.abreModulo(Modulo::Contratos));
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Nivel de Acceso 60 Restringido"));
    EXPECT_EQ(created, 1);
}

TEST_F(ModuloNuevoTest, ACommandWithAMenuIsAnEntryOfThatMenu) {
    VentanasModulo::global().registra(Modulo::Contratos,
                                      [](AppContext&, LiberaLocks*, QWidget* parent) { return new QWidget(parent); });
    // The same command with the menu "Catálogos": it gets no button and becomes an action named
    // "mi" followed by the caption.
    registraComando({int(Modulo::Contratos), "Contratos", "Contratos Registrados", 60, "Catálogos"});
    TfmMainCompras main(*ctx);
    EXPECT_EQ(main.boton(Modulo::Contratos), nullptr);
    QAction* entry = main.findChild<QAction*>(QStringLiteral("miContratos"));
    ASSERT_NE(entry, nullptr);
    QStringList menus;
    // Collects the caption of every top-level menu that holds the entry; exactly one is expected.
    for (QAction* a : main.menuBar()->actions())
        if (a->menu() && a->menu()->actions().contains(entry)) menus << a->text();
    EXPECT_EQ(menus, QStringList{QStringLiteral("Catálogos")});
    // The products entry registered by the catalogs shares the menu rather than a second one.
    EXPECT_NE(main.findChild<QAction*>(QStringLiteral("miProductos")), nullptr);
    // Counts top-level menus captioned Catálogos; a count of 1 shows the entry joined the
    // catalogs' menu instead of creating a second one.
    int catalogos = 0;
    for (QAction* a : main.menuBar()->actions())
        catalogos += a->menu() && a->text() == QStringLiteral("Catálogos");
    EXPECT_EQ(catalogos, 1);
    // Triggering the menu entry opens the window just as the button does.
    entry->trigger();
    EXPECT_NE(main.ventana(Modulo::Contratos), nullptr);
}
