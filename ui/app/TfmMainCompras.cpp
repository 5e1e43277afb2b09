/*
 * Builds the launcher main window: a header with an about icon, one button per module that has no
 * menu, menu entries for commands registered with a menu, and a status line, with the window
 * position read from and saved to an INI profile. abreModulo checks permission through registro_.
 * It then either brings back the module's single existing window or creates one through
 * VentanasModulo, tracking it with a QPointer in windows_. iniciaSesion must follow construction
 * to start the session and the lock refresher. closeEvent ends them once, saves the position and
 * closes the module windows.
 */
#include "ui/app/TfmMainCompras.h"

#include "core/data/AppContext.h"
#include "core/data/ConnectionSettings.h"
#include "core/session/Sesion.h"
#include "ui/common/TfmBase.h"
#include "ui/common/VentanasModulo.h"
#include "ui/session/TfmUsuarioActual.h"
#include "ui/session/TfmVLMAbout.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// A module is built when its ui registered the window its command opens.
bool built(Modulo m) { return VentanasModulo::global().existe(m); }
} // namespace

// The constructor and closeEvent both use this path, so the position saved on close is the one
// read at the next start.
QString TfmMainCompras::profilePath() {
    return QDir(defaultConfigFolder()).filePath(QStringLiteral("KRV3COMPRAS.INI"));
}

