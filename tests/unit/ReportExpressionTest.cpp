/*
 * Tests for the report expression engine and the page layout. They cover row conditions and Money
 * formulas: parsing, evaluation and error messages. They check that malformed expressions are
 * refused on save, on load and by erroresDeExpresiones. The layout tests fill a ReportTable,
 * register it in ReportSources and describe bands and elements in a ReportDefinition. layoutReport
 * turns that into a ReportDocument whose pages hold ReportDrawItem rectangles, and the tests
 * compare positions in millimetres from the page corner. One test also exports the same report
 * through the streamed PDF writer and reads the text back with the external pdftotext tool.
 * Another checks group totals against SQLite's GROUP BY.
 */
#include "core/reports/ReportExpression.h"
#include "core/reports/ReportExpressionHelp.h"
#include "core/reports/ReportFile.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportRenderer.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

using namespace krv3;

namespace {

// Wraps a fixed row as a ReportRowLookup. An absent column returns false, so the engine can tell a
// missing column from a present null, like Nulo below.
ReportRowLookup lookup(const QHash<QString, QVariant>& row) {
    return [row](const QString& column, QVariant* value) {
        if (!row.contains(column)) return false;
        *value = row.value(column);
        return true;
    };
}

// Builds an element of any kind with its text and rectangle; the remaining fields keep
// ReportElement's defaults.
ReportElement element(ReportElementKind kind, const QString& text, double x, double y, double w, double h) {
    ReportElement e;
    e.kind = kind;
    e.text = text;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    return e;
}

ReportElement fieldOf(const QString& column, double x, double y, double w, double h) {
    ReportElement e = element(ReportElementKind::Field, {}, x, y, w, h);
    e.column = column;
    return e;
}

// Returns the first text item on the page whose text matches exactly, or nullptr, so tests can
// read where a value landed.
const ReportDrawItem* findText(const ReportPage& page, const QString& text) {
    for (const ReportDrawItem& i : page.items)
        if (i.kind == ReportDrawItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

// Unique, ordered words, so a lost, repeated or reordered piece of text shows.
QString longText(int words) {
    QStringList w;
    for (int i = 1; i <= words; ++i)
        w << QStringLiteral("palabra%1").arg(i, 4, 10, QLatin1Char('0'));
    return w.join(QLatin1Char(' '));
}

// Runs pdftotext with "-" as the output, so the text comes on standard output, and waits up to 30
// seconds. On failure it records a non-fatal failure and returns an empty string, so the later
// comparisons fail visibly instead of the test stopping.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Text that looks numeric, like "1500.50", is compared as a number. Text comparison is
// case-sensitive and accepts single or double quotes, with '' standing for a quote inside. A null
// value equals both 0 and the empty text.
TEST(ReportCondition, ConditionsOnTheRowHoldAsWritten) {
    const QHash<QString, QVariant> row = {
        {QStringLiteral("Importe"), QStringLiteral("1500.50")},
        {QStringLiteral("Retencion"), 0.0},
        {QStringLiteral("Moneda"), QStringLiteral("USD")},
        {QStringLiteral("Cant"), 3},
        {QStringLiteral("Nulo"), QVariant()},
        {QStringLiteral("Nombre"), QStringLiteral("O'Brien")},
        {QStringLiteral("Saldo"), QStringLiteral("-1")},
        {QStringLiteral("Suma"), 0.1 + 0.2},
        {QStringLiteral("Clave"), QStringLiteral("A-7")},
    };
    const struct {
        const char* condition;
        bool holds;
    } cases[] = {
        {"", true},
        {"Retencion <> 0", false},
        {"Retencion = 0", true},
        {"Importe >= 1500.5", true},
        {"Importe > 1500.5", false},
        {"Importe < 1500.5001", true},
        {"Importe <= 1500.4999", false},
        {"Moneda = 'USD'", true},
        {"Moneda <> \"USD\"", false},
        {"Moneda = 'usd'", false},
        {"Moneda < 'ZZZ'", true},
        {"Moneda = 'USD' and Importe > 2000", false},
        {"Moneda = 'MXN' or Importe > 2000 or Cant = 3", true},
        {"Moneda = 'MXN' and Cant = 3 or Cant = 3", true},   // and binds tighter than or
        {"Moneda = 'MXN' and (Cant = 3 or Cant = 3)", false},
        {"Nulo = 0", true},
        {"Nulo = ''", true},
        {"Nombre = 'O''Brien'", true},
        {"Saldo < -0.5", true},
        {"Saldo >= -1", true},
        {"Suma = 0.3", true}, // read as Money, not as a binary double
        {"Clave = 7", false}, // not a number: compared as text
    };
    for (const auto& c : cases) {
        ReportCondition cond;
        QString error;
        const bool parsed = ReportCondition::parse(QString::fromUtf8(c.condition), &cond, &error);
        ASSERT_TRUE(parsed) << c.condition << ": " << error.toStdString();
        EXPECT_EQ(cond.holds(lookup(row)), c.holds) << c.condition;
    }
    // When a column is missing, holds records it in the missing list and the or still succeeds
    // through Moneda; columns() lists every column the condition names, in the order written.
    ReportCondition cond;
    ASSERT_TRUE(ReportCondition::parse(QStringLiteral("Falta = 1 or Moneda = 'USD'"), &cond, nullptr));
    QStringList missing;
    EXPECT_TRUE(cond.holds(lookup(row), &missing));
    EXPECT_EQ(missing, QStringList{QStringLiteral("Falta")});
    EXPECT_EQ(cond.columns(), QStringList({"Falta", "Moneda"}));
}

// Each malformed condition must fail to parse, and its message must contain the given reason, so
// the user learns what is wrong and where.
TEST(ReportCondition, MalformedConditionsAreRefusedWithWhatIsWrong) {
    const struct {
        const char* condition;
        const char* reason;
    } cases[] = {
        {"Importe >", "se esperaba un número o un texto"},
        {"Importe 5", "se esperaba un operador"},
        {"= 5", "se esperaba el nombre de una columna"},
        {"Importe = 5 and", "se esperaba el nombre de una columna"},
        {"(Importe = 5", "falta cerrar el paréntesis"},
        {"Moneda = 'USD", "falta cerrar el texto"},
        {"Importe = 5 Moneda = 'x'", "sobra \"Moneda\""},
        {"Importe ! 5", "carácter no permitido \"!\""},
        {"Importe = abc", "se esperaba un número o un texto"},
        {"Importe == 5", "se esperaba un número o un texto"},
        {"Importe = 1.2.3", "número no válido"},
        {"Importe = 5; DROP TABLE x", "carácter no permitido \";\""},
        {"Cant AND Cant = 3", "se esperaba un operador"},
    };
    for (const auto& c : cases) {
        ReportCondition cond;
        QString error;
        EXPECT_FALSE(ReportCondition::parse(QString::fromUtf8(c.condition), &cond, &error)) << c.condition;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.condition << " -> " << error.toStdString();
    }
}

// Results are compared as text with four decimals, rounding half away from zero. For example, 10/3
// gives 3.3333 and 20/3 gives 6.6667, while 0.0001/2 = 0.00005 rounds to 0.0001 and its negative
// to -0.0001. A null operand counts as 0. Division by zero, text operands, missing columns and a
// product out of Money's range give no value.
TEST(ReportFormula, RowArithmeticIsExactMoney) {
    const QHash<QString, QVariant> row = {
        {QStringLiteral("Cantidad"), 3},
        {QStringLiteral("Costo"), QStringLiteral("12.3456")},
        {QStringLiteral("Cero"), 0},
        {QStringLiteral("Texto"), QStringLiteral("abc")},
        {QStringLiteral("Nulo"), QVariant()},
        {QStringLiteral("Decimo"), 0.1},
    };
    const struct {
        const char* formula;
        const char* value; // nullptr: no value
    } cases[] = {
        {"Cantidad*Costo", "37.0368"},
        {"(Cantidad + 1) * Costo", "49.3824"},
        {"Cantidad + 1 * Costo", "15.3456"},
        {"Costo / Cantidad", "4.1152"},
        {"10/3", "3.3333"},
        {"20/3", "6.6667"},
        {"-20/3", "-6.6667"},
        {"0.0001/2", "0.0001"},   // half away from zero
        {"-0.0001/2", "-0.0001"},
        {"0.0005*0.5", "0.0003"},
        {"0.0004*0.5", "0.0002"},
        {"Decimo + 0.2", "0.3000"},
        {"Cantidad - -2", "5.0000"},
        {"2+3*4", "14.0000"},
        {"Nulo + 1", "1.0000"},
        {"Costo / Cero", nullptr},
        {"Costo / (Cantidad - 3)", nullptr},
        {"Texto * 2", nullptr},
        {"NoExiste + 1", nullptr},
        {"90000000000 * 90000000000", nullptr}, // out of range
    };
    for (const auto& c : cases) {
        ReportFormula f;
        QString error;
        ASSERT_TRUE(ReportFormula::parse(QString::fromUtf8(c.formula), &f, &error)) << c.formula << error.toStdString();
        const std::optional<Money> v = f.value(lookup(row));
        if (!c.value) {
            // The message after << is only built when the expectation fails, that is when v does
            // hold a value, so v-> is dereferenced only then.
            EXPECT_FALSE(v.has_value()) << c.formula << " -> " << v->toString(4).toStdString();
        } else {
            ASSERT_TRUE(v.has_value()) << c.formula;
            EXPECT_EQ(v->toString(4).toStdString(), c.value) << c.formula;
        }
    }
    // Incomplete formulas, two operands without an operator, an operator the grammar lacks and the
    // empty formula are all refused with a message.
    for (const char* bad : {"Cantidad *", "(Cantidad", "Cantidad Costo", "Cantidad % 2", ""}) {
        ReportFormula f;
        QString error;
        EXPECT_FALSE(ReportFormula::parse(QString::fromUtf8(bad), &f, &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

// saveReport checks every condition and formula first. The error names the element and says the
// expression "no es válida", and no file is written.
TEST(ReportFile, AMalformedConditionOrFormulaIsRefusedNamingItsElement) {
    ReportDefinition r;
    ReportBand b;
    ReportElement e = element(ReportElementKind::Label, QStringLiteral("RET"), 0, 0, 30, 5);
    e.name = QStringLiteral("lbRetencion");
    e.visibleIf = QStringLiteral("Retencion <>");
    b.elements.push_back(e);
    r.bands.push_back(b);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R.QR2"));
    const ReportFileResult saved = saveReport(r, path);
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.contains(QStringLiteral("lbRetencion"))) << saved.error.toStdString();
    EXPECT_TRUE(saved.error.contains(QStringLiteral("no es válida"))) << saved.error.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    // The same definition written by hand is refused when read.
    r.bands[0].elements[0].visibleIf.clear();
    QByteArray json = reportToJson(r);
    json.replace("\"name\": \"lbRetencion\"", "\"name\": \"lbRetencion\", \"visibleIf\": \"Retencion <>\"");
    ReportDefinition read;
    ReportFileResult loaded = reportFromJson(json, &read);
    EXPECT_FALSE(loaded.ok);
    EXPECT_TRUE(loaded.error.contains(QStringLiteral("elemento lbRetencion"))) << loaded.error.toStdString();

    // A band's condition and an Expression's formula too.
    r.bands[0].visibleIf = QStringLiteral("Total = ");
    EXPECT_TRUE(erroresDeExpresiones(r).contains(QStringLiteral("banda detalle"))) << erroresDeExpresiones(r).toStdString();
    r.bands[0].visibleIf = QStringLiteral("Total = 0");
    // A {=...} formula inside an Expression's text is parsed too, and the incomplete one blocks
    // the save.
    ReportElement ex = element(ReportElementKind::Expression, QStringLiteral("Importe {=Cantidad * }"), 0, 5, 30, 5);
    ex.name = QStringLiteral("exImporte");
    r.bands[0].elements.push_back(ex);
    EXPECT_TRUE(erroresDeExpresiones(r).contains(QStringLiteral("exImporte"))) << erroresDeExpresiones(r).toStdString();
    EXPECT_FALSE(saveReport(r, path).ok);
    // Once both expressions are valid, saving succeeds and loading returns an equal definition.
    r.bands[0].elements[1].text = QStringLiteral("Importe {=Cantidad * Costo}");
    EXPECT_TRUE(erroresDeExpresiones(r).isEmpty());
    ASSERT_TRUE(saveReport(r, path).ok);
    ASSERT_TRUE(loadReport(path, &read).ok);
    EXPECT_TRUE(read == r);
}

// Row 1 has a 40-word note in a growing 40 mm field. A value sits beside the note and a label 6 mm
// down; row 2 is short. The band is 12 mm with a 10 mm top margin.
TEST(ReportLayout, GrowingTextWrapsGrowsItsBandAndPushesWhatIsBelow) {
    const QString notes = longText(40);
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("Notas"), QStringLiteral("Lado")});
    t->addRow({notes, QStringLiteral("LADO1")});
    t->addRow({QStringLiteral("CORTO"), QStringLiteral("LADO2")});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    r.page.marginTop = 10;
    ReportElement n = fieldOf(QStringLiteral("Notas"), 0, 0, 40, 5);
    n.canGrow = true;
    ReportElement lado = fieldOf(QStringLiteral("Lado"), 50, 0, 30, 5);
    ReportElement abajo = element(ReportElementKind::Label, QStringLiteral("ABAJO"), 0, 6, 30, 5);
    r.bands = {ReportBand{ReportBandKind::Detail, 0, 12, {n, lado, abajo}, {}}};
    const ReportDocument doc = layoutReport(r, s);
    ASSERT_EQ(doc.pageCount(), 1);
    const ReportPage& page = doc.pages[0];

    // The first row: the note's lines, one under the other, inside its width.
    QStringList lines;
    double lineHeight = 0, nextTop = 10;
    // Collects the note's lines in page order. Each must start at the left margin, span the
    // field's full 40 mm width and begin where the previous line ended.
    for (const ReportDrawItem& i : page.items)
        if (i.text.startsWith(QLatin1String("palabra"))) {
            lines << i.text;
            EXPECT_DOUBLE_EQ(i.rect.left(), 10.0);
            EXPECT_DOUBLE_EQ(i.rect.width(), 40.0);
            EXPECT_NEAR(i.rect.top(), nextTop, 1e-9);
            lineHeight = i.rect.height();
            nextTop = i.rect.bottom();
        }
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.join(QLatin1Char(' ')), notes);
    EXPECT_GT(lineHeight, 2.0);
    // The field grows by the lines' total height minus its designed 5 mm; for example, 7 lines of
    // 4 mm give 28 - 5 = 23 mm.
    const double growth = lines.size() * lineHeight - 5;
    ASSERT_GT(growth, 0);

    const ReportDrawItem* lado1 = findText(page, QStringLiteral("LADO1"));
    ASSERT_NE(lado1, nullptr);
    // An element beside the growing one keeps its designed top; only what starts below it moves.
    EXPECT_DOUBLE_EQ(lado1->rect.top(), 10.0); // beside the note: stays
    std::vector<const ReportDrawItem*> below;
    for (const ReportDrawItem& i : page.items)
        if (i.text == QLatin1String("ABAJO")) below.push_back(&i);
    ASSERT_EQ(below.size(), 2u);
    // The label at y 6 prints once per row: first at 10 + 6 plus the growth, then in the second
    // row 6 mm below that row's top.
    EXPECT_NEAR(below[0]->rect.top(), 10 + 6 + growth, 1e-9); // moved down by the growth
    // The band grew by as much: the second row starts that much lower, and its short text
    // prints as it did without growing.
    const ReportDrawItem* corto = findText(page, QStringLiteral("CORTO"));
    ASSERT_NE(corto, nullptr);
    EXPECT_NEAR(corto->rect.top(), 10 + 12 + growth, 1e-9);
    EXPECT_DOUBLE_EQ(corto->rect.height(), 5.0);
    EXPECT_NEAR(below[1]->rect.top(), 10 + 12 + growth + 6, 1e-9);
}

// With 30 short rows and a page header, turning canGrow on must change no item, text or rectangle,
// on any page, because no text needs a second line.
TEST(ReportLayout, ShortTextLaysOutAsWithoutGrowingAndLongWordsBreakByCharacters) {
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("Notas")});
    for (int i = 0; i < 30; ++i)
        t->addRow({QStringLiteral("CORTO %1").arg(i)});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    ReportElement n = fieldOf(QStringLiteral("Notas"), 0, 0, 40, 5);
    ReportElement box = element(ReportElementKind::Box, {}, 0, 0, 60, 6);
    r.bands = {ReportBand{ReportBandKind::PageHeader, 0, 8, {element(ReportElementKind::Label, QStringLiteral("E"), 0, 0, 20, 5)}, {}},
               ReportBand{ReportBandKind::Detail, 0, 6, {n, box}, {}}};
    const ReportDocument plain = layoutReport(r, s);
    r.bands[1].elements[0].canGrow = true;
    const ReportDocument growing = layoutReport(r, s);
    ASSERT_EQ(plain.pageCount(), growing.pageCount());
    for (size_t p = 0; p < plain.pages.size(); ++p) {
        ASSERT_EQ(plain.pages[p].items.size(), growing.pages[p].items.size());
        for (size_t i = 0; i < plain.pages[p].items.size(); ++i) {
            EXPECT_EQ(plain.pages[p].items[i].text, growing.pages[p].items[i].text);
            EXPECT_EQ(plain.pages[p].items[i].rect, growing.pages[p].items[i].rect);
        }
    }

    // A 153-character word cannot fit a 40 mm line, so it must be broken between characters, with
    // no empty line produced.
    const QString word = QString(150, QLatin1Char('W')) + QStringLiteral("FIN");
    auto w = std::make_shared<ReportTable>(QStringList{QStringLiteral("Notas")});
    w->addRow({QStringLiteral("antes ") + word + QStringLiteral(" despues")});
    ReportSources ws;
    ws.add(QStringLiteral("w"), w);
    // Dropping the page header leaves only the note's lines as text items; the box draws as a
    // different kind.
    r.bands.erase(r.bands.begin());
    const ReportDocument broken = layoutReport(r, ws);
    QStringList lines;
    for (const ReportDrawItem& i : broken.pages[0].items)
        if (i.kind == ReportDrawItem::Kind::Text) lines << i.text;
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first(), QStringLiteral("antes"));
    for (const QString& l : lines)
        EXPECT_FALSE(l.isEmpty());
    // Every character, once, in order.
    EXPECT_EQ(lines.join(QLatin1Char(' ')).remove(QLatin1Char(' ')), QStringLiteral("antes") + word + QStringLiteral("despues"));
}

