/*
 * Exercises the grid export by building small Qt table models, exporting them to spreadsheet,
 * HTML, comma- and tab-separated and padded text files or to clipboard text, and checking the
 * bytes or reading the file back. Spreadsheet and HTML output are parsed by an external Python
 * interpreter whose JSON is compared cell by cell. A scripted UI port records the progress calls
 * and can answer "stop" to cancel an export. A counting model records every cell read. Each test
 * writes into its own temporary folder, so the leftover entries show whether partial or temporary
 * files were removed.
 */
#include "core/data/GridExport.h"
#include "core/common/Money.h"

#include "tests/support/ScriptedUiPort.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace krv3;

namespace {

// Holds a quote and a comma, so comma-separated output must quote the field and double the inner
// quotes.
const QString kLongDescription = QStringLiteral("Tubería \"PVC\", 1/2 pulgada");
// Holds a line break and markup characters, which HTML must escape and the single-line formats
// must flatten.
const QString kTwoLines = QStringLiteral("Línea 1\nLínea 2 <b>&</b> 'x'");

// A fixed table of display values, as a list window's model would give them.
class TableModel : public QAbstractTableModel {
  public:
    TableModel(QStringList headers, QList<QVariantList> rows)
        : headers_(std::move(headers)), rows_(std::move(rows)) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(headers_.size());
    }
    // A row shorter than the header list yields an invalid QVariant for its missing columns, which
    // the exporters are expected to write as empty cells.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const QVariantList& row = rows_.at(index.row());
        return index.column() < row.size() ? row.at(index.column()) : QVariant();
    }
    // Returns nothing for vertical headers or other roles, so only the column titles reach the
    // export.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return headers_.at(section);
    }

  private:
    QStringList headers_;
    QList<QVariantList> rows_;
};

// Four columns, the third header with a comma; accents, a quote, a comma, a line break, numbers,
// dates, a numeric-looking text that must stay text, and empty cells.
std::unique_ptr<TableModel> fixture() {
    // The third row holds only its first cell, so its last three cells come back empty from
    // data().
    return std::make_unique<TableModel>(
        QStringList{QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Importe, €"),
                    QStringLiteral("Fecha")},
        QList<QVariantList>{
            {QStringLiteral("ÑANDÚ-1"), kLongDescription, 1234.5, QDate(2024, 3, 5)},
            {QStringLiteral("0042"), kTwoLines, 42, QDate(1999, 12, 31)},
            {QStringLiteral("café")},
        });
}

// Answers "stop" at the n-th progress call and records what the export reported.
class CancellingUiPort : public ScriptedUiPort {
  public:
    // With the default 0 the stop answer never comes, because the count of reports is 1 or more by
    // the time it is compared.
    explicit CancellingUiPort(int stopAtCall = 0) : stopAtCall_(stopAtCall) {}
    void progressStart(const QString& title, int total) override {
        ++starts;
        startTitle = title;
        startTotal = total;
    }
    bool progress(int done, const QString&) override {
        reported.push_back(done);
        // Returns false, meaning "stop", exactly when this is the stopAtCall-th report; for
        // example, stopAtCall 2 with reports 500 then 1000 stops at 1000.
        return int(reported.size()) != stopAtCall_;
    }
    void progressEnd() override { ++ends; }

    int starts = 0;
    int ends = 0;
    // Stays -1 until progressStart is called, so a test can tell a missing start call from a zero
    // total.
    int startTotal = -1;
    QString startTitle;
    std::vector<int> reported;

  private:
    int stopAtCall_;
};

