/*
 * Unit tests for the report designer's core: module captions, validation of catalog file names,
 * numbering of exported PDF names, and the ReportDesignDocument editing model. Each document test
 * starts from the default template or from a given definition. It then applies edits only through
 * the document's methods and checks the resulting bands, elements, sizes and modified flag. The
 * save and load test writes into a QTemporaryDir, so nothing stays behind. bandOf is the shared
 * way to find a band by kind, since band indices depend on the template.
 */
#include "core/reports/ReportArchivos.h"
#include "core/reports/ReportDesignDocument.h"
#include "core/reports/ReportFile.h"
#include "core/reports/ReportModulos.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// Returns the index of the first band of the given kind, or -1 when the document has none; callers
// assert the result is not negative before using it as an index.
int bandOf(const ReportDesignDocument& d, ReportBandKind kind) {
    for (int i = 0; i < d.bandCount(); ++i)
        if (d.band(i).kind == kind) return i;
    return -1;
}

} // namespace

// Each case maps a system/module pair to its window caption; an unknown module inside a known
// system, and an unknown system, both fall back to the bare "Reportes".
TEST(ReportModulosTest, CaptionsOfEveryKnownModule) {
    const struct {
        int sistema, modulo;
        const char* caption;
    } cases[] = {
        {1, 0, "Reportes. Productos"},
        {1, 1, "Reportes. Detalle de Productos"},
        {1, 2, "Reportes. Ord.Compra Pendientes de Entregar/Producto"},
        {6, 0, "Reportes. Ord.Compra"},
        {6, 7, "Reportes. Recepciones OC. Pendientes"},
        {6, 8, "Reportes. Recepciones OC. Pagos"},
        {6, 9, "Reportes. Proveedores"},
        {6, 12, "Reportes. Proveedores.Detalle de Movimientos Registrados"},
        {6, 15, "Reportes. Notas de Crédito Global"},
        {6, 20, "Reportes. Recepciones OC. Detalle Mov.Inventario"},
        {6, 26, "Reportes. Obras. Análisis de Montos Comprometidos/Cta. (Ord.Compra)"},
        {6, 31, "Reportes. Contratos. Análisis para Encuestas"},
        {6, 11, "Reportes"}, // no module of that number
        {2, 0, "Reportes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tituloReportes(c.sistema, c.modulo), QString::fromUtf8(c.caption))
            << c.sistema << "/" << c.modulo;
    // 2 product modules, 30 purchasing modules, 1 caption of system 1 no window opens.
    EXPECT_EQ(modulosReporte().size(), 34u);
}

// Plain names, names with spaces and the empty name are accepted; anything that could leave the
// data folder is refused: parent references, "." and "..", absolute paths, either kind of
// separator, a drive prefix. A control character and an overlong name are also refused.
TEST(ReportArchivosTest, CatalogFileNamesStayInTheDataFolder) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"PRODCAT.QR2", true},
        {"", true},
        {"Mi Reporte 2.QR2", true},
        {"../x.QR2", false},
        {"..", false},
        {".", false},
        {"/etc/passwd", false},
        {"sub/x.QR2", false},
        {"..\\x.QR2", false},
        {"C:x.QR2", false},
        {"a\nb.QR2", false},
        {"12345678901234567890123456789012345678901.QR2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nombreReporteValido(QString::fromLatin1(c.name)), c.ok) << c.name;
}

// The name is KRVREP, the module padded to three digits, the date as yyyyMMdd and .PDF; for
// example module 9 on 2019-03-05 gives KRVREP009-20190305.PDF.
TEST(ReportArchivosTest, PdfNameForModuleAndDateNeverReusesAnExistingFile) {
    QTemporaryDir dir;
    const QDate day(2019, 3, 5);
    EXPECT_EQ(nombrePdfReporte(dir.path(), 9, day), QStringLiteral("KRVREP009-20190305.PDF"));
    EXPECT_EQ(nombrePdfReporte(dir.path(), 126, day), QStringLiteral("KRVREP126-20190305.PDF"));
    // Opening for writing creates an empty file, which is enough to make that name taken, so the
    // next call must add -2, then -3; a different day starts again without a suffix.
    QFile(dir.filePath(QStringLiteral("KRVREP009-20190305.PDF"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(nombrePdfReporte(dir.path(), 9, day), QStringLiteral("KRVREP009-20190305-2.PDF"));
    QFile(dir.filePath(QStringLiteral("KRVREP009-20190305-2.PDF"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(nombrePdfReporte(dir.path(), 9, day), QStringLiteral("KRVREP009-20190305-3.PDF"));
    EXPECT_EQ(nombrePdfReporte(dir.path(), 9, day.addDays(1)), QStringLiteral("KRVREP009-20190306.PDF"));
}

// Bands are handed over in a scrambled order; bandOrder must return indices in print order,
// whatever order the definition stores them in.
TEST(ReportDesignDocumentTest, BandsStackInPrintOrder) {
    ReportDefinition def;
    // Two group levels, so group headers and footers exist for group 0 (outer) and group 1
    // (inner).
    def.groups = {{QStringLiteral("A")}, {QStringLiteral("B")}};
    for (auto [k, g] : std::vector<std::pair<ReportBandKind, int>>{{ReportBandKind::PageFooter, 0},
                                                                   {ReportBandKind::Detail, 0},
                                                                   {ReportBandKind::GroupFooter, 0},
                                                                   {ReportBandKind::GroupHeader, 1},
                                                                   {ReportBandKind::GroupFooter, 1},
                                                                   {ReportBandKind::Title, 0},
                                                                   {ReportBandKind::GroupHeader, 0},
                                                                   {ReportBandKind::PageHeader, 0}})
        def.bands.push_back({k, g, 6, {}});
    ReportDesignDocument d(def);
    std::vector<std::pair<ReportBandKind, int>> order;
    for (int b : d.bandOrder())
        order.push_back({d.band(b).kind, d.band(b).group});
    // Headers run from the outer group to the inner one and footers from the inner to the outer,
    // so the detail sits nested between them.
    const std::vector<std::pair<ReportBandKind, int>> expected{
        {ReportBandKind::PageHeader, 0},  {ReportBandKind::Title, 0},     {ReportBandKind::GroupHeader, 0},
        {ReportBandKind::GroupHeader, 1}, {ReportBandKind::Detail, 0},    {ReportBandKind::GroupFooter, 1},
        {ReportBandKind::GroupFooter, 0}, {ReportBandKind::PageFooter, 0}};
    EXPECT_EQ(order, expected);
}

// A fresh document is unmodified and has a detail band. Every edit below goes through a method
// that keeps elements inside the band width and the band tall enough for them.
TEST(ReportDesignDocumentTest, AddMoveResizeDeleteKeepElementsInsideTheirBand) {
    ReportDesignDocument d;
    EXPECT_FALSE(d.modified());
    const int detail = bandOf(d, ReportBandKind::Detail);
    ASSERT_GE(detail, 0);
    const double width = d.bandWidth(); // letter 215.9 - 20
    EXPECT_NEAR(width, 195.9, 0.01);

    // New elements are named per kind with a running number (fld1, lbl1), and a new label gets the
    // text "Texto".
    const DesignRef a = d.addElement(detail, ReportElementKind::Field, {10, 1});
    const DesignRef b = d.addElement(detail, ReportElementKind::Label, {50, 0});
    ASSERT_TRUE(a.valid());
    EXPECT_TRUE(d.modified());
    EXPECT_EQ(d.element(a)->name, QStringLiteral("fld1"));
    EXPECT_EQ(d.element(b)->name, QStringLiteral("lbl1"));
    EXPECT_EQ(d.element(b)->text, QStringLiteral("Texto"));
    // The 5 mm high detail band holds the 5 mm field at y=0, not at the 1 mm asked for.
    EXPECT_DOUBLE_EQ(d.element(a)->y, 0);

    // Moves are clamped to the band: x 10 + 5 gives 15, a move of -100 stops at 0, and a move that
    // changes nothing returns false.
    EXPECT_TRUE(d.moveElement(a, 5, 0));
    EXPECT_DOUBLE_EQ(d.element(a)->x, 15);
    EXPECT_TRUE(d.moveElement(a, -100, 0)); // stops at the left edge
    EXPECT_DOUBLE_EQ(d.element(a)->x, 0);
    EXPECT_FALSE(d.moveElement(a, -1, 0));  // nothing left to move
    EXPECT_TRUE(d.moveElement(a, 1000, 0)); // stops at the right margin
    EXPECT_DOUBLE_EQ(d.element(a)->x + d.element(a)->width, width);

    // The label starts 30 wide, so +10 gives 40; a large negative resize stops at MinSize in both
    // directions.
    EXPECT_TRUE(d.resizeElement(b, 10, 0));
    EXPECT_DOUBLE_EQ(d.element(b)->width, 40);
    EXPECT_TRUE(d.resizeElement(b, -100, -100)); // never below a millimetre
    EXPECT_DOUBLE_EQ(d.element(b)->width, ReportDesignDocument::MinSize);
    EXPECT_DOUBLE_EQ(d.element(b)->height, ReportDesignDocument::MinSize);

    // A line keeps a zero height; a box taller than the band grows the band.
    const DesignRef line = d.addElement(detail, ReportElementKind::Line, {0, 2});
    EXPECT_DOUBLE_EQ(d.element(line)->height, 0);
    // The default box is 10 mm tall, so adding it raises the 5 mm detail band to 10 mm; the point
    // (5, 9) lies inside the box, so elementAt finds it.
    const DesignRef box = d.addElement(detail, ReportElementKind::Box, {0, 0});
    EXPECT_DOUBLE_EQ(d.band(detail).height, 10);
    EXPECT_EQ(d.elementAt(detail, {5, 9}), box);

    // Removing the first element shifts the rest down, leaving lbl1, the line and the box; index 7
    // is out of range, so removal fails and element() gives nullptr.
    EXPECT_TRUE(d.removeElement(a));
    EXPECT_EQ(d.band(detail).elements.size(), 3u);
    EXPECT_EQ(d.band(detail).elements[0].name, QStringLiteral("lbl1"));
    EXPECT_FALSE(d.removeElement({detail, 7}));
    EXPECT_EQ(d.element({detail, 7}), nullptr);
}

// setBandHeight clamps the requested height between MinBandHeight and MaxBandHeight. It also never
// goes below the lowest element bottom: a box at y 8 with height 10 holds the band at 18 when 4 is
// asked.
TEST(ReportDesignDocumentTest, BandHeightIsBoundedAndNeverHidesAnElement) {
    ReportDesignDocument d;
    const int detail = bandOf(d, ReportBandKind::Detail);
    d.setBandHeight(detail, 20);
    EXPECT_DOUBLE_EQ(d.band(detail).height, 20);
    d.addElement(detail, ReportElementKind::Box, {0, 8}); // 10 high: bottom at 18
    d.setBandHeight(detail, 4);
    EXPECT_DOUBLE_EQ(d.band(detail).height, 18);
    d.setBandHeight(detail, 10000);
    EXPECT_DOUBLE_EQ(d.band(detail).height, ReportDesignDocument::MaxBandHeight);
    // ensureBand adds the band only when it is missing; a second call returns the same index.
    const int summary = d.ensureBand(ReportBandKind::Summary);
    EXPECT_EQ(d.ensureBand(ReportBandKind::Summary), summary);
    d.setBandHeight(summary, 0);
    EXPECT_DOUBLE_EQ(d.band(summary).height, ReportDesignDocument::MinBandHeight);
}

// The field starts at x 160. With 40 mm margins on each side, the letter page leaves a 135.9 mm
// band, so the field must end exactly at the band's right edge.
TEST(ReportDesignDocumentTest, PageSetupKeepsElementsOnTheNarrowerPage) {
    ReportDesignDocument d;
    const int detail = bandOf(d, ReportBandKind::Detail);
    const DesignRef f = d.addElement(detail, ReportElementKind::Field, {160, 0});
    ReportPageSetup page = d.definition().page;
    page.marginLeft = page.marginRight = 40;
    d.setPageSetup(page);
    EXPECT_NEAR(d.element(f)->x + d.element(f)->width, d.bandWidth(), 1e-9);
}

TEST(ReportDesignDocumentTest, SaveAndLoadGiveTheSameDefinition) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.QR2"));
    ReportDesignDocument d;
    // Loading a path with no file succeeds and yields the new-report template.
    ASSERT_TRUE(d.load(path).ok); // no file: the template
    EXPECT_EQ(d.definition(), nuevoReporte());
    const int detail = bandOf(d, ReportBandKind::Detail);
    const DesignRef f = d.addElement(detail, ReportElementKind::Field, {3, 0});
    ReportElement e = *d.element(f);
    e.source = QStringLiteral("quProdG");
    e.column = QStringLiteral("UltimoCosto");
    e.mask = QStringLiteral("#,##0.00");
    e.align = ReportAlign::Right;
    e.font.bold = true;
    e.frame.bottom = true;
    // setElement replaces the whole element at the reference with the edited copy.
    ASSERT_TRUE(d.setElement(f, e));
    d.setBandHeight(detail, 7.5);
    d.setTitle(QStringLiteral("Costos"));
    // A successful save clears the modified flag.
    ASSERT_TRUE(d.save(path).ok);
    EXPECT_FALSE(d.modified());

    // A second document read from the same file must match field for field, including the 7.5 mm
    // detail height.
    ReportDesignDocument again;
    ASSERT_TRUE(again.load(path).ok);
    EXPECT_EQ(again.definition(), d.definition());
    EXPECT_EQ(again.band(detail).height, 7.5);

    // Malformed JSON must fail to load and leave the document's previous definition untouched.
    QFile broken(dir.filePath(QStringLiteral("Roto.QR2")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    broken.close();
    EXPECT_FALSE(again.load(broken.fileName()).ok);
    EXPECT_EQ(again.definition(), d.definition()); // a failed load keeps what was there
}

// setGroupColumn trims the column name. Setting the same column again is not an edit, so the
// modified flag stays off. Clearing the column removes the group together with its header and
// footer bands, even when the header holds an element.
TEST(ReportDesignDocumentTest, GroupColumnAndItsBands) {
    ReportDesignDocument d;
    d.setGroupColumn(QStringLiteral(" TipoProducto "));
    ASSERT_EQ(d.definition().groups.size(), 1u);
    EXPECT_EQ(d.definition().groups[0].column, QStringLiteral("TipoProducto"));
    const int header = d.ensureBand(ReportBandKind::GroupHeader);
    d.ensureBand(ReportBandKind::GroupFooter);
    d.addElement(header, ReportElementKind::Field, {0, 0});
    const int bands = d.bandCount();
    d.setModified(false);
    d.setGroupColumn(QStringLiteral("TipoProducto"));
    EXPECT_FALSE(d.modified());
    d.setGroupColumn(QString());
    EXPECT_TRUE(d.definition().groups.empty());
    EXPECT_EQ(d.bandCount(), bands - 2); // no group bands left without a group
}