// A 900-word note in an 80 mm growing field, between short rows 1 and 3, runs over several pages.
// Each page must keep its header and footer, and every word must print once, in order, both in the
// laid-out document and in the exported PDF.
TEST(ReportLayout, AGrownBandTallerThanThePageContinuesOnTheNextOneExactlyOnce) {
    const QString notes = longText(900);
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("Folio"), QStringLiteral("Notas")});
    t->addRow({1, QStringLiteral("primera")});
    t->addRow({2, notes});
    t->addRow({3, QStringLiteral("ultima")});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    ReportElement folio = fieldOf(QStringLiteral("Folio"), 0, 0, 15, 5);
    ReportElement n = fieldOf(QStringLiteral("Notas"), 20, 0, 80, 5);
    n.canGrow = true;
    n.frame = {true, true, true, true, 0.2};
    r.bands = {
        ReportBand{ReportBandKind::PageHeader, 0, 10, {element(ReportElementKind::Label, QStringLiteral("ENCABEZADO"), 0, 0, 50, 5)}, {}},
        ReportBand{ReportBandKind::Detail, 0, 6, {folio, n}, {}},
        ReportBand{ReportBandKind::PageFooter, 0, 10,
                   {element(ReportElementKind::Expression, QStringLiteral("Página {page} de {pages}"), 0, 2, 50, 5)}, {}},
    };
    const ReportDocument doc = layoutReport(r, s);
    ASSERT_GE(doc.pageCount(), 3);
    // Top of the 10 mm page footer; no item other than the footer may reach below it.
    const double footerTop = r.page.paperHeight() - r.page.marginBottom - 10;
    QStringList words;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto& items = doc.pages[size_t(p)].items;
        // The header is the first item of every page and the footer the last; {pages} resolves to
        // the final page count on every page.
        EXPECT_EQ(items.front().text, QStringLiteral("ENCABEZADO"));
        EXPECT_EQ(items.back().text, QStringLiteral("Página %1 de %2").arg(p + 1).arg(doc.pageCount()));
        bool first = true;
        for (const ReportDrawItem& i : items) {
            if (&i == &items.back()) break;
            EXPECT_LE(i.rect.bottom(), footerTop + 1e-9) << "page " << p << " " << i.text.toStdString();
            if (!i.text.startsWith(QLatin1String("palabra"))) continue;
            // On every page after the first, the note resumes right under the 10 mm header.
            if (first && p > 0) EXPECT_DOUBLE_EQ(i.rect.top(), r.page.marginTop + 10); // after the header
            first = false;
            words << i.text.split(QLatin1Char(' '));
        }
    }
    EXPECT_EQ(words.join(QLatin1Char(' ')), notes);
    // The outline follows the text over the pages: open at the cut, closed at the ends.
    int framePieces = 0;
    for (const ReportPage& p : doc.pages)
        for (const ReportDrawItem& i : p.items)
            if (i.kind == ReportDrawItem::Kind::Text && i.text.isEmpty() && i.frame.left) ++framePieces;
    EXPECT_EQ(framePieces, doc.pageCount());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("largo.pdf"));
    // The streamed PDF export must produce as many pages as the in-memory layout.
    const ReportPdfResult written = exportReportPdfStreamed(r, s, {}, pdf);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_EQ(written.pages, doc.pageCount());
    QString text = pdfText(pdf);
    // pdftotext breaks lines its own way, so all whitespace is collapsed to single spaces before
    // comparing.
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    QString only = text;
    // Removes the header, footers, the other rows' notes and the folio digits; \b keeps digits
    // inside the palabraNNNN words from matching, so only the long note remains.
    only.remove(QRegularExpression(QStringLiteral("(ENCABEZADO|Página \\d+ de \\d+|primera|ultima|\\b[123]\\b)")));
    EXPECT_EQ(only.simplified(), notes);
    // The first and last words each appear once, so no piece is printed twice at a page cut.
    EXPECT_EQ(text.count(QStringLiteral("palabra0001 ")), 1);
    EXPECT_EQ(text.count(QStringLiteral("palabra0900")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("ultima")));
}