// A large list that records the order its cells are read in, as a lazily fetching model would see it.
class CountingModel : public QAbstractTableModel {
  public:
    CountingModel(int rows, int columns) : rows_(rows), columns_(columns) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    // Column 0 gives an int and column 1 gives text, so each exporter handles both a numeric and a
    // string column.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        reads.emplace_back(index.row(), index.column());
        return index.column() == 0 ? QVariant(index.row())
                                   : QVariant(QStringLiteral("fila %1").arg(index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return QStringLiteral("Col%1").arg(section);
    }
    // Mutable because data() is const; each entry is a (row, column) pair in the order it was
    // read.
    mutable std::vector<std::pair<int, int>> reads;

  private:
    int rows_;
    int columns_;
};

// Returns an empty array when the file cannot be opened, so a missing file fails the byte
// comparison instead of throwing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& dir) {
    // Lists hidden and system entries too, so a leftover temporary file next to the target would
    // show up in the comparisons.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The Debian interpreter carries python3-openpyxl; another python3 may come first on PATH.
QString pythonWithOpenpyxl() {
    // Tries the KRV3_PYTHON variable first, then the system interpreter path, then whatever
    // python3 is on PATH; an empty variable is skipped.
    const QString configured = qEnvironmentVariable("KRV3_PYTHON");
    for (const QString& candidate :
         {configured, QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        if (candidate.isEmpty()) continue;
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        // A candidate counts only if it can import openpyxl within 30 seconds and exits normally
        // with code 0.
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

// Runs a Python script on a file and parses the JSON it prints.
QJsonObject runPython(const char* script, const QString& file) {
    const QString python = pythonWithOpenpyxl();
    // Reports a non-fatal failure and returns an empty object, so the caller's later assertions
    // fail on missing keys instead of crashing.
    if (python.isEmpty()) {
        ADD_FAILURE() << "no python3 with openpyxl (Debian python3-openpyxl); set KRV3_PYTHON";
        return {};
    }
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    // A process that cannot start also makes waitForFinished return false, so it lands here with
    // whatever error text was captured.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "python failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    // Output that is not a JSON object gives an empty object, which the callers' size assertions
    // then catch.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Each cell as [kind, value, number format, bold]; kind n(umber), s(tring), d(ate), b(ool), - (empty).
const char* kReadXlsx = R"PY(
import datetime, json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def kind(v):
    if v is None: return "-"
    if isinstance(v, bool): return "b"
    if isinstance(v, (int, float)): return "n"
    if isinstance(v, datetime.datetime): return "d"
    return "s"
def text(v):
    if isinstance(v, datetime.datetime): return v.strftime("%d/%m/%Y %H:%M:%S")
    return "" if v is None else str(v)
rows = [[[kind(c.value), text(c.value), c.number_format, bool(c.font.b)] for c in row] for row in ws.iter_rows()]
widths = [ws.column_dimensions[openpyxl.utils.get_column_letter(i)].width for i in range(1, ws.max_column + 1)]
print(json.dumps({"sheets": wb.sheetnames, "freeze": ws.freeze_panes, "rows": rows, "widths": widths}))
)PY";

// Header and body cells of the first table, as a browser would read them.
const char* kReadHtml = R"PY(
import json, sys
from html.parser import HTMLParser
class Cells(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell, self.charset, self.title, self.in_title = [], None, None, "", False
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "meta" and "charset" in a: self.charset = a["charset"]
        if tag == "title": self.in_title = True
        if tag == "tr": self.rows.append([])
        if tag in ("td", "th"): self.cell = ""
        if tag == "br" and self.cell is not None: self.cell += "\n"
    def handle_endtag(self, tag):
        if tag == "title": self.in_title = False
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None
    def handle_data(self, data):
        if self.in_title: self.title += data
        if self.cell is not None: self.cell += data
p = Cells()
p.feed(open(sys.argv[1], encoding="utf-8").read())
print(json.dumps({"charset": p.charset, "title": p.title, "rows": p.rows}))
)PY";

// Turns the UTF-8 literals of the tables into QStrings, so accented text compares correctly.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Each test gets a new temporary folder, which is removed afterwards.
class GridExport : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

TEST_F(GridExport, XlsxIsReadBackByAnotherProgramWithTypesKept) {
    auto model = fixture();
    ScriptedUiPort ui;
    const QString path = file(QStringLiteral("lista.xlsx"));
    // The title "Pedidos: 2024/03" is passed so the sheet name can be checked; the reader expects
    // it as "Pedidos 202403", with the colon and slash dropped.
    const ExportResult r =
        exportModel(*model, ExportFormat::Xlsx, path, ui, QStringLiteral("Pedidos: 2024/03"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.rows, 3);
    // Only the target file may remain in the folder, so no temporary file is left beside it.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("lista.xlsx")});

    const QJsonObject book = runPython(kReadXlsx, path);
    EXPECT_EQ(book.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Pedidos 202403")});
    // The freeze point A2 keeps the header row visible while scrolling.
    EXPECT_EQ(book.value(QStringLiteral("freeze")).toString(), QStringLiteral("A2"));
    // Columns are widened to their longest value: the description column to its 26 characters.
    const QJsonArray widths = book.value(QStringLiteral("widths")).toArray();
    ASSERT_EQ(widths.size(), 4);
    // kLongDescription has 26 characters, so the description column must be at least that wide and
    // wider than the code column.
    EXPECT_GE(widths.at(1).toDouble(), 26.0);
    EXPECT_LT(widths.at(0).toDouble(), widths.at(1).toDouble());
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    // Three data rows plus the header row.
    ASSERT_EQ(rows.size(), 4);

    struct Expected {
        int row, col;
        const char* kind;
        const char* text;
        const char* numberFormat; // nullptr: not checked
        bool bold;
    } cells[] = {
        {0, 0, "s", "Código", nullptr, true},
        {0, 1, "s", "Descripción", nullptr, true},
        {0, 2, "s", "Importe, €", nullptr, true},
        {0, 3, "s", "Fecha", nullptr, true},
        {1, 0, "s", "ÑANDÚ-1", nullptr, false},
        {1, 1, "s", "Tubería \"PVC\", 1/2 pulgada", nullptr, false},
        {1, 2, "n", "1234.5", "#,##0.00##", false}, // an amount, shown as the grids show it
        {1, 3, "d", "05/03/2024 00:00:00", "dd/mm/yyyy", false},
        {2, 0, "s", "0042", nullptr, false},
        {2, 1, "s", "Línea 1\nLínea 2 <b>&</b> 'x'", nullptr, false},
        {2, 2, "n", "42", "General", false}, // a whole number
        {2, 3, "d", "31/12/1999 00:00:00", "dd/mm/yyyy", false},
        {3, 0, "s", "café", nullptr, false},
        {3, 1, "-", "", nullptr, false},
        {3, 2, "-", "", nullptr, false},
        {3, 3, "-", "", nullptr, false},
    };
    // Number formats are checked only where given; the header cells are also expected to be the
    // only bold ones.
    for (const Expected& e : cells) {
        const QJsonArray cell = rows.at(e.row).toArray().at(e.col).toArray();
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.col);
        EXPECT_EQ(cell.at(0).toString(), u(e.kind));
        EXPECT_EQ(cell.at(1).toString(), u(e.text));
        if (e.numberFormat) {
            EXPECT_EQ(cell.at(2).toString(), u(e.numberFormat));
        }
        EXPECT_EQ(cell.at(3).toBool(), e.bold);
    }
}

TEST_F(GridExport, XlsxCellTypesFollowTheValueType) {
    // 40000 characters exceed the 32767 a cell can hold, so the reader is expected to see the text
    // cut to that length.
    const QString longText(40000, QLatin1Char('x'));
    struct Case {
        QVariant value;
        const char* kind;
        QString text;
        const char* numberFormat; // nullptr: not checked
    } cases[] = {
        {QVariant(), "-", QString(), nullptr},
        {QVariant(qlonglong(9007199254740992LL)), "n", u("9007199254740992"), "General"},
        {QVariant(qlonglong(9007199254740993LL)), "s", u("9007199254740993"), nullptr}, // beyond exact: text
        {QVariant(-7), "n", u("-7"), "General"},
        {QVariant(uint(4000000000u)), "n", u("4000000000"), "General"},
        {QVariant(0.25), "n", u("0.25"), "#,##0.00##"},
        {QVariant::fromValue(Money::fromUnits(984304000)), "n", u("98430.4"), "#,##0.00##"},
        {QVariant::fromValue(Money::fromUnits(-12345)), "n", u("-1.2345"), "#,##0.00##"},
        {QVariant(std::nan("")), "s", u("nan"), nullptr},
        {QVariant(QStringLiteral("12.50")), "s", u("12.50"), nullptr}, // text stays text even if numeric
        {QVariant(true), "b", u("True"), nullptr},
        {QVariant(QDateTime(QDate(2024, 2, 29), QTime(14, 30, 15))), "d", u("29/02/2024 14:30:15"),
         "dd/mm/yyyy hh:mm:ss"},
        {QVariant(QDate(2024, 2, 29)), "d", u("29/02/2024 00:00:00"), "dd/mm/yyyy"},
        {QVariant(QDate(1850, 1, 1)), "s", u("01/01/1850"), nullptr}, // before the spreadsheet calendar
        {QVariant(QDate()), "-", QString(), nullptr},
        {QVariant(u("a\x01"
                    "b\x1f")),
         "s", u("a b "), nullptr},                                // control characters do not fit in a cell
        {QVariant(longText), "s", longText.left(32767), nullptr}, // the most a cell holds
        {QVariant(u("último")), "s", u("último"), nullptr},
    };
    // One single-column row per case, so case i is on sheet row i + 1, below the header.
    QList<QVariantList> values;
    for (const Case& c : cases)
        values << QVariantList{c.value};
    // The cases expect integers to stay numbers up to 2^53 (9007199254740992) and 2^53 + 1 to
    // become text; fractional doubles and Money get "#,##0.00##" while integers keep "General";
    // NaN, dates before 1900 and numeric-looking strings stay text; invalid dates and null values
    // give empty cells.
    const TableModel model({QStringLiteral("Valor")}, values);
    ScriptedUiPort ui;
    const QString path = file(QStringLiteral("tipos.xlsx"));
    const ExportResult r = exportModel(model, ExportFormat::Xlsx, path, ui);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QJsonArray rows = runPython(kReadXlsx, path).value(QStringLiteral("rows")).toArray();
    // The extra row is the "Valor" header.
    ASSERT_EQ(rows.size(), int(std::size(cases)) + 1);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QJsonArray cell = rows.at(i + 1).toArray().at(0).toArray();
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(cell.at(0).toString(), u(cases[i].kind));
        EXPECT_EQ(cell.at(1).toString(), cases[i].text);
        if (cases[i].numberFormat) {
            EXPECT_EQ(cell.at(2).toString(), u(cases[i].numberFormat));
        }
    }
}

TEST_F(GridExport, CsvFollowsRfc4180WithByteOrderMark) {
    auto model = fixture();
    ScriptedUiPort ui;
    const QString path = file(QStringLiteral("lista.csv"));
    const ExportResult r = exportModel(*model, ExportFormat::Csv, path, ui);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 3);
    // The first three bytes are the UTF-8 byte order mark; fields with a comma, quote or line
    // break are quoted with inner quotes doubled, rows end in CR LF while the embedded line break
    // stays a bare LF, and the short third row is padded to four fields with empty ones.
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") + u("Código,Descripción,\"Importe, €\",Fecha\r\n"
                                       "ÑANDÚ-1,\"Tubería \"\"PVC\"\", 1/2 pulgada\",1234.5,05/03/2024\r\n"
                                       "0042,\"Línea 1\nLínea 2 <b>&</b> 'x'\",42,31/12/1999\r\n"
                                       "café,,,\r\n")
                                         .toUtf8();
    EXPECT_EQ(readAll(path), expected);
}

TEST_F(GridExport, TsvFlattensTabsAndLineBreaks) {
    const TableModel model({QStringLiteral("A\tB"), QStringLiteral("Añadido")},
                           {{QStringLiteral("uno\tdos\r\ntres"), QStringLiteral("sin, cambio \"así\"")}});
    ScriptedUiPort ui;
    const QString path = file(QStringLiteral("lista.tsv"));
    ASSERT_TRUE(exportModel(model, ExportFormat::Tsv, path, ui).ok);
    // Each tab and each of CR and LF become one space, so "\r\n" turns into two spaces; commas and
    // quotes pass unchanged because tab-separated fields are not quoted.
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF") + u("A B\tAñadido\r\n"
                                                            "uno dos  tres\tsin, cambio \"así\"\r\n")
                                                              .toUtf8());
}

