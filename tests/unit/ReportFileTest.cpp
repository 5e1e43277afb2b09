/*
 * Tests the JSON form of report definitions by checking that a definition written and read back
 * compares equal and rewrites to the same bytes. They also check that optional flags are stored
 * only when set, and that older files read with defaults. Broken input must be refused with a
 * message naming where the fault is, and must leave the target definition untouched. Other tests
 * cover the bundled definitions loaded from Qt resources, the template returned for a missing
 * file, and an install step that copies bundled files only when they are missing.
 */
#include "core/reports/ReportFile.h"
#include "core/reports/ReportCatalog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// Every kind of element and band, and every non-default property, so a field the writer forgets
// or the reader misreads changes the result.
ReportDefinition everything() {
    ReportDefinition r;
    r.title = QStringLiteral("Órdenes por proveedor");
    r.source = QStringLiteral("taPago");
    r.page = {ReportPaper::Legal, ReportOrientation::Landscape, 12.5, 8, 7.25, 15};
    r.groups = {{QStringLiteral("Oficina")}, {QStringLiteral("Proveedor")}};
    r.subDetail = {QStringLiteral("taRecC"),
                   {QStringLiteral("Oficina"), QStringLiteral("Folio")},
                   {QStringLiteral("Oficina"), QStringLiteral("FolioPago")}};
    // n counts elements across all bands, so every element gets a distinct name and varied flags;
    // eight bands of six elements each run n from 1 to 48.
    int n = 0;
    for (ReportBandKind kind :
         {ReportBandKind::Title, ReportBandKind::PageHeader, ReportBandKind::GroupHeader,
          ReportBandKind::GroupFooter, ReportBandKind::Detail, ReportBandKind::SubDetail,
          ReportBandKind::Summary, ReportBandKind::PageFooter}) {
        ReportBand b;
        b.kind = kind;
        // Group headers and footers point at index 1 of the two groups defined above; the broken
        // case with "group": 2 and no groups shows that an index outside the list is refused.
        b.group = kind == ReportBandKind::GroupHeader || kind == ReportBandKind::GroupFooter ? 1 : 0;
        // n is the element count before this band, so heights run 4.5, 10.5, 16.5 and so on, six
        // apart, giving each band a distinct height.
        b.height = 4.5 + n;
        if (kind == ReportBandKind::Detail || kind == ReportBandKind::GroupFooter)
            b.visibleIf = QStringLiteral("Oficina = 'CEN' or Importe >= 1000.5");
        for (ReportElementKind ek :
             {ReportElementKind::Label, ReportElementKind::Field, ReportElementKind::Expression,
              ReportElementKind::Line, ReportElementKind::Box, ReportElementKind::Image}) {
            ReportElement e;
            e.kind = ek;
            e.name = QStringLiteral("el%1").arg(++n);
            e.x = 0.1 * n;
            // One third has no short decimal form, so read == original only holds if the writer
            // stores the number at full precision.
            e.y = 1.0 / 3.0;
            e.width = 33.3;
            e.height = 0;
            // Quotes, a non-ASCII letter and a {page} placeholder check escaping, UTF-8 handling,
            // and that placeholders are kept as literal text.
            e.text = QStringLiteral("Texto \"%1\" ñ {page}").arg(n);
            // Odd n gets a source and even n gets an empty one, so both a present and an absent
            // value pass through the round trip.
            e.source = n % 2 ? QStringLiteral("taRecC") : QString();
            e.column = QStringLiteral("Importe");
            e.mask = QStringLiteral("#,##0.00");
            e.file = QStringLiteral("logo.png");
            // The two flags depend on n, so across the elements each takes both true and false.
            e.font = {QStringLiteral("Liberation Serif"), 11.5, n % 2 == 0, n % 3 == 0};
            // n % 3 cycles through the first three alignment values: n=1 gives 1, n=2 gives 2, and
            // n=3 gives 0.
            e.align = ReportAlign(n % 3);
            // The second flag is always true and the third always false, while the first and
            // fourth vary with n, so a writer that drops one of them changes the result.
            e.frame = {n % 2 == 0, true, false, n % 5 == 0, 0.35};
            e.canGrow = n % 2 == 1;
            e.canShrink = n % 3 == 1;
            // Every fourth element gets a condition that includes n; for example, n=8 gives
            // "Importe <> 0 and Folio > 8", so no two conditions are equal.
            if (n % 4 == 0) e.visibleIf = QStringLiteral("Importe <> 0 and Folio > %1").arg(n);
            b.elements.push_back(e);
        }
        r.bands.push_back(b);
    }
    return r;
}

} // namespace