// The observation field is 8 mm tall at y 5 in a 13 mm band. Row 1 has no observation, so the band
// shrinks to 5 mm and row 2 starts at 15. Row 2's observation is one line of height h, so row 3
// starts at 20 + h.
TEST(ReportLayout, ShrinkingGivesBackTheHeightAnEmptyTextDoesNotUse) {
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("Obs"), QStringLiteral("Folio")});
    t->addRow({QString(), 1});
    t->addRow({QStringLiteral("CON OBSERVACION"), 2});
    t->addRow({QString(), 3});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    r.page.marginTop = 10;
    ReportElement folio = fieldOf(QStringLiteral("Folio"), 0, 0, 20, 5);
    ReportElement obs = fieldOf(QStringLiteral("Obs"), 0, 5, 80, 8);
    obs.canShrink = true;
    r.bands = {ReportBand{ReportBandKind::Detail, 0, 13, {folio, obs}, {}}};
    const ReportDocument doc = layoutReport(r, s);
    const ReportPage& page = doc.pages[0];
    const ReportDrawItem* f1 = findText(page, QStringLiteral("1"));
    const ReportDrawItem* f2 = findText(page, QStringLiteral("2"));
    const ReportDrawItem* o = findText(page, QStringLiteral("CON OBSERVACION"));
    const ReportDrawItem* f3 = findText(page, QStringLiteral("3"));
    ASSERT_TRUE(f1 && f2 && o && f3);
    EXPECT_DOUBLE_EQ(f1->rect.top(), 10.0);
    EXPECT_DOUBLE_EQ(f2->rect.top(), 15.0); // the empty observation took no height
    EXPECT_DOUBLE_EQ(o->rect.top(), 20.0);
    EXPECT_GT(o->rect.height(), 2.0);
    EXPECT_LT(o->rect.height(), 8.0); // one line, not the designed 8 mm
    EXPECT_NEAR(f3->rect.top(), 20.0 + o->rect.height(), 1e-9);
}

