/*
 * Starts the desktop program. It sets up the toolkit and refuses to run a second copy. It then
 * finds the connection settings, from a --config path when one is given, installs the bundled
 * reports into the data folder, and connects to the database behind a splash screen. The main
 * window is built before the login dialog but shown only after the login is accepted and the
 * session starts. Before that point the process exits with 1 on a second copy or a failed
 * connection, and with 0 on a cancelled login or session.
 */
#include "core/data/AppContext.h"
#include "core/data/ConectaBD.h"
#include "core/reports/ReportCatalog.h"
#include "core/session/InstanciaUnica.h"
#include "core/session/LoginSettings.h"
#include "core/session/Sesion.h"
#include "ui/common/DialogoArchivo.h"
#include "ui/common/Idioma.h"
#include "ui/common/MessageBoxUiPort.h"
#include "ui/app/TfmMainCompras.h"
#include "ui/session/TfmPassword.h"
#include "ui/session/TfmVLMInicio.h"
#include "ui/app/ListaVentanas.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

using namespace krv3;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    krv3::registraVentanas();
    QApplication::setApplicationName(QStringLiteral("krv3"));
    QApplication::setApplicationDisplayName(Version::titulo());
    // No file dialog may open the database's files (that would release its locks).
    protegeDialogosDeArchivo();
    // Qt's own buttons, calendars and menus speak Spanish, as the program does.
    IdiomaEspanol idioma;

    // One copy per user: a second start says so and ends before creating any window.
    InstanciaUnica instancia;
    if (!instancia.adquiere()) {
        QMessageBox::warning(nullptr, Version::titulo(),
                             QStringLiteral("Ya Existe un Ejecutable Abierto..."));
        return 1;
    }

    QString configPath;
    const QStringList args = QApplication::arguments();
    // The loop stops one short of the end, so a trailing --config with no path is ignored; when it
    // is given twice, the later path wins.
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args.at(i) == QLatin1String("--config")) configPath = args.at(i + 1);
    ConnectionSettings settings = ConnectionSettings::locate(configPath, QApplication::applicationDirPath());
    settings.applyCommandLine(args);
    QDir().mkpath(settings.dataFolder);
    instalaReportesIncluidos(settings.dataFolder);

    auto splash = std::make_unique<TfmVLMInicio>();
    splash->show();
    // Lets the splash paint before the connection blocks the event loop.
    QApplication::processEvents();

    MessageBoxUiPort ui;
    std::unique_ptr<Database> db = ConectaBD(settings, ui);
    if (!db) return 1;
    AppContext ctx(*db, ui, settings.dataFolder);
    ctx.programa.FechaEXE = QDateTime(Version::fechaExe(), QTime(0, 0));

    TfmMainCompras main(ctx);
    splash->listo();
    // The splash closes once the main window is built, before the login dialog appears.
    splash.reset();

    const LoginSettings loginSettings = LoginSettings::fromIni(settings.sourceFile, settings.passwordKey);
    TfmPassword login(ctx, loginSettings);
    if (login.exec() != QDialog::Accepted) return 0;
    if (!main.iniciaSesion()) return 0;
    RegistraAvisosSeguridad(ctx, loginSettings);
    main.show();
    return app.exec();
}
