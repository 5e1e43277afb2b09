/*
 * Tests the report layout engine through its outputs: how rows are grouped, how headers, footers,
 * counts and sums are placed, how bands break across pages, how sub-detail rows attach to their
 * master, and how missing sources or columns produce warnings. It also tests value masks,
 * placeholder labels and the rule that images come only from the data folder. The helpers build
 * tables, elements and bands in a compact form. `texts` flattens a laid-out document into one list
 * in print order, so each test can compare an entire layout with a single expectation.
 */
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportMask.h"
#include "core/reports/ReportPlaceholders.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// Adds the rows in the order given, so any reordering seen in the output comes from the layout and
// not from the table.
std::shared_ptr<ReportTable> table(const QStringList& columns,
                                   const std::vector<std::vector<QVariant>>& rows) {
    auto t = std::make_shared<ReportTable>(columns);
    for (const auto& r : rows)
        t->addRow(r);
    return t;
}

// `source`, when set, reads the column from another named table instead of the report's own
// source; `mask` formats the value.
ReportElement field(const QString& column, const QString& source = {}, const QString& mask = {}) {
    ReportElement e;
    e.kind = ReportElementKind::Field;
    e.column = column;
    e.source = source;
    e.mask = mask;
    return e;
}

// Used for both Label and Expression elements; the caller picks the kind, and only Expression text
// has `{...}` tokens filled in.
ReportElement text(ReportElementKind kind, const QString& t, const QString& mask = {}) {
    ReportElement e;
    e.kind = kind;
    e.text = t;
    e.mask = mask;
    return e;
}

// The aggregate order is kind, group, height, elements; `group` is the index into
// `ReportDefinition::groups`, with 0 as the outermost level.
ReportBand band(ReportBandKind kind, double height, std::vector<ReportElement> elements, int group = 0) {
    return ReportBand{kind, group, height, std::move(elements)};
}

// The texts of a document in print order, "|" between pages.
QStringList texts(const ReportDocument& doc) {
    QStringList out;
    for (const ReportPage& p : doc.pages) {
        // The separator goes only between pages, so a one-page document has no "|" at all.
        if (!out.isEmpty()) out << QStringLiteral("|");
        // Only non-empty Text items count. Boxes, lines, images, and fields that printed empty are
        // skipped, which is how the missing-column test sees nothing for them.
        for (const ReportDrawItem& i : p.items)
            if (i.kind == ReportDrawItem::Kind::Text && !i.text.isEmpty()) out << i.text;
    }
    return out;
}

} // namespace

TEST(ReportLayout, GroupsPrintHeadersFootersCountsAndSumsAroundTheirRows) {
    ReportSources s;
    // Rows arrive in code order; the report groups them by office and supplier (nested).
    s.add(QStringLiteral("quOC"),
          table({QStringLiteral("Folio"), QStringLiteral("Oficina"), QStringLiteral("Proveedor"),
                 QStringLiteral("Importe")},
                {{1, QStringLiteral("02"), QStringLiteral("P1"), 10.5},
                 {2, QStringLiteral("01"), QStringLiteral("P2"), QStringLiteral("1000.25")},
                 {3, QStringLiteral("01"), QStringLiteral("P1"), 4},
                 {4, QStringLiteral("02"), QStringLiteral("P1"), 0.25},
                 {5, QStringLiteral("01"), QStringLiteral("P2"), 1}}));
    ReportDefinition r;
    r.source = QStringLiteral("quOC");
    // Written as "proveedor" in lowercase while the column is "Proveedor". The empty warnings at
    // the end show the group column still resolves.
    r.groups = {{QStringLiteral("Oficina")}, {QStringLiteral("proveedor")}};
    r.bands = {
        band(ReportBandKind::Title, 10, {text(ReportElementKind::Label, QStringLiteral("TITULO"))}),
        band(ReportBandKind::GroupHeader, 6, {field(QStringLiteral("Oficina"))}, 0),
        band(ReportBandKind::GroupHeader, 6, {field(QStringLiteral("Proveedor"))}, 1),
        band(ReportBandKind::Detail, 5, {field(QStringLiteral("Folio"))}),
        band(ReportBandKind::GroupFooter, 6,
             {text(ReportElementKind::Expression, QStringLiteral("P {count} {sum:Importe}"),
                   QStringLiteral("#,##0.00"))},
             1),
        band(ReportBandKind::GroupFooter, 6,
             {text(ReportElementKind::Expression, QStringLiteral("O {count} {sum:quOC.Importe}"))}, 0),
        band(ReportBandKind::Summary, 6,
             {text(ReportElementKind::Expression, QStringLiteral("T {count} {sum:Importe}"),
                   QStringLiteral("#,##0.00"))}),
    };
    // The rows come out sorted by office and then supplier, but keep table order within a
    // supplier: office 01/P1 has folio 3 (4); 01/P2 has folios 2 and 5 (1000.25 + 1 = 1001.25);
    // office 01 totals 1005.25 over 3 rows. Office 02/P1 has folios 1 and 4 (10.5 + 0.25 = 10.75).
    // The grand total is 1016.00 over 5 rows.
    const ReportDocument doc = layoutReport(r, s);
    // The office footer has no mask yet still prints "1005.25" and "10.75". The string "1000.25"
    // is summed as a number, and `{sum:quOC.Importe}` with its source prefix sums the same column
    // as `{sum:Importe}`.
    EXPECT_EQ(texts(doc),
              QStringList({"TITULO", "01", "P1", "3", "P 1 4.00", "P2", "2", "5", "P 2 1,001.25",
                           "O 3 1005.25", "02", "P1", "1", "4", "P 2 10.75", "O 2 10.75", "T 5 1,016.00"}));
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(QLatin1Char(';')).toStdString();
}