// Address lines stacked one under the other, each giving its room back when empty: the rooms of
// several empty lines add up, and what is below moves up by all of them.
TEST(ReportLayout, StackedShrinkingLinesGiveBackTheirRoomsTogether) {
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("L1"), QStringLiteral("L2"),
                                                       QStringLiteral("L3"), QStringLiteral("Pie")});
    t->addRow({QStringLiteral("CALLE 1"), QString(), QString(), QStringLiteral("PIE A")});
    t->addRow({QStringLiteral("CALLE 2"), QStringLiteral("COLONIA"), QString(), QStringLiteral("PIE B")});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    r.page.marginTop = 10;
    std::vector<ReportElement> es;
    for (int l = 0; l < 3; ++l) {
        ReportElement e = fieldOf(QStringLiteral("L%1").arg(l + 1), 0, l * 5.0, 80, 5);
        e.canShrink = true;
        es.push_back(e);
    }
    es.push_back(fieldOf(QStringLiteral("Pie"), 0, 15, 80, 5));
    r.bands = {ReportBand{ReportBandKind::Detail, 0, 20, es, {}}};
    const ReportDocument doc = layoutReport(r, s);
    const ReportPage& page = doc.pages[0];
    const ReportDrawItem* calle1 = findText(page, QStringLiteral("CALLE 1"));
    const ReportDrawItem* pieA = findText(page, QStringLiteral("PIE A"));
    const ReportDrawItem* calle2 = findText(page, QStringLiteral("CALLE 2"));
    const ReportDrawItem* colonia = findText(page, QStringLiteral("COLONIA"));
    const ReportDrawItem* pieB = findText(page, QStringLiteral("PIE B"));
    ASSERT_TRUE(calle1 && pieA && calle2 && colonia && pieB);
    const double linea = calle1->rect.height(); // one line of text, less than the designed 5 mm
    ASSERT_GT(linea, 2.0);
    ASSERT_LT(linea, 5.0);
    // First row: one line printed, two empty ones give back all their room.
    EXPECT_NEAR(pieA->rect.top(), 10.0 + linea, 1e-9);
    // Row 2 starts where row 1's footer line ends, so row 1's band kept only what it printed.
    EXPECT_NEAR(calle2->rect.top(), pieA->rect.bottom(), 1e-9);
    // Second row: two lines, one empty.
    EXPECT_NEAR(colonia->rect.top(), calle2->rect.top() + linea, 1e-9);
    EXPECT_NEAR(pieB->rect.top(), calle2->rect.top() + 2 * linea, 1e-9);
}

