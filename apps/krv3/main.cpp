#include "ui/common/ConnectionWindow.h"
#include "ui/common/MessageBoxUiPort.h"

#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/ConectaBD.h"

#include <QApplication>
#include <QDir>

using namespace krv3;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("krv3"));
    QApplication::setApplicationDisplayName(QStringLiteral("KRV3 Compras"));

    QString configPath;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args.at(i) == QLatin1String("--config")) configPath = args.at(i + 1);

    ConnectionSettings settings = ConnectionSettings::locate(configPath, QApplication::applicationDirPath());
    settings.applyCommandLine(args);
    QDir().mkpath(settings.dataFolder);

    MessageBoxUiPort ui;
    std::unique_ptr<Database> db = ConectaBD(settings, ui);
    if (!db) return 1;

    AppContext ctx(*db, ui, settings.dataFolder);
    ctx.programa = Programa::deEjecutable(QApplication::applicationFilePath());
    CargaParametros(ctx);

    ConnectionWindow window(ctx);
    window.show();
    return app.exec();
}
