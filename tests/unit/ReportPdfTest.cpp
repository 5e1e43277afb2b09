/*
 * Checks the PDF export and page painting by laying out a grouped catalogue report. The tests read
 * the PDF back with the external `pdftotext` and `pdfinfo` tools, so both must be installed. One
 * test paints a page on a QImage and checks pixels to confirm the millimetre-to-pixel scaling. The
 * streamed tests compare pages handed one at a time by `layoutReportPages` with a whole-document
 * layout, and compare the text of a streamed PDF with one written from the whole document.
 */
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportPlaceholders.h"
#include "core/reports/ReportRenderer.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// Waits up to 30 s. On timeout or a non-zero exit it records a non-fatal failure with the tool's
// stderr and returns an empty string, so later comparisons fail instead of aborting.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// `r.source` is unset, so the report reads its single source. The EMPRESA and USUARIO labels are
// placeholders filled later by `aplicaMarcadores`. The group footer sums Costo for each Tipo, and
// the page footer carries the page counter.
ReportDefinition catalogo() {
    ReportDefinition r;
    r.title = QStringLiteral("Catálogo");
    r.groups = {{QStringLiteral("Tipo")}};
    ReportElement empresa;
    empresa.text = QStringLiteral("EMPRESA");
    empresa.width = 150;
    ReportElement usuario = empresa;
    usuario.text = QStringLiteral("USUARIO");
    usuario.y = 6;
    ReportElement tipo;
    tipo.kind = ReportElementKind::Field;
    tipo.column = QStringLiteral("Tipo");
    ReportElement nombre = tipo;
    nombre.column = QStringLiteral("Nombre");
    nombre.width = 80;
    ReportElement costo = tipo;
    costo.column = QStringLiteral("Costo");
    costo.mask = QStringLiteral("#,##0.00");
    costo.x = 100;
    costo.align = ReportAlign::Right;
    costo.frame = {true, true, true, true, 0.2};
    ReportElement total;
    total.kind = ReportElementKind::Expression;
    total.text = QStringLiteral("Total {sum:Costo}");
    total.mask = QStringLiteral("#,##0.00");
    total.width = 80;
    ReportElement pagina = total;
    pagina.text = QStringLiteral("Página {page} de {pages}");
    ReportElement linea;
    linea.kind = ReportElementKind::Line;
    linea.width = 150;
    // A width with zero height makes this a horizontal rule under each group header.
    linea.height = 0;
    // Band aggregates are kind, group, height, elements; every band here belongs to group level 0.
    r.bands = {{ReportBandKind::Title, 0, 14, {empresa, usuario}},
               {ReportBandKind::GroupHeader, 0, 6, {tipo, linea}},
               {ReportBandKind::Detail, 0, 6, {nombre, costo}},
               {ReportBandKind::GroupFooter, 0, 6, {total}},
               {ReportBandKind::PageFooter, 0, 8, {pagina}}};
    return r;
}

} // namespace

TEST(ReportPdf, TheTextIsRealTextInThePdf) {
    auto t = std::make_shared<ReportTable>(
        QStringList{QStringLiteral("Tipo"), QStringLiteral("Nombre"), QStringLiteral("Costo")});
    for (int i = 0; i < 80; ++i)
        t->addRow({i < 60 ? QStringLiteral("MATERIAL") : QStringLiteral("SERVICIO"),
                   QStringLiteral("CEMENTO GRIS Nº %1").arg(i), QStringLiteral("1234.5")});
    ReportSources s;
    s.add(QStringLiteral("quProdG"), t);
    ReportDefinition r = catalogo();
    aplicaMarcadores(
        r, {QStringLiteral("PEDRO COMPRADOR"), QStringLiteral("CONSTRUCTORA DEMO DEL NORTE"), {}, {}});
    const ReportDocument doc = layoutReport(r, s);
    ASSERT_EQ(doc.pageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    const ReportPdfResult result = exportReportPdf(doc, pdf, QStringLiteral("PRUEBA VALMERA"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected : {"CONSTRUCTORA DEMO DEL NORTE", "PEDRO COMPRADOR", "MATERIAL", "SERVICIO",
                                 "CEMENTO GRIS Nº 0", "CEMENTO GRIS Nº 79", "1,234.50", "Total 74,070.00",
                                 "Total 24,690.00", "Página 1 de 3", "Página 3 de 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3); // one form feed per page
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QLatin1String("PRUEBA VALMERA")));
    // Letter is 8.5 × 11 in, which is 612 × 792 points; `pdfinfo` may print either the name or the
    // size.
    EXPECT_TRUE(info.contains(QLatin1String("Letter")) || info.contains(QLatin1String("612 x 792")));
}

TEST(ReportPdf, AnUnwritablePathIsAnError) {
    ReportDocument doc;
    doc.pages.emplace_back();
    EXPECT_FALSE(exportReportPdf(doc, QStringLiteral("/nonexistent-folder/x.pdf")).ok);
}

TEST(ReportPdf, APagePaintsOnAnImageWhereItsItemsAre) {
    ReportDocument doc;
    doc.pages.emplace_back();
    ReportDrawItem box;
    box.kind = ReportDrawItem::Kind::Box;
    box.rect = QRectF(10, 10, 20, 20); // mm
    box.frame.width = 1;
    doc.pages[0].items.push_back(box);
    QImage image(400, 400, QImage::Format_RGB32);
    // 3937 dots per metre is about 100 dpi, so 10 mm ≈ 39.4 px, 20 mm ≈ 78.7 px and the 1 mm pen
    // is about 4 px wide.
    image.setDotsPerMeterX(3937); // 100 dpi: 1 mm is about 3.94 px
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintReportPage(painter, doc, 0);
    painter.end();
    // Pixel 39 is on the box's left edge at 10 mm; pixel 60 (about 15 mm) is inside the 10–30 mm
    // box; pixel 20 (about 5 mm) is outside it.
    EXPECT_EQ(image.pixelColor(39, 60), QColor(Qt::black)); // left side at 10 mm
    EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::white)); // inside
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white)); // outside
    paintReportPage(painter, doc, 5);                       // out of range: nothing, no crash
}