TEST(ReportLayout, SumsAreExactDecimalsNotBinaryFloatingPoint) {
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("Importe")});
    for (int i = 0; i < 1500; ++i) {
        t->addRow({0.1});
        t->addRow({0.2});
    }
    t->addRow({0.005});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    // `r.source` is left unset, and the expected sum shows the layout reads the only source given,
    // "t".
    r.bands = {band(ReportBandKind::Summary, 6,
                    {text(ReportElementKind::Expression, QStringLiteral("{sum:Importe}|{count}"),
                          QStringLiteral("#,##0.00"))})};
    // A double running total gives 450.00499999999994 and prints 450.00.
    EXPECT_EQ(texts(layoutReport(r, s)), QStringList{QStringLiteral("450.01|3001")});
}

TEST(ReportLayout, BandsThatDoNotFitMoveToTheNextPageAndPagesAreNumberedOfTotal) {
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("N")});
    for (int i = 1; i <= 50; ++i)
        t->addRow({i});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r; // Letter, 10 mm margins: 259.4 mm usable
    r.bands = {
        band(ReportBandKind::PageHeader, 10, {text(ReportElementKind::Label, QStringLiteral("ENCABEZADO"))}),
        band(ReportBandKind::Detail, 10, {field(QStringLiteral("N"))}),
        band(ReportBandKind::PageFooter, 10,
             {text(ReportElementKind::Expression, QStringLiteral("Página {page} de {pages}"))}),
    };
    const ReportDocument doc = layoutReport(r, s);
    // The page header takes 10 to 20 mm and the footer starts at 279.4 − 10 − 10 = 259.4 mm. That
    // leaves 239.4 mm for rows of 10 mm, so 23 rows fit (a 24th would need 240), and 50 rows split
    // as 23 + 23 + 4.
    ASSERT_EQ(doc.pageCount(), 3); // 23 + 23 + 4 rows between header (to 20 mm) and footer (from 249.4 mm)
    const double footerTop = r.page.paperHeight() - r.page.marginBottom - 10;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto& items = doc.pages[size_t(p)].items;
        EXPECT_EQ(items.front().text, QStringLiteral("ENCABEZADO"));
        // `{pages}` is the final total on every page, so it is resolved only after all pages are
        // laid out.
        EXPECT_EQ(items.back().text, QStringLiteral("Página %1 de 3").arg(p + 1));
        EXPECT_DOUBLE_EQ(items.back().rect.top(), footerTop);
        EXPECT_DOUBLE_EQ(items[1].rect.top(), 20.0); // first detail right under the header
        // No detail row may reach into the footer; the 1e-9 allows for rounding in the summed band
        // heights.
        for (size_t i = 1; i + 1 < items.size(); ++i)
            EXPECT_LE(items[i].rect.top() + 10, footerTop + 1e-9);
    }
    // The second page starts with row 24, right after the 23 rows of the first page.
    EXPECT_EQ(doc.pages[1].items[1].text, QStringLiteral("24"));
    // The last page holds the header, 4 rows and the footer.
    EXPECT_EQ(doc.pages[2].items.size(), 6u);
}