TEST(ReportFile, ModelSurvivesWritingAndReadingAndTheBytesAreStable) {
    // The three cases are a definition with everything set, the new-report template, and a
    // default-constructed definition, which covers full, typical and empty input.
    for (const ReportDefinition& original : {everything(), nuevoReporte(), ReportDefinition()}) {
        const QByteArray json = reportToJson(original);
        ReportDefinition read;
        const ReportFileResult r = reportFromJson(json, &read);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(read == original);
        // Writing the definition that was read must give the same bytes, so the output depends
        // only on the model and not on how it was built.
        EXPECT_EQ(reportToJson(read), json);
    }
}

TEST(ReportFile, GrowShrinkAndVisibilityAreStoredOnlyWhenSetAndOlderFilesReadAsDefaults) {
    ReportDefinition r;
    ReportBand b;
    b.visibleIf = QStringLiteral("Total > 0");
    ReportElement grows;
    grows.name = QStringLiteral("lbNotas");
    grows.canGrow = true;
    ReportElement shrinks;
    shrinks.name = QStringLiteral("lbObs");
    shrinks.canShrink = true;
    shrinks.visibleIf = QStringLiteral("Obs <> ''");
    ReportElement plain;
    plain.name = QStringLiteral("lbSimple");
    b.elements = {grows, shrinks, plain};
    r.bands.push_back(b);

    const QByteArray json = reportToJson(r);
    // A count of exactly one shows that only the element that set the flag writes it; the other
    // two elements store nothing for it.
    EXPECT_EQ(json.count("\"canGrow\": true"), 1);
    EXPECT_EQ(json.count("\"canShrink\": true"), 1);
    EXPECT_EQ(json.count("\"visibleIf\""), 2); // the band's and one element's
    // No "false" anywhere in the output shows that unset flags are left out rather than written as
    // false.
    EXPECT_FALSE(json.contains("false")) << json.constData();
    ReportDefinition read;
    ASSERT_TRUE(reportFromJson(json, &read).ok);
    ASSERT_EQ(read.bands.size(), 1u);
    ASSERT_EQ(read.bands[0].elements.size(), 3u);
    EXPECT_EQ(read.bands[0].visibleIf, QStringLiteral("Total > 0"));
    EXPECT_TRUE(read.bands[0].elements[0].canGrow);
    EXPECT_FALSE(read.bands[0].elements[0].canShrink);
    EXPECT_TRUE(read.bands[0].elements[1].canShrink);
    EXPECT_EQ(read.bands[0].elements[1].visibleIf, QStringLiteral("Obs <> ''"));
    EXPECT_TRUE(read == r);

    // A file written before these properties existed.
    const char* older = R"({"format": "krv3-report 1", "bands": [{"kind": "detail", "height": 5,
        "elements": [{"kind": "field", "column": "Nombre", "x": 1, "y": 0, "width": 40, "height": 5}]}]})";
    // The file lacks canGrow, canShrink and visibleIf, so these checks show that missing keys read
    // as the defaults.
    ReportDefinition old;
    ASSERT_TRUE(reportFromJson(QByteArray(older), &old).ok);
    ASSERT_EQ(old.bands.size(), 1u);
    EXPECT_TRUE(old.bands[0].visibleIf.isEmpty());
    ASSERT_EQ(old.bands[0].elements.size(), 1u);
    EXPECT_FALSE(old.bands[0].elements[0].canGrow);
    EXPECT_FALSE(old.bands[0].elements[0].canShrink);
    EXPECT_TRUE(old.bands[0].elements[0].visibleIf.isEmpty());

    const char* wrongType = R"({"format": "krv3-report 1", "bands": [{"elements": [{"canGrow": "si"}]}]})";
    // A known key with a value of the wrong type is refused, and the message quotes the key.
    const ReportFileResult bad = reportFromJson(QByteArray(wrongType), &old);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.contains(QStringLiteral("\"canGrow\" debe ser true o false"))) << bad.error.toStdString();
}

