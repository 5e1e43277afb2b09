// Report engine throughput: the shipped product catalog definition (one group level, group and
// report totals, page x of y) over N generated rows, laid out and written to PDF, against a bare
// QPdfWriter loop that draws the same texts at the same positions with the same fonts.
// Prints pages per second of each and engine/bare time (1.00 = no overhead over painting).
//
// Then, over an SQLite catalog of EXPORT_ROWS products (default 200000): the product list
// exported to CSV against the sqlite3 shell writing the same SELECT as CSV (export/sqlite3 time,
// when the shell is installed), and the product catalog report of those rows from its module's
// provider to PDF; each with the peak memory (VmHWM, reset before each step) it took.
// Usage: krv3_bench_report [ROWS [EXPORT_ROWS]]   (default 10000 200000)
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportPlaceholders.h"
#include "core/reports/ReportRenderer.h"
#include "core/app/ListaModulos.h"
#include "core/catalogs/ProductoLista.h"
#include "core/data/GridExport.h"
#include "core/data/QueryTableModel.h"
#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"
#include "core/data/SchemaInstaller.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

using namespace krv3;

namespace {

std::shared_ptr<ReportTable> rows(int n) {
    static const char* tipos[] = {"EQUIPO", "HERRAMIENTA", "MATERIAL", "SERVICIO", "OBRA NEGRA", "ACABADOS"};
    auto t = std::make_shared<ReportTable>(
        QStringList{"Codigo", "Nombre", "Unidad", "Modelo", "Moneda", "UltimoCosto", "TipoProducto"});
    t->reserve(n);
    for (int i = 1; i <= n; ++i)
        t->addRow({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                   QStringLiteral("PRODUCTO DE PRUEBA %1").arg(i), QStringLiteral("PZA"),
                   QStringLiteral("MODELO %1").arg(i % 97), QStringLiteral("PESOS"),
                   QStringLiteral("%1.%2").arg(i % 5000).arg(i % 100, 2, 10, QLatin1Char('0')),
                   QString::fromLatin1(tipos[(i / 7) % 6])});
    return t;
}

// The same texts, fonts and rectangles, painted without the engine.
void barePdf(const ReportDocument& doc, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const double k = 600 / 25.4;
    ReportFont current;
    bool first = true;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0) writer.newPage();
        for (const ReportDrawItem& item : doc.pages[size_t(p)].items) {
            if (item.kind != ReportDrawItem::Kind::Text || item.text.isEmpty()) continue;
            if (first || !(item.font == current)) { // a font only when it changes, as a hand loop would
                QFont font(item.font.family);
                font.setPointSizeF(item.font.size);
                font.setBold(item.font.bold);
                font.setItalic(item.font.italic);
                painter.setFont(font);
                current = item.font;
                first = false;
            }
            const Qt::Alignment h = item.align == ReportAlign::Right    ? Qt::AlignRight
                                    : item.align == ReportAlign::Center ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft;
            painter.drawText(
                QRectF(item.rect.x() * k, item.rect.y() * k, item.rect.width() * k, item.rect.height() * k),
                int(h | Qt::AlignVCenter), item.text);
        }
    }
}

// Peak resident memory since the last reset, in MiB.
double peakMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong() / 1024.0;
    return -1;
}

// Starts a new peak from the current resident size (Linux: "5" resets VmHWM).
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double currentMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong() / 1024.0;
    return -1;
}