TEST(ReportLayout, AGroupHeaderMovesToTheNextPageWithItsFirstLine) {
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("G"), QStringLiteral("N")});
    for (int i = 1; i <= 25; ++i)
        t->addRow({i <= 24 ? QStringLiteral("A") : QStringLiteral("B"), i});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    r.groups = {{QStringLiteral("G")}};
    // With zero margins the full 279.4 mm page height is usable, which is what the arithmetic
    // below assumes.
    r.page.marginTop = 0;
    r.page.marginBottom = 0;
    // 279.4 mm: group header A (5) + 24 lines (11 each) = 269; header B alone would fit (274),
    // with its first line it would not (285).
    r.bands = {band(ReportBandKind::GroupHeader, 5, {field(QStringLiteral("G"))}),
               band(ReportBandKind::Detail, 11, {field(QStringLiteral("N"))})};
    const ReportDocument doc = layoutReport(r, s);
    ASSERT_EQ(doc.pageCount(), 2);
    // Everything after the page break is header B and its single row; B was not left alone at the
    // bottom of page 1.
    EXPECT_EQ(texts(doc).mid(texts(doc).indexOf(QStringLiteral("|"))), QStringList({"|", "B", "25"}));
}

TEST(ReportLayout, SubDetailRowsPrintUnderTheirOwnMaster) {
    ReportSources s;
    s.add(QStringLiteral("taPago"),
          table({QStringLiteral("Oficina"), QStringLiteral("Folio")},
                {{QStringLiteral("01"), 1}, {QStringLiteral("01"), 2}, {QStringLiteral("02"), 2}}));
    s.add(QStringLiteral("taRecC"), table({QStringLiteral("Oficina"), QStringLiteral("FolioPago"),
                                           QStringLiteral("Recepcion"), QStringLiteral("Importe")},
                                          {{QStringLiteral("01"), 2, QStringLiteral("R-A"), 100},
                                           {QStringLiteral("02"), 2, QStringLiteral("R-B"), 7},
                                           {QStringLiteral("01"), 1, QStringLiteral("R-C"), 5},
                                           {QStringLiteral("01"), 2, QStringLiteral("R-D"), 0.5},
                                           {QStringLiteral("09"), 9, QStringLiteral("HUERFANA"), 1000}}));
    ReportDefinition r;
    r.source = QStringLiteral("taPago");
    // The fields are the sub-detail table, the master key columns, then the matching detail key
    // columns: a `taRecC` row belongs under the `taPago` row whose (Oficina, Folio) equals its
    // (Oficina, FolioPago).
    r.subDetail = {QStringLiteral("taRecC"),
                   {QStringLiteral("Oficina"), QStringLiteral("Folio")},
                   {QStringLiteral("Oficina"), QStringLiteral("FolioPago")}};
    // The explicit `taPago` source makes the sub-detail band print the master's Folio on each of
    // its own lines; it is placed at x 50.
    ReportElement master = field(QStringLiteral("Folio"), QStringLiteral("taPago"));
    master.x = 50;
    r.bands = {
        band(ReportBandKind::Detail, 5, {field(QStringLiteral("Oficina")), field(QStringLiteral("Folio"))}),
        band(ReportBandKind::SubDetail, 5, {field(QStringLiteral("Recepcion")), master}),
        band(ReportBandKind::Summary, 5,
             {text(ReportElementKind::Expression, QStringLiteral("{count:taRecC} {sum:taRecC.Importe}"))})};
    // Master (01,1) gets R-C, and (01,2) gets R-A and R-D in table order. HUERFANA (09,9) has no
    // master: it never prints and is left out of the summary, giving 4 rows and 100 + 7 + 5 + 0.5
    // = 112.50.
    EXPECT_EQ(texts(layoutReport(r, s)), QStringList({"01", "1", "R-C", "1", "01", "2", "R-A", "2", "R-D",
                                                      "2", "02", "2", "R-B", "2", "4 112.50"}));
}