TEST(ReportLayout, HiddenBandsTakeNoHeightAndHiddenElementsDoNotPrint) {
    auto t = std::make_shared<ReportTable>(
        QStringList{QStringLiteral("Folio"), QStringLiteral("Importe"), QStringLiteral("Retencion")});
    t->addRow({1, QStringLiteral("100.00"), QStringLiteral("0")});
    t->addRow({2, QStringLiteral("0.00"), QStringLiteral("5.25")});
    t->addRow({3, QStringLiteral("250.50"), QStringLiteral("12.5")});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    r.page.marginTop = 10;
    ReportElement folio = fieldOf(QStringLiteral("Folio"), 0, 0, 20, 5);
    ReportElement ret = element(ReportElementKind::Label, QStringLiteral("CON RETENCION"), 30, 0, 40, 5);
    ret.visibleIf = QStringLiteral("Retencion <> 0");
    ReportBand detail{ReportBandKind::Detail, 0, 7, {folio, ret}, QStringLiteral("Importe > 0")};
    ReportElement total = element(ReportElementKind::Expression, QStringLiteral("T {sum:Importe}"), 0, 0, 50, 5);
    ReportBand summary{ReportBandKind::Summary, 0, 6, {total}, QStringLiteral("Importe >= 250.5 and Folio = 3")};
    r.bands = {detail, summary};
    const ReportDocument doc = layoutReport(r, s);
    const ReportPage& page = doc.pages[0];
    QStringList texts;
    for (const ReportDrawItem& i : page.items)
        texts << i.text;
    EXPECT_EQ(texts, QStringList({"1", "3", "CON RETENCION", "T 350.50"}));
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("3"))->rect.top(), 17.0); // row 2 took no height
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("T 350.50"))->rect.top(), 24.0);
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(QLatin1Char(';')).toStdString();

    // A condition that does not hold for the last row hides the summary; one naming a column
    // the row lacks prints nothing either and names the column.
    r.bands[1].visibleIf = QStringLiteral("Folio = 1");
    EXPECT_EQ(findText(layoutReport(r, s).pages[0], QStringLiteral("T 350.50")), nullptr);
    // A condition on a missing column hides the band and adds a warning naming the column.
    r.bands[1].visibleIf = QStringLiteral("NoHay = 1");
    const ReportDocument missing = layoutReport(r, s);
    EXPECT_EQ(findText(missing.pages[0], QStringLiteral("T 350.50")), nullptr);
    EXPECT_TRUE(missing.warnings.contains(QStringLiteral("no existe la columna NoHay")));
    // Built in code without going through a file: a malformed condition never stops printing.
    r.bands[1].visibleIf = QStringLiteral("Folio = ");
    const ReportDocument malformed = layoutReport(r, s);
    EXPECT_NE(findText(malformed.pages[0], QStringLiteral("T 350.50")), nullptr);
    EXPECT_FALSE(malformed.warnings.isEmpty());
}

