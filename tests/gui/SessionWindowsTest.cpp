/*
 * Drives the session windows through a GUI fixture seeded with the session demo data: the login
 * dialog, the purchasing main window with its module windows, the current-user window, the pickers
 * and the about box. Each test builds widgets on the shared context and feeds them keystrokes,
 * clicks or direct calls. It then checks the widget state, the messages and beeps the fixture's ui
 * recorder collected, and the rows left in the test database. SetUp stores the bootstrap account
 * in KRVParam and points the config home at the test folder before any test runs.
 */
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/common/ListGrid.h"
#include "ui/app/TfmMainCompras.h"
#include "ui/session/TfmPassword.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/session/TfmUsuarioActual.h"
#include "ui/session/TfmVLMAbout.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QUrl>

using namespace krv3;

class SessionWindowsTest : public GuiTest {
  protected:
    // Logins read the demo users; the module windows open empty.
    QStringList demoModules() const override { return {QStringLiteral("session")}; }
    void SetUp() override {
        GuiTest::SetUp();
        // When the base fixture skipped the test there is no database to update, so setup stops
        // here.
        if (IsSkipped()) return;
        // The session's database account, so the login can reconnect on a server.
        const ConnectionSettings& s = tdb->settings();
        // With no WHERE clause every KRVParam row gets the account, and the password is stored
        // only in enciphered form.
        db().execute(QStringLiteral("UPDATE KRVParam SET UserIdG = ?, UserPassG = ?"),
                     {s.bootstrapUser(), Encipher(s.bootstrapPassword())});
        // On Unix, QSettings files resolve under XDG_CONFIG_HOME, so settings saved during a test
        // stay in the test folder.
        qputenv("XDG_CONFIG_HOME", tdb->folder().toUtf8());
    }
    // Both boxes are cleared first, so text left from an earlier attempt is not joined to the new
    // keystrokes.
    void type(TfmPassword& dialog, const QString& user, const QString& password) {
        dialog.userId()->clear();
        dialog.password()->clear();
        QTest::keyClicks(dialog.userId(), user);
        QTest::keyClicks(dialog.password(), password);
        // The accept button is found by object name; renaming it in the dialog would make this a
        // null click target.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("bbAceptar")), Qt::LeftButton);
    }
};

TEST_F(SessionWindowsTest, LoginDialogAcceptsADemoUser) {
    TfmPassword dialog(*ctx, LoginSettings::defaults());
    dialog.show();
    type(dialog, QStringLiteral("COMPRAS"), QStringLiteral("Compras.2026"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ctx->usuario.Usuario, QStringLiteral("PEDRO COMPRADOR"));
    EXPECT_TRUE(dialog.password()->text().isEmpty()); // the typed password is not kept
    // The next login presets the user and starts in the password box.
    TfmPassword again(*ctx, LoginSettings::defaults());
    again.show();
    // The user id is filled in from the previous successful login, not typed here.
    EXPECT_EQ(again.userId()->text(), QStringLiteral("COMPRAS"));
}

// A wrong password, an inactive user and a second wrong password make three failures, and each one
// records its own message.
TEST_F(SessionWindowsTest, LoginDialogThreeStrikes) {
    TfmPassword dialog(*ctx, LoginSettings::defaults());
    dialog.show();
    type(dialog, QStringLiteral("COMPRAS"), QStringLiteral("x"));
    type(dialog, QStringLiteral("BAJA"), QStringLiteral("Baja.2026"));
    // After two failures the dialog is still open for another try.
    EXPECT_TRUE(dialog.isVisible());
    type(dialog, QStringLiteral("COMPRAS"), QStringLiteral("y"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("UserID/Password No Válido."),
                                        QStringLiteral("Usuario No Activado. Acceso Negado."),
                                        QStringLiteral("UserID/Password No Válido.")}));
}