TEST(ReportLayout, MissingSourcesAndColumnsPrintEmptyAndAreNamed) {
    ReportSources s;
    s.add(QStringLiteral("t"), table({QStringLiteral("A")}, {{1}}));
    ReportDefinition r;
    r.bands = {band(ReportBandKind::Detail, 5,
                    {field(QStringLiteral("NoHay")), field(QStringLiteral("A"), QStringLiteral("otra")),
                     field(QStringLiteral("A"))})};
    // The first two fields print nothing and each adds a warning in element order; the third still
    // prints the row's value.
    const ReportDocument doc = layoutReport(r, s);
    EXPECT_EQ(texts(doc), QStringList{QStringLiteral("1")});
    EXPECT_EQ(doc.warnings, QStringList({"no existe la columna NoHay", "no se recibió la fuente otra"}));
}

// Numbers round half away from zero (0.125 → 0.13, −0.125 → −0.13, 999.999 → 1,000). Text around
// the digit pattern is kept. Text that is not a number passes through unchanged. ISO date and time
// strings are parsed for date masks. A QDate with no mask prints as dd/MM/yyyy. An invalid time
// ("27:99") is kept as typed, and a null value prints empty.
TEST(ReportMask, ValuesPrintAsTheirMaskSays) {
    const struct {
        QVariant value;
        const char* mask;
        const char* expected;
    } cases[] = {
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {QStringLiteral("0.125"), "0.00", "0.13"},
        {QStringLiteral("-0.125"), "#,##0.00", "-0.13"},
        {999.999, "#,##0", "1,000"},
        {5, "0", "5"},
        {12.5, "$ #,##0.00 USD", "$ 12.50 USD"},
        {QStringLiteral("ABC"), "#,##0.00", "ABC"},
        {QStringLiteral("2019-03-05"), "dd/MM/yyyy", "05/03/2019"},
        {QDate(2019, 3, 5), "dd/MM/yyyy", "05/03/2019"},
        {QDate(2019, 3, 5), "", "05/03/2019"},
        {QStringLiteral("2019-03-05T14:30:00"), "dd/MM/yyyy HH:mm", "05/03/2019 14:30"},
        {QStringLiteral("09:05:00.000"), "HH:mm", "09:05"}, // a TIME column as SQLite returns it
        {QTime(9, 5), "HH:mm", "09:05"},
        {QStringLiteral("27:99"), "HH:mm", "27:99"},
        {QVariant(), "#,##0.00", ""},
        {QStringLiteral("sin mascara"), "", "sin mascara"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatReportValue(c.value, QString::fromUtf8(c.mask)).toStdString(), c.expected)
            << c.value.toString().toStdString() << " / " << c.mask;
}

// Only Labels whose whole text is exactly one of the markers are replaced; case, extra characters,
// or the Expression kind leave the text alone. An element named LEYENDAFACTURA is filled whatever
// its kind.
TEST(ReportPlaceholders, FilledExactlyAsTheCallerSays) {
    ReportDefinition r;
    ReportBand b;
    const auto add = [&](ReportElementKind kind, const QString& name, const QString& t) {
        ReportElement e = text(kind, t);
        e.name = name;
        b.elements.push_back(e);
    };
    add(ReportElementKind::Label, QStringLiteral("a"), QStringLiteral("USERID"));
    add(ReportElementKind::Label, QStringLiteral("b"), QStringLiteral("USUARIO"));
    add(ReportElementKind::Label, QStringLiteral("c"), QStringLiteral("EMPRESA"));
    add(ReportElementKind::Label, QStringLiteral("d"), QStringLiteral("FILTRO"));
    add(ReportElementKind::Label, QStringLiteral("e"), QStringLiteral("FILTRO2"));
    add(ReportElementKind::Label, QStringLiteral("LEYENDAFACTURA"), QStringLiteral("leyenda"));
    add(ReportElementKind::Label, QStringLiteral("f"), QStringLiteral("Usuario"));             // not exact
    add(ReportElementKind::Label, QStringLiteral("g"), QStringLiteral("EMPRESA: "));           // not exact
    add(ReportElementKind::Expression, QStringLiteral("h"), QStringLiteral("USUARIO"));        // not a label
    add(ReportElementKind::Expression, QStringLiteral("LEYENDAFACTURA"), QStringLiteral("x")); // any kind
    r.bands.push_back(b);
    // The four values fill USUARIO, EMPRESA, FILTRO and FILTRO2 in that order. The FILTRO2 value
    // also fills LEYENDAFACTURA, and USERID comes out empty with these arguments.
    aplicaMarcadores(r, {QStringLiteral("PEDRO COMPRADOR"), QStringLiteral("CONSTRUCTORA DEMO"),
                         QStringLiteral("Cuentas: 1,2"), QStringLiteral("Obras: A,B")});
    QStringList got;
    for (const ReportElement& e : r.bands[0].elements)
        got << e.text;
    EXPECT_EQ(got, QStringList({"", "PEDRO COMPRADOR", "CONSTRUCTORA DEMO", "Cuentas: 1,2", "Obras: A,B",
                                "Obras: A,B", "Usuario", "EMPRESA: ", "USUARIO", "Obras: A,B"}));
}

TEST(ReportLayout, ImagesAreReadOnlyFromTheDataFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("datos")));
    // A sibling folder whose name starts with "datos" checks that containment is tested by
    // directory, not by string prefix.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("datos-otro")));
    const QString datos = root.filePath(QStringLiteral("datos"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QDir(datos).filePath(QStringLiteral("logo.png"))));
    ASSERT_TRUE(image.save(root.filePath(QStringLiteral("fuera.png"))));
    ASSERT_TRUE(image.save(root.filePath(QStringLiteral("datos-otro/vecino.png"))));
    // A link inside the folder that points out of it, and one that stays inside.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("fuera.png")), QDir(datos).filePath(QStringLiteral("enlace.png"))));
    ASSERT_TRUE(QFile::link(QDir(datos).filePath(QStringLiteral("logo.png")), QDir(datos).filePath(QStringLiteral("alias.png"))));

    const struct {
        QString file;
        bool drawn;
    } cases[] = {
        {QStringLiteral("logo.png"), true},
        {QStringLiteral("alias.png"), true},
        {QStringLiteral("enlace.png"), false},
        {QStringLiteral("../fuera.png"), false},
        {QStringLiteral("../datos-otro/vecino.png"), false},
        {root.filePath(QStringLiteral("fuera.png")), false},
        {QStringLiteral("no-existe.png"), false},
    };
    for (const auto& c : cases) {
        ReportElement e;
        e.kind = ReportElementKind::Image;
        e.file = c.file;
        ReportDefinition r;
        r.bands = {band(ReportBandKind::Title, 10, {e})};
        ReportLayoutOptions options;
        options.dataFolder = datos;
        // No sources are given: a Title band with only an image still lays out to one page.
        const ReportDocument doc = layoutReport(r, ReportSources(), options);
        ASSERT_EQ(doc.pageCount(), 1);
        std::vector<QString> images;
        for (const ReportDrawItem& i : doc.pages[0].items)
            if (i.kind == ReportDrawItem::Kind::Image) images.push_back(i.text);
        if (c.drawn) {
            ASSERT_EQ(images.size(), 1u) << c.file.toStdString();
            // The drawn path is the canonical one, so `alias.png` is reported as a path under the
            // resolved data folder.
            EXPECT_TRUE(images[0].startsWith(QFileInfo(datos).canonicalFilePath() + QLatin1Char('/')));
            EXPECT_TRUE(doc.warnings.isEmpty());
        } else {
            // The streamed message runs only when the expectation fails, which is exactly when
            // `images` is not empty, so `images[0]` exists there.
            EXPECT_TRUE(images.empty()) << c.file.toStdString() << " -> " << images[0].toStdString();
            // The warning quotes the file name as it was typed, not a resolved path.
            EXPECT_EQ(doc.warnings, QStringList{QStringLiteral("imagen no disponible en la carpeta de datos: ") + c.file});
        }
    }
}