TEST_F(GridExport, HtmlIsEscapedUtf8ThatABrowserReadsBack) {
    auto model = fixture();
    ScriptedUiPort ui;
    const QString path = file(QStringLiteral("lista.html"));
    ASSERT_TRUE(exportModel(*model, ExportFormat::Html, path, ui, QStringLiteral("Órdenes <A&B>")).ok);

    const QByteArray raw = readAll(path);
    // A literal "<b>" in the file would mean the cell value was written as markup.
    EXPECT_FALSE(raw.contains("<b>")) << "markup in a value must be escaped";
    // Angle brackets, ampersand and single quote are expected as entities, the single quote as the
    // numeric &#39;.
    EXPECT_TRUE(raw.contains("&lt;b&gt;&amp;&lt;/b&gt; &#39;x&#39;"));
    EXPECT_TRUE(raw.contains("&quot;PVC&quot;"));

    const QJsonObject page = runPython(kReadHtml, path);
    // The reader takes the charset from the meta tag, so the page must declare UTF-8 for the
    // accented cells to read back.
    EXPECT_EQ(page.value(QStringLiteral("charset")).toString().toLower(), QStringLiteral("utf-8"));
    // The title holds "<" and "&", so it must be escaped too to come back unchanged.
    EXPECT_EQ(page.value(QStringLiteral("title")).toString(), u("Órdenes <A&B>"));
    const QJsonArray expected = {
        QJsonArray{u("Código"), u("Descripción"), u("Importe, €"), u("Fecha")},
        QJsonArray{u("ÑANDÚ-1"), kLongDescription, u("1234.5"), u("05/03/2024")},
        QJsonArray{u("0042"), kTwoLines, u("42"), u("31/12/1999")},
        QJsonArray{u("café"), u(""), u(""), u("")},
    };
    // Numbers and dates come back as the same text the other text formats write, and missing cells
    // as empty strings.
    EXPECT_EQ(page.value(QStringLiteral("rows")).toArray(), expected);
}