TEST_F(SessionWindowsTest, ModuleWindowsOpenOnceAndAreShownAgain) {
    TfmMainCompras main(*ctx);
    ASSERT_TRUE(main.abreModulo(Modulo::Productos));
    QPointer<QWidget> first = main.ventana(Modulo::Productos);
    ASSERT_TRUE(first);
    EXPECT_TRUE(main.registro().existe(Modulo::Productos));
    // Minimizing first lets the second open prove that the existing window is restored rather than
    // left minimized.
    first->showMinimized();
    ASSERT_TRUE(main.abreModulo(Modulo::Productos));
    // The same widget is handed back and no second TfmProducto is created.
    EXPECT_EQ(main.ventana(Modulo::Productos), first.data());
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(main.findChildren<TfmProducto*>().size(), 1);

    first->close(); // close means destroy
    // The deferred delete only runs in an event loop, so posted DeferredDelete events are flushed
    // here to make the QPointer go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Destroying the window also removes its registry entry, so the next open builds a fresh one.
    EXPECT_FALSE(main.registro().existe(Modulo::Productos));
    ASSERT_TRUE(main.abreModulo(Modulo::Productos));
    EXPECT_NE(main.ventana(Modulo::Productos), nullptr);
}

TEST_F(SessionWindowsTest, RefusedPositionOpensNothing) {
    // The user holds only positions 15 and 30, while the refusal message names level 20 for
    // Productos.
    grant(QStringLiteral("15,30"));
    TfmMainCompras main(*ctx);
    EXPECT_FALSE(main.abreModulo(Modulo::Productos));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 20 Restringido")});
    // A refusal beeps once and creates no window.
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(main.ventana(Modulo::Productos), nullptr);
    EXPECT_TRUE(main.findChildren<TfmProducto*>().isEmpty());
}

TEST_F(SessionWindowsTest, EveryModuleIsEnabledForAnAdministrator) {
    // The ADMINISTRADOR type alone enables the buttons; no positions are granted in this test.
    ctx->usuario.Tipo = QStringLiteral("ADMINISTRADOR");
    TfmMainCompras main(*ctx);
    for (Modulo m : {Modulo::Proveedores, Modulo::Obras, Modulo::Contratos, Modulo::OrdenesCompra,
                     Modulo::Recepciones, Modulo::Pagos}) {
        QPushButton* b = main.boton(m);
        // Streaming the enum value labels a failing iteration with the module that failed.
        ASSERT_NE(b, nullptr) << int(m);
        EXPECT_TRUE(b->isEnabled()) << int(m);
    }
    ASSERT_TRUE(main.abreModulo(Modulo::Contratos));
    EXPECT_NE(main.ventana(Modulo::Contratos), nullptr);
    EXPECT_EQ(main.ventana(Modulo::Contratos)->windowTitle(), QStringLiteral("Contratos Registrados"));
}

TEST_F(SessionWindowsTest, SessionStartAndEndAreAudited) {
    // A fixed executable date makes the version label and the log header predictable.
    ctx->programa.FechaEXE = QDateTime(QDate(2026, 6, 1), QTime(0, 0));
    {
        TfmMainCompras main(*ctx);
        ASSERT_TRUE(main.iniciaSesion());
        // The lock-release timer runs while the session is open and stops when the window closes.
        EXPECT_TRUE(main.liberaLocks().isActive());
        EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(),
                  QStringLiteral("Valmera KRV3-Compras V 1.0 Rv0a  1-Jun-2026"));
        main.move(140, 160);
        // Closing ends the session. Afterwards the timer is stopped, the window geometry is in the
        // profile and a Fin row and line have been written.
        main.close();
        EXPECT_FALSE(main.liberaLocks().isActive());
    }
    // The check runs after main is destroyed and counts exactly one Inicio and one Fin row.
    EXPECT_EQ(db().scalar(QStringLiteral(
                              "SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia IN ('Inicio', 'Fin')"))
                  .toInt(),
              2);
    QSettings profile(TfmMainCompras::profilePath(), QSettings::IniFormat);
    EXPECT_TRUE(profile.contains(QStringLiteral("MainCompras/Left")));
    QFile log(ctx->rastreo.path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.first().startsWith(
        QLatin1String("Inicio KRVCompras. Fecha EXE: 01/Jun/2026 Usuario: USUARIO PRUEBA")));
    // Splitting on newline also yields an empty string after a trailing newline, so this holds
    // either way.
    EXPECT_TRUE(lines.contains(QStringLiteral("")));
    bool fin = false;
    // The Fin line need not be last, so every line is scanned.
    for (const QString& l : lines)
        fin = fin || l.startsWith(QLatin1String("Fin KRV3Compras. Usuario: USUARIO PRUEBA - "));
    EXPECT_TRUE(fin);
}