// For row 1, 3 × 1234.5678 = 3703.7034 masks to 3,703.70, and 1234.5678 / 2 gives 617.28. Row 2
// divides by 0, so no value prints between the brackets. Row 3's null Costo counts as 0 in
// arithmetic.
TEST(ReportLayout, RowArithmeticAndAggregatesPrintThroughTheMask) {
    auto t = std::make_shared<ReportTable>(
        QStringList{QStringLiteral("Cantidad"), QStringLiteral("Costo"), QStringLiteral("Divisor")});
    t->addRow({3, QStringLiteral("1234.5678"), 2});
    t->addRow({QStringLiteral("0.5"), QStringLiteral("10"), 0});
    t->addRow({2, QVariant(), 3});
    ReportSources s;
    s.add(QStringLiteral("t"), t);
    ReportDefinition r;
    ReportElement e = element(ReportElementKind::Expression,
                              QStringLiteral("[{=Cantidad*Costo}] [{=Costo/Divisor}] [{=(Cantidad+1)*2}]"), 0, 0, 150, 5);
    e.mask = QStringLiteral("#,##0.00");
    ReportElement sums = element(ReportElementKind::Expression,
                                 QStringLiteral("{count} {sum:Costo} {avg:Costo} {min:Costo} {max:Costo} {avg:Divisor}"), 0, 0, 150, 5);
    sums.mask = QStringLiteral("0.0000");
    // The summary averages Costo over the two non-null rows: 1244.5678 / 2 = 622.2839. Divisor
    // averages (2 + 0 + 3) / 3 = 1.6667.
    r.bands = {ReportBand{ReportBandKind::Detail, 0, 6, {e}, {}}, ReportBand{ReportBandKind::Summary, 0, 6, {sums}, {}}};
    const ReportDocument doc = layoutReport(r, s);
    QStringList texts;
    for (const ReportDrawItem& i : doc.pages[0].items)
        texts << i.text;
    // Row 3 has no cost: 0 in arithmetic, left out of the average, minimum and maximum.
    EXPECT_EQ(texts, QStringList({"[3,703.70] [617.28] [8.00]", "[5.00] [] [3.00]", "[0.00] [0.00] [6.00]",
                                  "3 1244.5678 622.2839 10.0000 1234.5678 1.6667"}));
    // columnasDeReporte gathers the columns the expressions read.
    EXPECT_EQ(columnasDeReporte(r), QStringList({"Cantidad", "Costo", "Divisor"}));
}