TEST_F(GridExport, TextPadsColumnsToTheWidestValue) {
    const TableModel model({QStringLiteral("Nombre"), QStringLiteral("Cant"), QStringLiteral("Nota")},
                           {
                               {QStringLiteral("Ñu"), 5, QStringLiteral("a")},
                               {QStringLiteral("Tubería larga"), 12345.5},
                               {QStringLiteral("x\ty"), QVariant(), QStringLiteral("7")},
                           });
    // Column widths follow the widest value in characters, not bytes: "Tubería larga" makes Nombre
    // 13 wide and "12345.5" makes Cant 7 wide, with one space between columns and a dash rule
    // under the headers. The second row has no Nota value and ends after Cant without trailing
    // padding, and the tab in "x\ty" becomes a space.
    ScriptedUiPort ui;
    const QString path = file(QStringLiteral("lista.txt"));
    ASSERT_TRUE(exportModel(model, ExportFormat::Text, path, ui).ok);
    // Cant holds only numbers and is aligned right; Nota holds a numeric-looking text and is not.
    EXPECT_EQ(QString::fromUtf8(readAll(path)), u("Nombre           Cant Nota\r\n"
                                                  "------------- ------- ----\r\n"
                                                  "Ñu                  5 a\r\n"
                                                  "Tubería larga 12345.5\r\n"
                                                  "x y                   7\r\n"));
}