TEST(ReportFile, ShippedDefinitionsLoadAndAreStoredInTheirWrittenForm) {
    // Each listed name is read from the :/reports/ resource prefix; the two names asserted first
    // must always be present.
    const QStringList names = reportesIncluidos();
    ASSERT_TRUE(names.contains(QStringLiteral("PRODCAT.QR2")));
    ASSERT_TRUE(names.contains(QStringLiteral("PRODDET.QR2")));
    for (const QString& name : names) {
        QFile f(QStringLiteral(":/reports/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ReportDefinition d;
        const ReportFileResult r = reportFromJson(bytes, &d);
        ASSERT_TRUE(r.ok) << name.toStdString() << ": " << r.error.toStdString();
        // Re-serialising must reproduce the bundled bytes exactly, so bundled files are kept in
        // the same form the writer produces.
        EXPECT_EQ(reportToJson(d), bytes) << name.toStdString();
        // band() returns nullptr when the definition has no band of that kind.
        EXPECT_NE(d.band(ReportBandKind::Detail), nullptr);
        EXPECT_NE(d.band(ReportBandKind::PageFooter), nullptr);
    }
}

TEST(ReportFile, SavedFileLoadsBackAndBrokenFilesAreRefusedWithAReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.QR2"));
    ASSERT_TRUE(saveReport(everything(), path).ok);
    ReportDefinition read;
    ASSERT_TRUE(loadReport(path, &read).ok);
    EXPECT_TRUE(read == everything());

    // Each entry pairs an input with a fragment its error message must contain; the fragment may
    // be a location path, a key, or a Spanish description of the fault.
    const struct {
        const char* json;
        const char* reason;
    } broken[] = {
        {"not json", "no es una definición"},
        {R"({"bands": []})", "KRV3"},
        {R"({"format": "krv3-report 1", "bands": [{"kind": "ribbon"}]})", "ribbon"},
        {R"({"format": "krv3-report 1", "bands": [{"kind": "groupFooter", "group": 2}]})", "grupo"},
        {R"({"format": "krv3-report 1", "bands": [{"kind": "detail", "height": "alto"}]})", "height"},
        {R"({"format": "krv3-report 1", "subDetail": {"source": "b", "masterKeys": ["a"]}})", "detailKeys"},
        // A version this program does not know is refused whole, never read in part.
        {R"({"format": "krv3-report 2", "bands": []})", "versión desconocida del formato: \"krv3-report 2\""},
        {R"({"format": "krv3-report 1.1"})", "krv3-report 1.1"},
        // Unknown keys, at every level, are named with where they are.
        {R"({"format": "krv3-report 1", "titulo": "x"})", "clave desconocida \"titulo\""},
        {R"({"format": "krv3-report 1", "page": {"paper": "A4", "margen": 3}})", "page: clave desconocida \"margen\""},
        {R"({"format": "krv3-report 1", "groups": [{"column": "a", "orden": 1}]})", "groups[0]: clave desconocida \"orden\""},
        {R"({"format": "krv3-report 1", "subDetail": {"source": "b", "keys": []}})", "subDetail: clave desconocida \"keys\""},
        {R"({"format": "krv3-report 1", "bands": [{"kind": "detail", "alto": 3}]})", "bands[0]: clave desconocida \"alto\""},
        {R"({"format": "krv3-report 1", "bands": [{"kind": "detail"}, {"elements": [{}, {"colour": "red"}]}]})",
         "bands[1].elements[1]: clave desconocida \"colour\""},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"font": {"family": "a", "weight": 7}}]}]})",
         "bands[0].elements[0].font: clave desconocida \"weight\""},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"frame": {"top": true, "color": 1}}]}]})",
         "frame: clave desconocida \"color\""},
        // Values of the wrong type, and containers that are not what they must be.
        {R"({"format": "krv3-report 1", "title": 7})", "\"title\" debe ser un texto"},
        {R"({"format": "krv3-report 1", "page": "A4"})", "\"page\" debe ser un objeto"},
        {R"({"format": "krv3-report 1", "page": {"paper": 4}})", "\"paper\""},
        {R"({"format": "krv3-report 1", "bands": {"kind": "detail"}})", "\"bands\" debe ser una lista"},
        {R"({"format": "krv3-report 1", "bands": ["detail"]})", "bands[0]: debe ser un objeto"},
        {R"({"format": "krv3-report 1", "groups": [{"column": 3}]})", "groups[0]: \"column\" debe ser un texto"},
        {R"({"format": "krv3-report 1", "groups": [{"column": "a"}], "bands": [{"kind": "groupHeader", "group": 0.5}]})",
         "\"group\" debe ser un número entero"},
        {R"({"format": "krv3-report 1", "subDetail": {"source": "b", "masterKeys": [1], "detailKeys": ["a"]}})",
         "\"masterKeys\" debe ser una lista de textos"},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"kind": "label", "text": ["a"]}]}]})",
         "bands[0].elements[0]: \"text\" debe ser un texto"},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"x": "10"}]}]})", "\"x\" debe ser un número"},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"font": {"bold": 1}}]}]})",
         "font: \"bold\" debe ser true o false"},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"frame": "all"}]}]})", "\"frame\" debe ser un objeto"},
        // An image names a file of the data folder, nothing else.
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"kind": "image", "file": "/etc/logo.png"}]}]})",
         "carpeta de datos: /etc/logo.png"},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"kind": "image", "file": "../logo.png"}]}]})",
         "carpeta de datos: ../logo.png"},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"kind": "image", "file": "img/../../x.png"}]}]})",
         "carpeta de datos"},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"kind": "image", "file": "C:logo.png"}]}]})",
         "carpeta de datos"},
        {R"({"format": "krv3-report 1", "bands": [{"elements": [{"kind": "image", "file": ".."}]}]})",
         "carpeta de datos"},
    };
    for (const auto& b : broken) {
        // The target starts as the template, so any field the reader sets before failing would
        // make the check below fail.
        ReportDefinition untouched = nuevoReporte();
        const ReportFileResult r = reportFromJson(QByteArray(b.json), &untouched);
        EXPECT_FALSE(r.ok) << b.json;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(b.reason)))
            << b.json << " -> " << r.error.toStdString();
        // On every failure the target must still equal the template, so the reader only commits a
        // definition once the whole input has been accepted.
        EXPECT_TRUE(untouched == nuevoReporte());
    }
    // loadReport fails on a missing file, while loadReportOrTemplate, tested below, succeeds with
    // the template.
    EXPECT_FALSE(loadReport(dir.filePath(QStringLiteral("NoHay.QR2")), &read).ok);
}