// Written page by page as laid out: the same pages as the whole document, "Página x de y" counted
// before the first page is painted, and the same text in the PDF.
TEST(ReportPdf, APdfWrittenPageByPageHasTheWholeDocumentsPages) {
    auto t = std::make_shared<ReportTable>(
        QStringList{QStringLiteral("Tipo"), QStringLiteral("Nombre"), QStringLiteral("Costo")});
    for (int i = 0; i < 250; ++i)
        t->addRow({i < 170 ? QStringLiteral("MATERIAL") : QStringLiteral("SERVICIO"),
                   QStringLiteral("CEMENTO GRIS Nº %1").arg(i), QStringLiteral("%1.25").arg(i)});
    ReportSources s;
    s.add(QStringLiteral("quProdG"), t);
    ReportDefinition r = catalogo();
    aplicaMarcadores(r, {QStringLiteral("PEDRO COMPRADOR"), QStringLiteral("CONSTRUCTORA DEMO DEL NORTE"), {}, {}});
    const ReportDocument whole = layoutReport(r, s);
    ASSERT_GT(whole.pageCount(), 5);

    int pages = 0;
    std::vector<ReportPage> handed;
    // The sink receives each page with its index as it is laid out, and `pages` receives the
    // total. The returned document keeps no pages of its own.
    const ReportDocument streamed = layoutReportPages(
        r, s, {},
        [&](const ReportPage& page, int index) {
            EXPECT_EQ(index, int(handed.size()));
            handed.push_back(page);
            return true;
        },
        &pages);
    ASSERT_EQ(pages, whole.pageCount());
    ASSERT_EQ(int(handed.size()), whole.pageCount());
    EXPECT_TRUE(streamed.pages.empty());
    for (int p = 0; p < pages; ++p)
        for (size_t i = 0; i < whole.pages[size_t(p)].items.size(); ++i) {
            const ReportDrawItem& a = whole.pages[size_t(p)].items[i];
            ASSERT_LT(i, handed[size_t(p)].items.size());
            const ReportDrawItem& b = handed[size_t(p)].items[i];
            EXPECT_EQ(a.text, b.text) << "page " << p << " item " << i;
            EXPECT_EQ(a.rect, b.rect);
            // `pageTokens` is false on handed items: the total was counted before the first page
            // went out, so `{page}` and `{pages}` are already filled.
            EXPECT_FALSE(b.pageTokens);
        }
    EXPECT_EQ(handed.back().items.back().text,
              QStringLiteral("Página %1 de %1").arg(pages)); // the page footer's counter

    // A sink that stops gets no more pages.
    int stoppedAt = 0;
    // The sink accepts index 0 and refuses index 1; `stoppedAt` is 2 because the refused page was
    // still handed over, and no page after it was.
    layoutReportPages(r, s, {}, [&](const ReportPage&, int index) { return index < 1; }, &stoppedAt);
    EXPECT_EQ(stoppedAt, 2);

    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    ASSERT_TRUE(exportReportPdf(whole, a, QStringLiteral("PRUEBA VALMERA")).ok);
    // Lays out and writes in one pass; `result.pages` reports how many pages were written.
    const ReportPdfResult result = exportReportPdfStreamed(r, s, {}, b, QStringLiteral("PRUEBA VALMERA"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.pages, pages);
    const QString textA = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), a, QStringLiteral("-")});
    EXPECT_FALSE(textA.isEmpty());
    // The same `pdftotext` output shows the streamed PDF has the same pages, text and layout as
    // the one written from the whole document.
    EXPECT_EQ(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), b, QStringLiteral("-")}), textA);
}
