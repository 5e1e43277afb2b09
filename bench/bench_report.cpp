// Report engine throughput: the shipped product catalog definition (one group level, group and
// report totals, page x of y) over N generated rows, laid out and written to PDF, against a bare
// QPdfWriter loop that draws the same texts at the same positions with the same fonts.
// Prints pages per second of each and engine/bare time (1.00 = no overhead over painting).
// Usage: krv3_bench_report [ROWS]   (default 10000)
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportPlaceholders.h"
#include "core/reports/ReportRenderer.h"
#include "core/app/ListaModulos.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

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
    return 0;
}