TEST(ReportFile, AMissingFileOpensAsTheNewReportTemplate) {
    QTemporaryDir dir;
    ReportDefinition d;
    // A missing path counts as success and fills d with the same definition that nuevoReporte()
    // returns.
    ASSERT_TRUE(loadReportOrTemplate(dir.filePath(QStringLiteral("Nuevo.QR2")), &d).ok);
    EXPECT_TRUE(d == nuevoReporte());
    const ReportBand* footer = d.band(ReportBandKind::PageFooter);
    ASSERT_NE(footer, nullptr);
    bool pageOfPages = false;
    // |= keeps the flag true once any footer element is an expression containing both {page} and
    // {pages}.
    for (const ReportElement& e : footer->elements)
        pageOfPages |= e.kind == ReportElementKind::Expression && e.text.contains(QLatin1String("{page}")) &&
                       e.text.contains(QLatin1String("{pages}"));
    EXPECT_TRUE(pageOfPages);
    EXPECT_NE(d.band(ReportBandKind::Title), nullptr);
    EXPECT_NE(d.band(ReportBandKind::PageHeader), nullptr);
    EXPECT_NE(d.band(ReportBandKind::Detail), nullptr);
}

TEST(ReportFile, ShippedDefinitionsAreCopiedOnlyWhenMissing) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("datos"));
    // The folder does not exist beforehand; the first install copies every bundled file and
    // returns the names it copied.
    EXPECT_EQ(instalaReportesIncluidos(folder), reportesIncluidos());
    QFile edited(QDir(folder).filePath(QStringLiteral("PRODCAT.QR2")));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("editado");
    edited.close();
    // After one file is overwritten and another is deleted, a second install copies only the
    // deleted one and returns just its name.
    QFile::remove(QDir(folder).filePath(QStringLiteral("PRODDET.QR2")));
    EXPECT_EQ(instalaReportesIncluidos(folder), QStringList{QStringLiteral("PRODDET.QR2")});
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    // The overwritten file still holds "editado", so an existing file is never replaced by the
    // bundled copy.
    EXPECT_EQ(edited.readAll(), QByteArray("editado"));
    // archivoReporte keeps only the last component of the given name inside the folder;
    // "../../etc/passwd" becomes folder/passwd.
    EXPECT_EQ(archivoReporte(folder, QStringLiteral("../../etc/passwd")),
              QDir(folder).filePath(QStringLiteral("passwd")));
}

TEST(ReportFile, AFileIsRefusedWithItsNameAndTheFaultAndLeavesNothingHalfRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MAL.QR2"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Valid up to the second band's element, so a reader that kept what it had read would return
    // a report with one band.
    f.write(R"({"format": "krv3-report 1", "bands": [{"kind": "title", "elements": [{"text": "Hola"}]},
               {"kind": "detail", "elements": [{"kind": "field", "columna": "Nombre"}]}]})");
    f.close();
    ReportDefinition d = nuevoReporte();
    const ReportFileResult r = loadReport(path, &d);
    EXPECT_FALSE(r.ok);
    // The error has the form path, then the location inside the JSON, then the fault, each
    // separated by ": ".
    EXPECT_EQ(r.error, path + QStringLiteral(": bands[1].elements[0]: clave desconocida \"columna\""));
    // d still equals the template, which shows that the band parsed before the fault was
    // discarded.
    EXPECT_TRUE(d == nuevoReporte());
}