TEST_F(SessionWindowsTest, CurrentUserWindow) {
    ctx->usuario.Tipo = QStringLiteral("OPERADOR");
    ctx->usuario.Cia = QStringLiteral("CIA1");
    TfmUsuarioActual w(*ctx);
    const auto text = [&](const char* name) {
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->accessibleName() == QString::fromUtf8(name)) return l->text();
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Usuario Actual KRV3"));
    EXPECT_EQ(text("Usuario"), QStringLiteral("USUARIO PRUEBA"));
    EXPECT_EQ(text("Empresa"), QStringLiteral("CONSTRUCTORA DEMO DEL NORTE"));
    EXPECT_EQ(text("Cía."), QStringLiteral("CIA1"));
    EXPECT_TRUE(text("BD").contains(QLatin1String("..")));
}

TEST_F(SessionWindowsTest, Pickers) {
    TfmSeleccOficina oficinas(*ctx);
    EXPECT_EQ(oficinas.windowTitle(), QStringLiteral("Selecciona Oficina"));
    // posiciona moves the selection to code "02", and after accept valor returns that code.
    oficinas.posiciona(QStringLiteral("02"));
    oficinas.accept();
    EXPECT_EQ(oficinas.valor().toString(), QStringLiteral("02"));

    TfmSeleccCia cias(*ctx);
    EXPECT_EQ(cias.grid()->rowCount(), 2);

    // With the motives table emptied the picker opens with no rows.
    db().execute(QStringLiteral("DELETE FROM KRVMotivoC"));
    TfmSelecMotivoC motivos(*ctx);
    // Presetting Rejected shows that accept on an empty list leaves the result untouched and only
    // reports the message.
    motivos.setResult(QDialog::Rejected);
    motivos.accept();
    EXPECT_EQ(motivos.result(), QDialog::Rejected);
    EXPECT_EQ(ui.messages.value(0),
              QStringLiteral(
                  "No Existen Motivos Capturados. En Configuración se alimentan Motivos de Cancelación..."));
    QTest::mouseDClick(motivos.grid()->view()->viewport(), Qt::LeftButton);
    EXPECT_EQ(motivos.result(), QDialog::Accepted); // a double click still closes it
    // With no row under the double click the accepted picker returns a null value.
    EXPECT_TRUE(motivos.valor().isNull());

    ctx->usuario.Tipo = QStringLiteral("OPERADOR");
    ctx->usuario.TipoObra = QStringLiteral("EDIFICACION");
    // An operator whose work type is already set is refused with a message, while an administrator
    // is allowed.
    EXPECT_FALSE(TfmSeleccTipoObra::permitido(*ctx));
    EXPECT_EQ(ui.messages.last(), QStringLiteral("No Factible Seleccionar Tipo de Obra"));
    ctx->usuario.Tipo = QStringLiteral("ADMINISTRADOR");
    EXPECT_TRUE(TfmSeleccTipoObra::permitido(*ctx));
}

// Uses a plain test without the fixture, since the about box needs no database.
TEST(AboutBox, ShowsTheMakerAndThreeLinksThatOpenInTheBrowser) {
    TfmVLMAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Acerca del Sistema"));
    EXPECT_TRUE(about.findChild<QLabel*>(QStringLiteral("lbAcercaDe"))->text().contains(QStringLiteral("Valmera")));
    QList<QUrl> opened;
    // The opener is replaced by a recorder that reports success, so no browser starts.
    about.setAbridor([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const QList<QLabel*> links = about.enlaceLabels();
    ASSERT_EQ(links.size(), 3);
    const QList<QUrl> urls = TfmVLMAbout::enlaces();
    for (int i = 0; i < links.size(); ++i) {
        QLabel* l = links[i];
        EXPECT_TRUE(l->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        EXPECT_FALSE(l->openExternalLinks()); // opened through the one opener, which reports a failure
        // The expected href uses the same fully encoded form that the label text is checked
        // against.
        const QString href = QStringLiteral("href=\"%1\"").arg(urls[i].toString(QUrl::FullyEncoded));
        EXPECT_TRUE(l->text().contains(href)) << l->text().toStdString();
        EXPECT_TRUE(urls[i].isValid());
        EXPECT_EQ(urls[i].scheme(), QStringLiteral("https"));
        // Emitting linkActivated stands in for a mouse click and routes the URL to the opener.
        emit l->linkActivated(urls[i].toString(QUrl::FullyEncoded));
    }
    // Comparing whole lists also checks that the links were opened once each, in label order.
    EXPECT_EQ(opened, urls);
}