// Two group levels with totals in both footers, checked against SQL's own GROUP BY of the same
// rows.
TEST(ReportLayout, NestedGroupTotalsAgreeWithSql) {
    // A unique connection name keeps this test's database apart from any other connection in the
    // process.
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE m (Oficina TEXT, Proveedor TEXT, Centavos INTEGER)")));
        auto t = std::make_shared<ReportTable>(
            QStringList{QStringLiteral("Oficina"), QStringLiteral("Proveedor"), QStringLiteral("Importe")});
        // Group sizes 3, 7 | 9, 3 | 1: no average falls on a half at the fifth decimal.
        const struct {
            const char* oficina;
            const char* proveedor;
            int rows;
        } groups[] = {{"01", "P1", 3}, {"01", "P2", 7}, {"02", "P1", 9}, {"02", "P3", 3}, {"03", "P9", 1}};
        // A fixed seed makes the amounts and the shuffle the same on every run.
        QRandomGenerator random(20261214);
        std::vector<std::vector<QVariant>> rows;
        for (const auto& g : groups)
            for (int i = 0; i < g.rows; ++i) {
                // bounded(2000000) gives 0 to 1999999, so amounts range from -3000.00 to 16999.99,
                // negatives included.
                const qint64 cents = qint64(random.bounded(2000000)) - 300000;
                rows.push_back({QString::fromLatin1(g.oficina), QString::fromLatin1(g.proveedor),
                                Money::fromCents(cents).toString(2)});
                q.prepare(QStringLiteral("INSERT INTO m VALUES (?, ?, ?)"));
                q.addBindValue(QString::fromLatin1(g.oficina));
                q.addBindValue(QString::fromLatin1(g.proveedor));
                q.addBindValue(cents);
                ASSERT_TRUE(q.exec());
            }
        // Handed over shuffled: the report sorts by its groups.
        std::shuffle(rows.begin(), rows.end(), random);
        for (const auto& row : rows)
            t->addRow(row);
        ReportSources s;
        s.add(QStringLiteral("m"), t);

        ReportDefinition r;
        r.groups = {{QStringLiteral("Oficina")}, {QStringLiteral("Proveedor")}};
        // Every footer prints count, sum, average, min and max of Importe, separated by |, with
        // four decimals.
        const auto footer = [](const char* prefix) {
            ReportElement e = element(ReportElementKind::Expression,
                                      QString::fromLatin1(prefix) +
                                          QStringLiteral(" {count}|{sum:Importe}|{avg:Importe}|{min:Importe}|{max:Importe}"),
                                      0, 0, 190, 5);
            e.mask = QStringLiteral("0.0000");
            return e;
        };
        ReportElement ofi = fieldOf(QStringLiteral("Oficina"), 0, 0, 20, 5);
        ReportElement prov = fieldOf(QStringLiteral("Proveedor"), 25, 0, 20, 5);
        ReportElement totalOfi = footer("O");
        totalOfi.text = QStringLiteral("{=0}") + totalOfi.text; // arithmetic beside totals: "0.0000O ..."
        // Group 1 (Proveedor) footers print office, provider and the P line; group 0 (Oficina)
        // footers print the office and the O line; the summary prints the T line.
        r.bands = {ReportBand{ReportBandKind::GroupFooter, 1, 5, {ofi, prov, footer("P")}, {}},
                   ReportBand{ReportBandKind::GroupFooter, 0, 5, {ofi, totalOfi}, {}},
                   ReportBand{ReportBandKind::Summary, 0, 5, {footer("T")}, {}}};
        const ReportDocument doc = layoutReport(r, s);
        ASSERT_EQ(doc.pageCount(), 1);
        QStringList got;
        for (const ReportDrawItem& i : doc.pages[0].items)
            got << i.text;

        // Builds the expected line from a SQL row starting at column first. AVG comes back as a
        // double in cents, so it is divided by 100 and rounded through Money.
        const auto line = [](const QString& prefix, QSqlQuery& sql, int first) {
            return prefix + QStringLiteral(" %1|%2|%3|%4|%5")
                                .arg(sql.value(first).toInt())
                                .arg(Money::fromCents(sql.value(first + 1).toLongLong()).toString(4),
                                     Money::fromDouble(sql.value(first + 2).toDouble() / 100.0).toString(4),
                                     Money::fromCents(sql.value(first + 3).toLongLong()).toString(4),
                                     Money::fromCents(sql.value(first + 4).toLongLong()).toString(4));
        };
        const QString aggregates = QStringLiteral("COUNT(*), SUM(Centavos), AVG(Centavos), MIN(Centavos), MAX(Centavos)");
        QStringList expected;
        QSqlQuery ofis(db), provs(db);
        // For each office in order, the provider footers come first and the office footer follows,
        // matching the nesting the layout prints.
        ASSERT_TRUE(ofis.exec(QStringLiteral("SELECT Oficina, %1 FROM m GROUP BY Oficina ORDER BY Oficina").arg(aggregates)));
        while (ofis.next()) {
            provs.prepare(QStringLiteral("SELECT Proveedor, %1 FROM m WHERE Oficina = ? GROUP BY Proveedor ORDER BY Proveedor")
                              .arg(aggregates));
            provs.addBindValue(ofis.value(0));
            ASSERT_TRUE(provs.exec());
            while (provs.next())
                expected << ofis.value(0).toString() << provs.value(0).toString() << line(QStringLiteral("P"), provs, 1);
            expected << ofis.value(0).toString() << QStringLiteral("0.0000") + line(QStringLiteral("O"), ofis, 1);
        }
        QSqlQuery all(db);
        ASSERT_TRUE(all.exec(QStringLiteral("SELECT %1 FROM m").arg(aggregates)) && all.next());
        expected << line(QStringLiteral("T"), all, 0);
        EXPECT_EQ(got, expected);
        // 5 provider footers of 3 items, 3 office footers of 2 and one summary line make 22.
        EXPECT_EQ(expected.size(), 5 * 3 + 3 * 2 + 1);
    }
    QSqlDatabase::removeDatabase(connection);
}

