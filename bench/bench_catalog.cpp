// Opening the product catalog over a large table: time to the first painted page of the real
// window beside a bare "SELECT ... LIMIT" of one page; the time to scroll the whole list to its
// end, page by page, beside one bare read of every row in the same order; the time to jump
// straight to the last row of a freshly loaded list; and the peak memory while scrolling.
// Usage: krv3_bench_catalog [ROWS]   (QT_QPA_PLATFORM=offscreen is set when no display is named)
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/app/DemoSeed.h"
#include "core/catalogs/ProductoLista.h"
#include "core/data/SchemaInstaller.h"
#include "core/session/Usuarios.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/common/ListGrid.h"
#include "ui/app/ListaVentanas.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QFile>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

using namespace krv3;

namespace {
// The toolkit's own floor for the same screen: a bare table view over one page of the same
// query, shown and painted once (no list frame, no navigator, no search boxes).
qint64 bareTablePaint(Database& db) {
    QElapsedTimer t;
    t.start();
    QSqlQueryModel model;
    model.setQuery(db.exec(QStringLiteral("SELECT * FROM KRVProducto ORDER BY Codigo LIMIT 200")));
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 800);
    view.show();
    view.grab();
    return t.nsecsElapsed();
}
long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    krv3::registraVentanas();
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200000;
    QTemporaryDir dir;
    ConnectionSettings settings = ConnectionSettings::defaults();
    settings.dataFolder = dir.path();
    settings.database = dir.filePath(QStringLiteral("catalog.sqlite"));
    {
        QFile f(settings.database);
        f.open(QIODevice::WriteOnly);
    }
    auto db = Database::open(settings);
    SchemaInstaller::upgrade(*db);
    seedDemo(*db, settings.passwordKey, dir.filePath(QStringLiteral("documentos")));
    {
        Transaction t(*db);
        db->execute(QStringLiteral("DELETE FROM KRVProducto")); // the demo's own products make way
        for (int i = 1; i <= rows; ++i)
            db->execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Moneda, "
                                       "UltimoCosto, Servicio, TipoProducto, PorcIva) "
                                       "VALUES (?, ?, ?, 'PESOS', ?, 0, 'MATERIAL', 16)"),
                        {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("PRODUCTO DE PRUEBA %1").arg(i),
                         QStringLiteral("MODELO %1").arg(i % 500), QStringLiteral("%1.25").arg(i % 10000)});
        t.commit();
    }
    const long baseKb = peakKb();
    SilentUiPort ui;
    AppContext ctx(*db, ui, dir.path());
    CargaParametros(ctx);
    bool ok = false;
    ctx.usuario.NivelAcceso = Usuarios::nivelAccesoDe(QStringLiteral("all"), &ok);

    QElapsedTimer t;
    // Baseline: one page straight from the driver.
    t.start();
    {
        QSqlQuery q = db->exec(QStringLiteral("SELECT * FROM KRVProducto ORDER BY Codigo LIMIT 200"));
        int n = 0;
        while (q.next())
            n += q.value(0).isValid();
    }
    const qint64 rawNs = t.nsecsElapsed();
    // Baseline of the scroll: every row and every value straight from the driver, in one read.
    t.start();
    {
        QSqlQuery q = db->exec(QStringLiteral("SELECT * FROM KRVProducto ORDER BY Codigo"));
        const int columns = q.record().count();
        int n = 0;
        while (q.next())
            for (int c = 0; c < columns; ++c)
                n += q.value(c).isValid();
    }
    const qint64 rawAllNs = t.nsecsElapsed();

    // The catalog opens from the main window, so the toolkit's fonts and style are loaded by the
    // time it does: a window of the same kinds of widgets is painted first, outside the timing.
    {
        QWidget warm;
        auto* layout = new QVBoxLayout(&warm);
        layout->addWidget(new QLineEdit(&warm));
        layout->addWidget(new QComboBox(&warm));
        layout->addWidget(new QTableView(&warm));
        warm.show();
        warm.grab();
    }

    // Measured before and after the window, the smaller counts: whichever paints first pays the
    // toolkit's one-time costs.
    const qint64 bareBeforeNs = bareTablePaint(*db);

    // The real window: built, shown and painted once.
    t.start();
    TfmProducto window(ctx, nullptr);
    const qint64 constructNs = t.nsecsElapsed();
    window.resize(1280, 900);
    window.show();
    window.grab();
    const qint64 windowNs = t.nsecsElapsed();
    const long openKb = peakKb();
    const qint64 bareNs = std::min(bareBeforeNs, bareTablePaint(*db));

    // The list's own share of the first page, on a grid of its own: count, first page, column
    // sizing and painting it (the rest of the window's time is building and painting its widgets).
    qint64 gridNs = 0;
    {
        ListGrid own(ctx, Navigator::Movement);
        own.setDefinicion(ListaProductos::catalogo());
        own.resize(1280, 800);
        t.start();
        own.reload();
        own.show();
        own.grab();
        gridNs = t.nsecsElapsed();
    }

    // KRV3_BENCH_FIRST_PAGE_ONLY: the first page's figures only, for profiling them.
    if (qEnvironmentVariableIsSet("KRV3_BENCH_FIRST_PAGE_ONLY")) {
        std::printf("window %.1f ms grid %.1f ms raw %.2f ms\n", windowNs / 1e6, gridNs / 1e6, rawNs / 1e6);
        return 0;
    }
    // Scroll the whole list to its end, page by page as a person paging down would.
    ListGrid* grid = window.grid();
    const int total = grid->rowCount();
    t.start();
    QueryTableModel* model = grid->model();
    for (int r = 0; r < total; r += 40) {
        // What painting one screen of rows asks of the model.
        for (int k = r; k < std::min(total, r + 40); ++k)
            for (int c = 0; c < model->columnCount(); ++c)
                model->data(model->index(k, c));
    }
    grid->setCurrentRow(total - 1);
    window.grab();
    const qint64 scrollNs = t.nsecsElapsed();
    const int scrollPages = grid->model()->pagesFetched();
    const int scrollCached = grid->model()->cachedPages();

    // Ctrl+End on a list just loaded: straight to the last row.
    grid->reload();
    const int pagesBeforeJump = grid->model()->pagesFetched();
    t.start();
    grid->setCurrentRow(total - 1);
    window.grab();
    const qint64 jumpNs = t.nsecsElapsed();
    const int jumpPages = grid->model()->pagesFetched() - pagesBeforeJump;

    QTextStream out(stdout);
    out << QStringLiteral("catalog rows=%1 (listed %2)\n").arg(rows).arg(total);
    out << QStringLiteral("  first page: window %1 ms   raw LIMIT %2 ms   window/raw %3\n")
               .arg(windowNs / 1e6, 0, 'f', 1)
               .arg(rawNs / 1e6, 0, 'f', 2)
               .arg(double(windowNs) / double(std::max<qint64>(rawNs, 1)), 0, 'f', 1);
    out << QStringLiteral("  bare table view over the same page, painted: %1 ms   window/bare %2   bare/raw %3\n")
               .arg(bareNs / 1e6, 0, 'f', 1)
               .arg(double(windowNs) / double(std::max<qint64>(bareNs, 1)), 0, 'f', 1)
               .arg(double(bareNs) / double(std::max<qint64>(rawNs, 1)), 0, 'f', 1);
    out << QStringLiteral("  (of which building the window %1 ms)\n").arg(constructNs / 1e6, 0, 'f', 1);
    out << QStringLiteral("  first page of the list alone: grid %1 ms   grid/raw %2\n")
               .arg(gridNs / 1e6, 0, 'f', 1)
               .arg(double(gridNs) / double(std::max<qint64>(rawNs, 1)), 0, 'f', 1);
    out << QStringLiteral("  scroll to end: %1 ms; pages fetched %2, pages kept %3\n")
               .arg(scrollNs / 1e6, 0, 'f', 0)
               .arg(scrollPages)
               .arg(scrollCached);
    out << QStringLiteral("  raw read of all rows %1 ms   scroll/raw %2\n")
               .arg(rawAllNs / 1e6, 0, 'f', 0)
               .arg(double(scrollNs) / double(std::max<qint64>(rawAllNs, 1)), 0, 'f', 2);
    out << QStringLiteral("  jump to the last row of a fresh list: %1 ms, pages fetched %2\n")
               .arg(jumpNs / 1e6, 0, 'f', 1)
               .arg(jumpPages);
    out << QStringLiteral(
               "  peak memory: after loading data %1 MB, window open %2 MB, after scrolling %3 MB\n")
               .arg(baseKb / 1024.0, 0, 'f', 1)
               .arg(openKb / 1024.0, 0, 'f', 1)
               .arg(peakKb() / 1024.0, 0, 'f', 1);
    return 0;
}
