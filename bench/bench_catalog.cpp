// Opening the product catalog over a large table: time to the first painted page of the real
// window beside a bare "SELECT ... LIMIT" of one page; the time to scroll the whole list to its
// end, page by page, beside one bare read of every row in the same order; the time to jump
// straight to the last row of a freshly loaded list; and the peak memory while scrolling.
// Usage: krv3_bench_catalog [ROWS] | krv3_bench_catalog pg CONNINFO_ENV_VAR [ROWS]
// (QT_QPA_PLATFORM=offscreen is set when no display is named)
#include "bench/BaseBench.h"
#include "bench/BenchLista.h"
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

#include <ctime>

using namespace krv3;

namespace {
// Processor time of this thread: on a busy shared machine it says more than elapsed time (on
// SQLite every step of the first page runs on this thread; on PostgreSQL the server's share
// is left out, so there elapsed time is the figure).
qint64 cpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
qint64 bareCpuNs = -1; // of the faster bare paint
// The toolkit's own floor for the same screen: a bare table view over one page of the same
// query, shown and painted once (no list frame, no navigator, no search boxes).
qint64 bareTablePaint(Database& db) {
    QElapsedTimer t;
    const qint64 cpu0 = cpuNs();
    t.start();
    QSqlQueryModel model;
    model.setQuery(db.exec(QStringLiteral("SELECT * FROM KRVProducto ORDER BY Codigo LIMIT 200")));
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 800);
    view.show();
    view.grab();
    const qint64 cpu = cpuNs() - cpu0;
    if (bareCpuNs < 0 || cpu < bareCpuNs) bareCpuNs = cpu;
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
    const QStringList args = QCoreApplication::arguments();
    const bool pg = args.value(1) == QLatin1String("pg");
    const int rows = std::max(1, args.value(pg ? 3 : 1, QStringLiteral("200000")).toInt());
    QTemporaryDir dir;
    std::unique_ptr<Database> admin;
    if (pg)
        admin = Database::open(
            ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData())));
    bench::Base base = bench::abre(pg, args.value(2), QStringLiteral("catalogo"), dir, admin.get());
    const QString schema = base.settings.schema;
    // The schema made for the run goes with it, however the run ends.
    struct Limpia {
        Database* admin;
        QString schema;
        ~Limpia() {
            if (admin && !schema.isEmpty()) admin->exec(QStringLiteral("DROP SCHEMA ") + schema + QStringLiteral(" CASCADE"));
        }
    } limpia{admin.get(), schema};
    ConnectionSettings settings = base.settings;
    std::unique_ptr<Database>& db = base.db;
    seedDemo(*db, settings.passwordKey, dir.filePath(QStringLiteral("documentos")));
    {
        Transaction t(*db);
        db->execute(QStringLiteral("DELETE FROM KRVProducto")); // the demo's own products make way
        bench::Cargador c(*db,
                          QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Moneda, "
                                         "UltimoCosto, Servicio, TipoProducto, PorcIva)"),
                          8);
        for (int i = 1; i <= rows; ++i)
            c.add({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUCTO DE PRUEBA %1").arg(i),
                   QStringLiteral("MODELO %1").arg(i % 500), QStringLiteral("PESOS"), QStringLiteral("%1.25").arg(i % 10000),
                   0, QStringLiteral("MATERIAL"), 16});
        c.flush();
        t.commit();
    }
    if (pg) db->exec(QStringLiteral("ANALYZE KRVProducto"));
    const long baseKb = peakKb();
    SilentUiPort ui;
    AppContext ctx(*db, ui, dir.path());
    CargaParametros(ctx);
    bool ok = false;
    ctx.usuario.NivelAcceso = Usuarios::nivelAccesoDe(QStringLiteral("all"), &ok);

    QElapsedTimer t;
    // Baseline: one page straight from the driver.
    qint64 cpu0 = cpuNs();
    t.start();
    {
        QSqlQuery q = db->exec(QStringLiteral("SELECT * FROM KRVProducto ORDER BY Codigo LIMIT 200"));
        int n = 0;
        while (q.next())
            n += q.value(0).isValid();
    }
    const qint64 rawNs = t.nsecsElapsed();
    const qint64 rawCpuNs = cpuNs() - cpu0;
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
    bench::calientaWidgets();

    // Measured before and after the window, the smaller counts: whichever paints first pays the
    // toolkit's one-time costs.
    const qint64 bareBeforeNs = bareTablePaint(*db);

    // The real window: built, shown and painted once.
    cpu0 = cpuNs();
    t.start();
    TfmProducto window(ctx, nullptr);
    const qint64 constructNs = t.nsecsElapsed();
    window.resize(1280, 900);
    window.show();
    window.grab();
    const qint64 windowNs = t.nsecsElapsed();
    const qint64 windowCpuNs = cpuNs() - cpu0;
    const long openKb = peakKb();
    const qint64 bareNs = std::min(bareBeforeNs, bareTablePaint(*db));

    // The list's own share of the first page, on a grid of its own: count, first page, column
    // sizing and painting it (the rest of the window's time is building and painting its widgets).
    qint64 gridNs = 0, gridCpuNs = 0;
    {
        ListGrid own(ctx, Navigator::Movement);
        own.setDefinicion(ListaProductos::catalogo());
        own.resize(1280, 800);
        cpu0 = cpuNs();
        t.start();
        own.reload();
        own.show();
        own.grab();
        gridNs = t.nsecsElapsed();
        gridCpuNs = cpuNs() - cpu0;
    }

    // KRV3_BENCH_FIRST_PAGE_ONLY: the first page's figures only, for profiling them.
    if (qEnvironmentVariableIsSet("KRV3_BENCH_FIRST_PAGE_ONLY")) {
        std::printf("elapsed:   window %.1f ms bare %.1f ms grid %.1f ms raw %.2f ms\n", windowNs / 1e6,
                    bareNs / 1e6, gridNs / 1e6, rawNs / 1e6);
        std::printf("processor: window %.1f ms bare %.1f ms grid %.1f ms raw %.2f ms\n", windowCpuNs / 1e6,
                    bareCpuNs / 1e6, gridCpuNs / 1e6, rawCpuNs / 1e6);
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
    out << QStringLiteral("catalog on %3 rows=%1 (listed %2)\n").arg(rows).arg(total).arg(pg ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    out << QStringLiteral("  first page: window %1 ms   raw LIMIT %2 ms   window/raw %3\n")
               .arg(windowNs / 1e6, 0, 'f', 1)
               .arg(rawNs / 1e6, 0, 'f', 2)
               .arg(double(windowNs) / double(std::max<qint64>(rawNs, 1)), 0, 'f', 1);
    out << QStringLiteral("  bare table view over the same page, painted: %1 ms   window/bare %2   bare/raw %3\n")
               .arg(bareNs / 1e6, 0, 'f', 1)
               .arg(double(windowNs) / double(std::max<qint64>(bareNs, 1)), 0, 'f', 1)
               .arg(double(bareNs) / double(std::max<qint64>(rawNs, 1)), 0, 'f', 1);
    out << QStringLiteral("  (of which building the window %1 ms)\n").arg(constructNs / 1e6, 0, 'f', 1);
    out << QStringLiteral("  processor time: window %1 ms   bare %2 ms   grid %3 ms   raw %4 ms   "
                          "window/bare %5\n")
               .arg(windowCpuNs / 1e6, 0, 'f', 1)
               .arg(bareCpuNs / 1e6, 0, 'f', 1)
               .arg(gridCpuNs / 1e6, 0, 'f', 1)
               .arg(rawCpuNs / 1e6, 0, 'f', 2)
               .arg(double(windowCpuNs) / double(std::max<qint64>(bareCpuNs, 1)), 0, 'f', 1);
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