TfmMainCompras::TfmMainCompras(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), locks_(ctx.ui) {
    setObjectName(QStringLiteral("TfmMainCompras"));
    setWindowTitle(QStringLiteral("KRV3 Compras"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* modulo = new QGroupBox(QStringLiteral("Módulo"), central);
    auto* ml = new QHBoxLayout(modulo);
    auto* company = new QLabel(QStringLiteral("<b>KRV3</b> Compras"), modulo);
    company->setObjectName(QStringLiteral("imEmpresa"));
    lbAbout_ = new QLabel(modulo);
    lbAbout_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    lbAbout_->setObjectName(QStringLiteral("imAcercaDe"));
    lbAbout_->setAccessibleName(QStringLiteral("Acerca de"));
    lbAbout_->setToolTip(QStringLiteral("Acerca de Valmera"));
    // QLabel has no click signal, so eventFilter catches a double click on this label to open the
    // about dialog.
    lbAbout_->installEventFilter(this);
    ml->addWidget(company, 1);
    ml->addWidget(lbAbout_);
    layout->addWidget(modulo);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), central);
    auto* ol = new QVBoxLayout(opciones);
    // One launcher button per module window, in module order; commands that live in a menu are
    // added there below.
    for (int i = 0; i < ModuloCount; ++i) {
        const Modulo m = Modulo(i);
        const ModuloInfo& info = infoModulo(m);
        // An index whose info names a different module number gets no button, and neither does a
        // module shown through a menu; its buttons_ slot stays null.
        if (info.modulo != i || info.menu) continue;
        auto* b = new QPushButton(QString::fromUtf8(info.comando), opciones);
        // A command text such as "&Pagos..." gives the object name "bbPagos".
        b->setObjectName(QStringLiteral("bb") +
                         QString::fromUtf8(info.comando).remove(QLatin1Char('&')).remove(QLatin1Char('.')));
        b->setAccessibleName(QString::fromUtf8(info.comando).remove(QLatin1Char('&')));
        // A module whose window is not registered still gets a button, but it is disabled and has
        // a tooltip, so every module appears in the list.
        if (!built(m)) {
            b->setEnabled(false);
            b->setToolTip(QStringLiteral("Este módulo aún no está disponible en esta versión."));
        }
        connect(b, &QPushButton::clicked, this, [this, m] { abreModulo(m); });
        ol->addWidget(b);
        buttons_[size_t(m)] = b;
    }
    layout->addWidget(opciones);
    setCentralWidget(central);

    // Commands registered with a menu are entries of that menu rather than launcher buttons.
    for (const ComandoModulo& c : comandosRegistrados()) {
        // Unlike launcher buttons, menu commands for modules without a registered window are left
        // out entirely.
        if (!c.menu || !built(Modulo(c.modulo))) continue;
        const QString menuName = QString::fromUtf8(c.menu);
        QMenu* menu = nullptr;
        // An existing top-level menu with the same text is reused, so several commands can share
        // one menu.
        for (QAction* a : menuBar()->actions())
            if (a->menu() && a->text() == menuName) menu = a->menu();
        if (!menu) menu = menuBar()->addMenu(menuName);
        const Modulo m = Modulo(c.modulo);
        QAction* entry = menu->addAction(QString::fromUtf8(c.comando), this, [this, m] { abreModulo(m); });
        entry->setObjectName(QStringLiteral("mi") + QString::fromUtf8(c.comando).remove(QLatin1Char('&')));
    }
    QAction* about =
        menuBar()->addAction(QStringLiteral("&Acerca de"), this, &TfmMainCompras::muestraAcercaDe);
    about->setObjectName(QStringLiteral("miAcercaDe"));
    menuBar()
        ->addAction(QStringLiteral("&Usuario"), this, &TfmMainCompras::muestraUsuario)
        ->setObjectName(QStringLiteral("miUsuario"));
    // Closing goes through closeEvent, which ends the session.
    menuBar()
        ->addAction(QStringLiteral("&Salir"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("miSalir"));

    lbVersion_ = new QLabel(this);
    lbVersion_->setObjectName(QStringLiteral("lbVersion"));
    lbVersion_->setAlignment(Qt::AlignCenter);
    lbVersion_->setFixedWidth(350);
    statusBar()->addWidget(lbVersion_);
    statusBar()->addWidget(new QLabel(this), 1);
    statusBar()->setSizeGripEnabled(false);

    QSettings profile(profilePath(), QSettings::IniFormat);
    // When the profile has no saved position, the window is placed at 100,100.
    move(profile.value(QStringLiteral("MainCompras/Left"), 100).toInt(),
         profile.value(QStringLiteral("MainCompras/Top"), 100).toInt());
    adjustSize();
    // The size is fixed to the layout's hint, with a width of at least 360. Together with the
    // removed maximize button, the launcher cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
}

TfmMainCompras::~TfmMainCompras() {
    // A QPointer is null once its window is gone, and deleting null does nothing, so only live
    // module windows are deleted.
    for (QPointer<QWidget>& w : windows_)
        delete w.data();
}

bool TfmMainCompras::iniciaSesion() {
    // The version line is set before the login, so it shows even when IniciaSesion fails.
    lbVersion_->setText(Version::lineaVersion(ctx_.programa.FechaEXE.date()));
    if (!IniciaSesion(ctx_)) return false;
    // The lock refresher starts only after a successful session start.
    locks_.start();
    return true;
}

QWidget* TfmMainCompras::creaVentana(Modulo m) { return VentanasModulo::global().crea(m, ctx_, &locks_, this); }

bool TfmMainCompras::abreModulo(Modulo m) {
    // The permission check comes first, so a refused module is neither created nor brought
    // forward.
    if (!registro_.puedeAbrir(m, ctx_.usuario, ctx_.ui)) return false;
    QPointer<QWidget>& w = windows_[size_t(m)];
    if (w) {
        if (w->isMinimized()) {
            // Payments return to the state they had; every other module comes back maximised.
            auto* base = qobject_cast<TfmBase*>(w.data());
            // Only a TfmBase has previousState. A Pagos window that is not one falls back to
            // maximising, and the minimised bit is removed so the window comes back.
            if (m == Modulo::Pagos && base)
                w->setWindowState(base->previousState() & ~Qt::WindowMinimized);
            else
                w->showMaximized();
        }
        w->show();
        w->raise();
        w->activateWindow();
        return true;
    }
    QWidget* created = creaVentana(m);
    // When the registry creates nothing, the slot in windows_ stays null and the call reports
    // false.
    if (!created) return false;
    // The window gets its own top-level frame even though it is created with this window as its
    // parent.
    created->setWindowFlag(Qt::Window);
    w = created;
    registro_.setExiste(m, true);
    // When the window is destroyed, the registry flag is reset and the QPointer becomes null, so
    // the next abreModulo creates a fresh window.
    connect(created, &QObject::destroyed, this, [this, m] { registro_.setExiste(m, false); });
    created->showMaximized();
    return true;
}

void TfmMainCompras::muestraUsuario() {
    TfmUsuarioActual dialog(ctx_, this);
    dialog.exec();
}

void TfmMainCompras::muestraAcercaDe() {
    TfmVLMAbout dialog(this);
    dialog.exec();
}

bool TfmMainCompras::eventFilter(QObject* watched, QEvent* event) {
    // Only double clicks on the about label are consumed; every other event goes to the base
    // class.
    if (watched == lbAbout_ && event->type() == QEvent::MouseButtonDblClick) {
        muestraAcercaDe();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMainCompras::closeEvent(QCloseEvent* event) {
    // ended_ makes the teardown run only on the first closeEvent, even if the window is closed
    // again.
    if (!ended_) {
        ended_ = true;
        try {
            // locks_ runs one last time before stopping. Any exception is swallowed so the session
            // still ends and the position is still saved.
            locks_.run();
        } catch (...) {
        }
        locks_.stop();
        TerminaSesion(ctx_);
        QSettings profile(profilePath(), QSettings::IniFormat);
        profile.setValue(QStringLiteral("MainCompras/Left"), pos().x());
        profile.setValue(QStringLiteral("MainCompras/Top"), pos().y());
        for (QPointer<QWidget>& w : windows_)
            if (w) w->close();
    }
    // The close is always accepted.
    event->accept();
}

} // namespace krv3