TEST_F(GridExport, ClipboardTextIsTabSeparatedWithHeader) {
    auto model = fixture();
    // The clipboard text has no byte order mark, ends rows with LF, flattens the line break to a
    // space, and does not quote commas or quotes.
    EXPECT_EQ(modelAsClipboardText(*model), u("Código\tDescripción\tImporte, €\tFecha\n"
                                              "ÑANDÚ-1\tTubería \"PVC\", 1/2 pulgada\t1234.5\t05/03/2024\n"
                                              "0042\tLínea 1 Línea 2 <b>&</b> 'x'\t42\t31/12/1999\n"
                                              "café\t\t\t\n"));
}

TEST_F(GridExport, ValuesAsText) {
    struct Case {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant(1000000.0), "1000000"},
        {QVariant(0.1), "0.1"},
        {QVariant(-2.5e-7), "-0.00000025"},
        {QVariant(qulonglong(18446744073709551615ULL)), "18446744073709551615"},
        {QVariant(false), "No"},
        {QVariant(true), "Sí"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), "05/03/2024 07:08:09"},
        {QVariant(QDate()), ""},
        {QVariant(QStringLiteral("  espacios ")), "  espacios "},
        {QVariant::fromValue(Money::fromUnits(984304000)), "98430.40"}, // a point, never grouped
        {QVariant::fromValue(Money::fromUnits(-12345)), "-1.2345"},
        {QVariant::fromValue(Money::fromUnits(-5000)), "-0.50"},
    };
    QList<QVariantList> values;
    // Every case is one row of the single column "V", so the expected text is the header line then
    // one line per case.
    QString expected = QStringLiteral("V\n");
    for (const Case& c : cases) {
        values << QVariantList{c.value};
        expected += u(c.text) + QLatin1Char('\n');
    }
    const TableModel model({QStringLiteral("V")}, values);
    EXPECT_EQ(modelAsClipboardText(model), expected);
}