// The help tables must describe every token in the list below, and every operator they list must
// actually parse.
TEST(ReportExpressionHelp, ListsEveryTokenTheEngineUnderstands) {
    QStringList syntax;
    for (const ReportHelpEntry& e : tokensDeExpresion()) {
        EXPECT_FALSE(e.description.isEmpty()) << e.syntax.toStdString();
        syntax << e.syntax;
    }
    for (const char* token : {"{page}", "{pages}", "{date}", "{time}", "{count}", "{sum:COLUMNA}", "{avg:COLUMNA}",
                              "{min:COLUMNA}", "{max:COLUMNA}", "{=FORMULA}"})
        EXPECT_TRUE(syntax.contains(QString::fromLatin1(token))) << token;
    QStringList ops;
    for (const ReportHelpEntry& e : operadoresDeCondicion())
        ops << e.syntax;
    // Every operator listed parses in a condition.
    for (const QString& op : ops) {
        if (op.startsWith(QLatin1Char('\'')) || op.startsWith(QLatin1Char('(')) || op == QLatin1String("and") ||
            op == QLatin1String("or"))
            continue;
        ReportCondition c;
        EXPECT_TRUE(ReportCondition::parse(QStringLiteral("A %1 1").arg(op), &c, nullptr)) << op.toStdString();
    }
    EXPECT_TRUE(ops.contains(QStringLiteral("and")) && ops.contains(QStringLiteral("or")));
    // Each listed formula operator except the parentheses is tried as "2 op 1".
    for (const ReportHelpEntry& e : operadoresDeFormula()) {
        if (e.syntax == QLatin1String("( )")) continue;
        ReportFormula f;
        EXPECT_TRUE(ReportFormula::parse(QStringLiteral("2 %1 1").arg(e.syntax), &f, nullptr)) << e.syntax.toStdString();
    }
}
