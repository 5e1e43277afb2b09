// Stretching text in the report engine: a 10,000-row report (code, name, a description of two to
// eight lines at its width, amount) laid out and written to PDF with the description wrapping and
// growing its band, against
// - the same report with the description on one line (fewer pages: the PDF writer's share differs);
// - the same lines printed without the wrapping: the description split beforehand into the lines
//   the engine wraps it to, one field per line, the unused ones giving their room back, so both
//   print the same glyphs on the same pages and only the wrapping itself is compared.
// Prints the times (best of the runs), the pages of each and the ratios (goal: at most 1.30).
// Usage: krv3_bench_report_wrap [ROWS [RUNS]]   (default 10000 3)
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportRenderer.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace krv3;

namespace {

std::shared_ptr<ReportTable> rows(int n) {
    static const char* words[] = {"cemento", "gris", "tipo", "portland", "bulto", "de", "cincuenta", "kilos",
                                  "entrega", "en", "obra", "con", "maniobra", "incluida", "y", "descarga"};
    auto t = std::make_shared<ReportTable>(
        QStringList{QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Descripcion"),
                    QStringLiteral("Importe")});
    t->reserve(n);
    for (int i = 1; i <= n; ++i) {
        QStringList d;
        const int length = 14 + (i * 7) % 22; // two to four lines at 60 mm
        for (int w = 0; w < length; ++w)
            d << QString::fromLatin1(words[(i + w * 3) % 16]);
        t->addRow({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUCTO %1").arg(i),
                   d.join(QLatin1Char(' ')), QStringLiteral("%1.%2").arg(i % 9000).arg(i % 100, 2, 10, QLatin1Char('0'))});
    }
    return t;
}

ReportDefinition definition(bool wrap) {
    const auto element = [](ReportElementKind kind, double x, double w) {
        ReportElement e;
        e.kind = kind;
        e.x = x;
        e.width = w;
        e.height = 5;
        return e;
    };
    ReportDefinition r;
    r.title = QStringLiteral("Descripciones");
    ReportElement titulo = element(ReportElementKind::Label, 0, 150);
    titulo.text = QStringLiteral("CATALOGO CON DESCRIPCIONES");
    ReportElement codigo = element(ReportElementKind::Field, 0, 18);
    codigo.column = QStringLiteral("Codigo");
    ReportElement nombre = element(ReportElementKind::Field, 20, 40);
    nombre.column = QStringLiteral("Nombre");
    ReportElement descripcion = element(ReportElementKind::Field, 62, 60);
    descripcion.column = QStringLiteral("Descripcion");
    descripcion.canGrow = wrap;
    ReportElement importe = element(ReportElementKind::Field, 125, 30);
    importe.column = QStringLiteral("Importe");
    importe.mask = QStringLiteral("#,##0.00");
    importe.align = ReportAlign::Right;
    ReportElement pagina = element(ReportElementKind::Expression, 100, 60);
    pagina.text = QStringLiteral("Página {page} de {pages}");
    ReportElement total = element(ReportElementKind::Expression, 0, 150);
    total.text = QStringLiteral("Total {sum:Importe}");
    total.mask = QStringLiteral("#,##0.00");
    r.bands = {ReportBand{ReportBandKind::PageHeader, 0, 8, {titulo}, {}},
               ReportBand{ReportBandKind::Detail, 0, 5.5, {codigo, nombre, descripcion, importe}, {}},
               ReportBand{ReportBandKind::Summary, 0, 6, {total}, {}},
               ReportBand{ReportBandKind::PageFooter, 0, 7, {pagina}, {}}};
    return r;
}

constexpr int MaxLineas = 8;

// The description of every row as the wrapping report prints it, line by line: read from that
// report's own layout, so the split is exactly the engine's.
std::shared_ptr<ReportTable> lineasPartidas(const ReportSources& sources, const ReportSource& t, double* lineHeight) {
    const ReportDefinition def = definition(true);
    const double margen = def.page.marginLeft;
    const QRegularExpression codigo(QStringLiteral("^\\d{6}$"));
    std::vector<QStringList> lineas;
    int pages = 0;
    layoutReportPages(def, sources, {}, [&](const ReportPage& page, int) {
        for (const ReportDrawItem& i : page.items) {
            if (i.kind != ReportDrawItem::Kind::Text) continue;
            if (qAbs(i.rect.left() - margen) < 0.01 && codigo.match(i.text).hasMatch())
                lineas.emplace_back();
            else if (qAbs(i.rect.left() - (margen + 62)) < 0.01 && !lineas.empty()) {
                lineas.back() << i.text;
                *lineHeight = i.rect.height();
            }
        }
        return true;
    }, &pages);
    QStringList columnas = {QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Importe")};
    for (int l = 1; l <= MaxLineas; ++l)
        columnas << QStringLiteral("Linea%1").arg(l);
    auto out = std::make_shared<ReportTable>(columnas);
    if (int(lineas.size()) != t.rowCount()) {
        std::printf("split %zu rows of %d\n", lineas.size(), t.rowCount());
        std::exit(1);
    }
    for (int r = 0; r < t.rowCount(); ++r) {
        if (lineas[size_t(r)].size() > MaxLineas) {
            std::printf("row %d wraps to %lld lines\n", r, qlonglong(lineas[size_t(r)].size()));
            std::exit(1);
        }
        std::vector<QVariant> v = {t.value(r, 0), t.value(r, 1), t.value(r, 3)};
        for (int l = 0; l < MaxLineas; ++l)
            v.push_back(lineas[size_t(r)].value(l));
        out->addRow(std::move(v));
    }
    return out;
}

// The wrapping report's band, with the description as lines split beforehand: one field per line,
// an empty one giving its room back.
ReportDefinition definicionPartida(double lineHeight) {
    ReportDefinition r = definition(false);
    for (ReportBand& b : r.bands) {
        if (b.kind != ReportBandKind::Detail) continue;
        std::vector<ReportElement> es;
        for (const ReportElement& e : b.elements) {
            if (e.column != QLatin1String("Descripcion")) {
                es.push_back(e);
                continue;
            }
            for (int l = 0; l < MaxLineas; ++l) {
                ReportElement linea = e;
                linea.name = QStringLiteral("Linea%1").arg(l + 1);
                linea.column = linea.name;
                linea.y = l * lineHeight;
                linea.height = lineHeight;
                linea.canShrink = true;
                es.push_back(linea);
            }
        }
        b.elements = es;
        b.height = 0.5 + MaxLineas * lineHeight;
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    ReportSources sources;
    sources.add(QStringLiteral("t"), rows(n));
    QTemporaryDir dir;
    // Processor time as well as elapsed: on a shared machine the first says more.
    qint64 plainCpu = -1, wrapCpu = -1;
    const auto once = [&](bool wrap, int* pages) {
        const ReportDefinition def = definition(wrap);
        QElapsedTimer t;
        const std::clock_t cpu = std::clock();
        t.start();
        const ReportPdfResult r = exportReportPdfStreamed(
            def, sources, {}, dir.filePath(wrap ? QStringLiteral("wrap.pdf") : QStringLiteral("plain.pdf")));
        const qint64 ns = t.nsecsElapsed();
        const qint64 cpuNs = qint64(double(std::clock() - cpu) * 1e9 / CLOCKS_PER_SEC);
        qint64& bestCpu = wrap ? wrapCpu : plainCpu;
        if (bestCpu < 0 || cpuNs < bestCpu) bestCpu = cpuNs;
        if (!r.ok) {
            std::printf("pdf failed: %s\n", qPrintable(r.error));
            std::exit(1);
        }
        *pages = r.pages;
        return ns;
    };
    double lineHeight = 0;
    ReportSources partidas;
    partidas.add(QStringLiteral("t"), lineasPartidas(sources, *sources.find(QStringLiteral("t")), &lineHeight));
    const ReportDefinition defPartida = definicionPartida(lineHeight);
    qint64 splitCpu = -1;
    const auto partida = [&](int* pages) {
        QElapsedTimer t;
        const std::clock_t cpu = std::clock();
        t.start();
        const ReportPdfResult r = exportReportPdfStreamed(defPartida, partidas, {}, dir.filePath(QStringLiteral("split.pdf")));
        const qint64 ns = t.nsecsElapsed();
        const qint64 cpuNs = qint64(double(std::clock() - cpu) * 1e9 / CLOCKS_PER_SEC);
        if (splitCpu < 0 || cpuNs < splitCpu) splitCpu = cpuNs;
        if (!r.ok) {
            std::printf("pdf failed: %s\n", qPrintable(r.error));
            std::exit(1);
        }
        *pages = r.pages;
        return ns;
    };
    int plainPages = 0, wrapPages = 0, splitPages = 0;
    qint64 plain = -1, wrapped = -1, split = -1;
    // Alternating keeps a busy machine from weighing on one side only.
    for (int i = 0; i < runs; ++i) {
        const qint64 p = once(false, &plainPages);
        const qint64 w = once(true, &wrapPages);
        const qint64 sp = partida(&splitPages);
        if (split < 0 || sp < split) split = sp;
        if (plain < 0 || p < plain) plain = p;
        if (wrapped < 0 || w < wrapped) wrapped = w;
    }
    // The layout alone (no painting), to tell measuring and placing apart from writing the PDF.
    const auto layoutOnly = [&](bool wrap) {
        const ReportDefinition def = definition(wrap);
        QElapsedTimer t;
        t.start();
        int pages = 0;
        layoutReportPages(def, sources, {}, [](const ReportPage&, int) { return true; }, &pages);
        return t.nsecsElapsed();
    };
    const qint64 plainLayout = layoutOnly(false), wrapLayout = layoutOnly(true);
    std::printf("rows %d, best of %d\n", n, runs);
    std::printf("layout only: one line %.0f ms, wrapping %.0f ms\n", plainLayout / 1e6, wrapLayout / 1e6);
    std::printf("one line   : %8.0f ms, %d pages\n", plain / 1e6, plainPages);
    std::printf("wrapping   : %8.0f ms, %d pages\n", wrapped / 1e6, wrapPages);
    std::printf("same lines split beforehand: %8.0f ms, %d pages\n", split / 1e6, splitPages);
    std::printf("wrapping/split beforehand: %.2f elapsed, %.2f processor (%.0f / %.0f ms) (goal <= 1.30)\n",
                double(wrapped) / double(split), double(wrapCpu) / double(splitCpu), wrapCpu / 1e6, splitCpu / 1e6);
    std::printf("wrapping/one line: %.2f elapsed, %.2f processor (%.0f / %.0f ms) (goal <= 1.30)\n",
                double(wrapped) / double(plain), double(wrapCpu) / double(plainCpu), wrapCpu / 1e6, plainCpu / 1e6);
    return 0;
}