// The comma-separated file writes numbers and dates on a path of its own: every value comes out
// as the other text formats write it (the clipboard's text), character for character.
TEST_F(GridExport, CsvWritesNumbersAndDatesAsTheOtherTextFormats) {
    struct Case {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant::fromValue(Money::fromUnits(0)), "0.00"},
        {QVariant::fromValue(Money::fromUnits(984304000)), "98430.40"},
        {QVariant::fromValue(Money::fromUnits(12345)), "1.2345"},
        {QVariant::fromValue(Money::fromUnits(-12340)), "-1.234"},
        {QVariant::fromValue(Money::fromUnits(-5000)), "-0.50"},
        {QVariant::fromValue(Money::fromUnits(-1)), "-0.0001"},
        {QVariant::fromValue(Money::fromUnits(10000)), "1.00"},
        {QVariant::fromValue(Money::fromUnits(std::numeric_limits<std::int64_t>::max())), "922337203685477.5807"},
        {QVariant::fromValue(Money::fromUnits(std::numeric_limits<std::int64_t>::min())), "-922337203685477.5808"},
        {QVariant(0), "0"},
        {QVariant(-7), "-7"},
        {QVariant(qlonglong(std::numeric_limits<qlonglong>::min())), "-9223372036854775808"},
        {QVariant(qulonglong(18446744073709551615ULL)), "18446744073709551615"},
        {QVariant(short(-12)), "-12"},
        {QVariant(QDate(2024, 3, 5)), "05/03/2024"},
        {QVariant(QDate(1000, 1, 1)), "01/01/1000"},
        {QVariant(QDate(9999, 12, 31)), "31/12/9999"},
        {QVariant(QDate(999, 10, 20)), nullptr},
        {QVariant(QDate()), ""},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), "05/03/2024 07:08:09"},
        {QVariant(0.1), "0.1"},
        {QVariant(16.0), "16"},
        {QVariant(-3.0), "-3"},
        {QVariant(0.0), "0"},
        {QVariant(-0.0), nullptr},
        {QVariant(-2.5), "-2.5"},
        {QVariant(999999999999999.0), "999999999999999"},
        {QVariant(1e15), nullptr},
        {QVariant(1e300), nullptr},
        {QVariant(float(7)), "7"},
        {QVariant(true), "Sí"},
        {QVariant(QStringLiteral("texto")), "texto"},
        {QVariant(), ""},
    };
    QList<QVariantList> values;
    for (const Case& c : cases)
        values << QVariantList{c.value};
    const TableModel model({QStringLiteral("V")}, values);
    // Splitting on LF gives the header at index 0 and case i at index i + 1, matching the file
    // lines.
    const QStringList clipboard = modelAsClipboardText(model).split(QLatin1Char('\n'));
    ScriptedUiPort ui;
    const QString path = file(QStringLiteral("valores.csv"));
    ASSERT_TRUE(exportModel(model, ExportFormat::Csv, path, ui).ok);
    // mid(3) drops the three-byte byte order mark before splitting on CR LF.
    const QStringList lines = QString::fromUtf8(readAll(path).mid(3)).split(QStringLiteral("\r\n"));
    // The final CR LF leaves an empty last element after splitting, hence the extra 1 besides the
    // header.
    ASSERT_EQ(lines.size(), int(std::size(cases)) + 2); // header, the values, and the last line end
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Every value must match its clipboard line; the cases without a text, such as the year
        // 999, -0.0, 1e15 and 1e300, are checked only this way.
        EXPECT_EQ(lines.at(i + 1), clipboard.at(i + 1)) << i;
        // A Money unit is a ten-thousandth, so 984304000 gives 98430.40 and 12345 gives 1.2345: at
        // least two decimals, trailing zeros after that dropped, and the int64 limits written
        // without overflow.
        if (cases[i].text) {
            EXPECT_EQ(lines.at(i + 1), u(cases[i].text)) << i;
        }
    }
}