// The product list exported as a list window does it, and the catalog report to PDF, over an
// SQLite database of n products.
int exportBench(int n, const QString& folder) {
    ConnectionSettings settings = ConnectionSettings::defaults();
    settings.dataFolder = folder;
    settings.database = QDir(folder).filePath(QStringLiteral("export.sqlite"));
    {
        QFile f(settings.database);
        f.open(QIODevice::WriteOnly);
    }
    auto db = Database::open(settings);
    SchemaInstaller::upgrade(*db);
    {
        static const char* tipos[] = {"EQUIPO", "HERRAMIENTA", "MATERIAL", "SERVICIO", "OBRA NEGRA", "ACABADOS"};
        Transaction t(*db);
        for (int i = 1; i <= n; ++i)
            db->execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Unidad, Modelo, Moneda, "
                                       "UltimoCosto, Servicio, TipoProducto, PorcIva, FechaAlta) "
                                       "VALUES (?, ?, 'PZA', ?, 'PESOS', ?, 0, ?, 16, ?)"),
                        {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("PRODUCTO DE PRUEBA \"%1\", CON COMA").arg(i),
                         QStringLiteral("MODELO %1").arg(i % 500), QStringLiteral("%1.25").arg(i % 10000),
                         QString::fromLatin1(tipos[(i / 7) % 6]), QDate(2020, 1, 1).addDays(i % 2000)});
        t.commit();
    }
    SilentUiPort ui;

    ListQuery q = ListaProductos::catalogo().consulta(db->dialect());
    ListaProductos::construye(q, FiltroProducto{});
    const QString csv = QDir(folder).filePath(QStringLiteral("productos.csv"));
    // The list as its window holds it: counted, its columns known, no page read yet.
    QueryTableModel model(*db);
    model.setQuery(q.sql(), q.binds(), q.sqlSinOrden());
    // Best of three, alternating with the shell, so a busy machine weighs on both alike; the peak
    // is the largest of the three.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const bool withShell = !shell.isEmpty() && q.binds().isEmpty();
    qint64 exportNs = -1, shellNs = -1;
    double exportPeak = 0;
    const double before = currentMiB();
    ExportResult r;
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        resetPeak();
        t.start();
        r = exportModel(model, ExportFormat::Csv, csv, ui, QStringLiteral("Productos"));
        const qint64 e = t.nsecsElapsed();
        exportPeak = std::max(exportPeak, peakMiB());
        if (!r.ok) {
            std::printf("export failed: %s\n", qPrintable(r.error));
            return 1;
        }
        if (exportNs < 0 || e < exportNs) exportNs = e;
        if (!withShell) continue;
        QProcess p;
        p.setStandardOutputFile(QDir(folder).filePath(QStringLiteral("sqlite3.csv")));
        t.start();
        p.start(shell, {QStringLiteral("-csv"), QStringLiteral("-header"), settings.database, q.sql()});
        p.waitForFinished(-1);
        const qint64 s = t.nsecsElapsed();
        if (p.exitCode() == 0 && (shellNs < 0 || s < shellNs)) shellNs = s;
    }
    std::printf("list export  rows %d (%d columns): csv %.0f ms, peak %.1f MiB (%.1f MiB before)", r.rows,
                model.columnCount(), exportNs / 1e6, exportPeak, before);
    if (shellNs > 0)
        std::printf("; sqlite3 -csv %.0f ms; export/sqlite3 %.2f\n", shellNs / 1e6, double(exportNs) / double(shellNs));
    else
        std::printf("; sqlite3 shell not installed, no ratio\n");

    // The catalog report of the same rows from its module's provider, straight to PDF.
    ReportDefinition def;
    if (!cargaReporte(QDir(folder).filePath(QStringLiteral("PRODCAT.QR2")),
                      {QStringLiteral("BENCH"), QStringLiteral("CONSTRUCTORA DEMO DEL NORTE"), {}, {}}, &def)
             .ok)
        return 1;
    const ReportProvider* provider = ReportProviders::busca(ReporteModulo::SistemaProductos, ReporteModulo::Productos);
    if (!provider) return 1;
    resetPeak();
    const double pdfBefore = currentMiB();
    t.start();
    int pages = 0;
    {
        const ReportSources sources = provider->sources({*db, QString(), columnasDeReporte(def)});
        const double read = peakMiB();
        const ReportPdfResult r = exportReportPdfStreamed(
            def, sources, {}, QDir(folder).filePath(QStringLiteral("catalogo.pdf")), QStringLiteral("BENCH"));
        if (!r.ok) return 1;
        pages = r.pages;
        std::printf("  (the sources read: peak %.1f MiB)\n", read);
    }
    std::printf("report pdf from the database  rows %d pages %d: %.0f ms, peak %.1f MiB (%.1f MiB before)\n", n,
                pages, t.nsecsElapsed() / 1e6, peakMiB(), pdfBefore);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    krv3::registraModulos();
    const int n = QGuiApplication::arguments().value(1).toInt() > 0
                      ? QGuiApplication::arguments().value(1).toInt()
                      : 10000;
    QTemporaryDir dir;
    instalaReportesIncluidos(dir.path());
    ReportDefinition def;
    if (!cargaReporte(dir.filePath(QStringLiteral("PRODCAT.QR2")),
                      {QStringLiteral("BENCH"), QStringLiteral("CONSTRUCTORA DEMO DEL NORTE"), {}, {}}, &def)
             .ok)
        return 1;
    ReportSources sources;
    sources.add(QStringLiteral("quProdG"), rows(n));

    // Best of three, alternating, so neither side pays alone for loading fonts and glyph caches.
    qint64 layoutNs = 0, engineNs = 0, bareNs = 0;
    ReportDocument doc;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        doc = layoutReport(def, sources);
        const qint64 l = t.nsecsElapsed();
        if (!exportReportPdf(doc, dir.filePath(QStringLiteral("engine.pdf")),
                             QStringLiteral("PRUEBA VALMERA"))
                 .ok)
            return 1;
        const qint64 e = t.nsecsElapsed();
        t.restart();
        barePdf(doc, dir.filePath(QStringLiteral("bare.pdf")));
        const qint64 b = t.nsecsElapsed();
        if (round == 0 || e < engineNs) engineNs = e, layoutNs = l;
        if (round == 0 || b < bareNs) bareNs = b;
    }

    const double pages = doc.pageCount();
    std::printf(
        "report pdf  rows %d pages %d: engine %.1f pages/s (layout %.0f ms, total %.0f ms), bare QPdfWriter "
        "%.1f pages/s (%.0f ms), engine/bare %.2f\n",
        n, doc.pageCount(), pages * 1e9 / double(engineNs), layoutNs / 1e6, engineNs / 1e6,
        pages * 1e9 / double(bareNs), bareNs / 1e6, double(engineNs) / double(bareNs));
    std::fflush(stdout);
    doc = ReportDocument();
    sources = ReportSources();
    malloc_trim(0); // what the rows above took goes back before the next peaks are measured
    const int exportRows = QGuiApplication::arguments().value(2).toInt() > 0
                               ? QGuiApplication::arguments().value(2).toInt()
                               : 200000;
    return exportBench(exportRows, dir.path());
}