TEST_F(GridExport, ReadsEachCellOnceInRowOrderAndReportsProgress) {
    for (ExportFormat format :
         {ExportFormat::Xlsx, ExportFormat::Html, ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Text}) {
        SCOPED_TRACE(int(format));
        // 1200 rows make three progress reports, at 500, 1000 and the final 1200.
        CountingModel model(1200, 2);
        CancellingUiPort ui;
        // The format number in the name gives each of the five exports its own file, which the
        // final entry count relies on.
        const QString path = file(QStringLiteral("grande.") + QString::number(int(format)));
        const ExportResult r = exportModel(model, format, path, ui, QStringLiteral("Pedidos"));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.rows, 1200);
        ASSERT_EQ(model.reads.size(), 2400u);
        for (size_t i = 0; i < model.reads.size(); ++i)
            ASSERT_EQ(model.reads[i], std::make_pair(int(i / 2), int(i % 2))) << "read " << i;
        EXPECT_EQ(ui.starts, 1);
        EXPECT_EQ(ui.startTitle, QStringLiteral("Pedidos"));
        EXPECT_EQ(ui.startTotal, 1200);
        // The test expects a report after every 500 rows and one at the end, whether or not the
        // total is a multiple of 500.
        EXPECT_EQ(ui.reported, (std::vector<int>{500, 1000, 1200}));
        EXPECT_EQ(ui.ends, 1);
    }
    // One file per format and nothing else left behind.
    EXPECT_EQ(entries(dir.path()).size(), 5);
}

TEST_F(GridExport, CancelLeavesNoFileAndKeepsAnExistingOne) {
    struct Case {
        ExportFormat format;
        int rows;
        int stopAtCall;
        std::vector<int> reported;
        bool existing;
    } cases[] = {
        {ExportFormat::Xlsx, 3, 1, {3}, false},      {ExportFormat::Html, 3, 1, {3}, false},
        {ExportFormat::Csv, 3, 1, {3}, false},       {ExportFormat::Tsv, 3, 1, {3}, false},
        {ExportFormat::Text, 3, 1, {3}, false},      {ExportFormat::Xlsx, 1200, 2, {500, 1000}, false},
        {ExportFormat::Text, 1200, 1, {500}, false}, {ExportFormat::Csv, 1200, 3, {500, 1000, 1200}, true},
        {ExportFormat::Xlsx, 1200, 1, {500}, true},
    };
    // Each case uses its own folder so leftovers from one case cannot hide those of another.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.format) << " rows " << c.rows << " stop " << c.stopAtCall);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lista.out"));
        // A target that already holds "anterior" must keep that content when the export is
        // cancelled.
        if (c.existing) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("anterior");
        }
        CountingModel model(c.rows, 2);
        CancellingUiPort ui(c.stopAtCall);
        const ExportResult r = exportModel(model, c.format, path, ui);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        // A cancellation is reported through the cancelled flag, not as an error text.
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(ui.reported, c.reported);
        EXPECT_EQ(ui.ends, 1);
        // After the last report at row n at most n rows of two cells may have been read, so the
        // export stops reading as soon as it is told to.
        EXPECT_LE(model.reads.size(), size_t(c.reported.back()) * 2) << "stops reading when told";
        if (c.existing) {
            // The old file remains unchanged and no temporary file is left beside it.
            EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("lista.out")});
            EXPECT_EQ(readAll(path), QByteArray("anterior"));
        } else {
            EXPECT_EQ(entries(folder.path()), QStringList());
        }
    }
}

TEST_F(GridExport, UnwritablePathFailsWithATextAndLeavesNothing) {
    // An empty plain file, so a path that uses it as a folder cannot be created.
    QFile plain(file(QStringLiteral("archivo")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta")));
    const QStringList before = entries(dir.path());
    // The three paths fail for different reasons: a missing parent folder, a file in place of a
    // folder, and a folder in place of the file.
    const QString paths[] = {
        file(QStringLiteral("no/existe/lista.xlsx")),
        file(QStringLiteral("archivo/lista.csv")), // a file where a folder should be
        file(QStringLiteral("carpeta")),           // a folder where the file should be
    };
    for (const QString& path : paths)
        for (ExportFormat format : {ExportFormat::Xlsx, ExportFormat::Csv, ExportFormat::Text}) {
            SCOPED_TRACE(testing::Message() << path.toStdString() << " " << int(format));
            auto model = fixture();
            CancellingUiPort ui;
            const ExportResult r = exportModel(*model, format, path, ui);
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.cancelled);
            // The error text must name the path in the platform's own separators, so the user can
            // tell which file failed.
            EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(path))) << r.error.toStdString();
            // Either no progress was started or every start was matched by an end.
            EXPECT_EQ(ui.starts, ui.ends);
            EXPECT_EQ(entries(dir.path()), before);
            // Nothing may be written inside the folder that stood in for the target file.
            EXPECT_EQ(entries(file(QStringLiteral("carpeta"))), QStringList());
        }
}

TEST_F(GridExport, SpreadsheetRefusesMoreRowsThanItHoldsBeforeReading) {
    // The 1048576 data rows plus the header make 1048577, one past a worksheet's row limit.
    CountingModel model(1048576, 1); // with the header row, one more than a worksheet has
    ScriptedUiPort ui;
    const ExportResult r = exportModel(model, ExportFormat::Xlsx, file(QStringLiteral("enorme.xlsx")), ui);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // The refusal comes before any cell is read and before any file is created.
    EXPECT_TRUE(model.reads.empty());
    EXPECT_EQ(entries(dir.path()), QStringList());
}

TEST_F(GridExport, FileNamesFiltersAndFormats) {
    const QStringList filters = exportFileFilters();
    // The filter order the cases rely on: 0 spreadsheet, 1 HTML, 2 comma-separated, 3
    // tab-separated, 4 text.
    ASSERT_EQ(filters.size(), 5);
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.xlsx")));

    struct Case {
        const char* name;
        int filter; // index into filters, -1 for none
        ExportFormat format;
        const char* withSuffix;
    } cases[] = {
        {"/tmp/a.xlsx", -1, ExportFormat::Xlsx, "/tmp/a.xlsx"},
        {"/tmp/A.HTM", 2, ExportFormat::Html, "/tmp/A.HTM"},
        {"a.html", -1, ExportFormat::Html, "a.html"},
        {"a.csv", 0, ExportFormat::Csv, "a.csv"},
        {"a.tsv", -1, ExportFormat::Tsv, "a.tsv"},
        {"a.txt", -1, ExportFormat::Text, "a.txt"},
        {"pedidos", -1, ExportFormat::Xlsx, "pedidos.xlsx"},
        {"pedidos", 2, ExportFormat::Csv, "pedidos.csv"},
        {"pedidos", 4, ExportFormat::Text, "pedidos.txt"},
        {"informe.2024", 1, ExportFormat::Html, "informe.2024.html"},
        {"datos.xls", 3, ExportFormat::Tsv, "datos.xls.tsv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known suffix wins over the chosen filter in either letter case, so "A.HTM" with filter
        // 2 is HTML; with no known suffix the filter decides, and with neither the spreadsheet is
        // chosen.
        const ExportFormat f = formatForFileName(u(c.name), c.filter < 0 ? QString() : filters.at(c.filter));
        EXPECT_EQ(f, c.format);
        // The suffix is kept as typed when it already matches the format; otherwise the format's
        // suffix is appended after any unknown one, so "datos.xls" becomes "datos.xls.tsv".
        EXPECT_EQ(fileNameWithSuffix(u(c.name), f), u(c.withSuffix));
    }
}

} // namespace
