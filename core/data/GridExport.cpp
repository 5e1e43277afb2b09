/*
 * Writes a table model's rows to a file as an Excel workbook, an HTML table, comma or tab
 * separated values, or fixed-width text, and builds tab separated text of a model for the
 * clipboard. exportModel chooses the columns, opens the destination through QSaveFile and creates
 * the Writer for the format. It feeds that writer the header row, each data row in order, and then
 * finish(), and only then commits the file. A QueryTableModel is walked forward through recorre;
 * any other model is read cell by cell with the display role. The remaining functions map file
 * dialog filters and file suffixes to formats.
 */
#include "core/data/GridExport.h"

#include "core/common/Formatos.h"
#include "core/common/Money.h"
#include "core/data/QueryTableModel.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QVariant>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace krv3 {

namespace {

// Progress is reported after every 500 rows written, and once more at the end unless the last row
// fell on a multiple.
constexpr int kProgressEvery = 500;
constexpr qint64 kExactIntegerLimit = qint64(1)
                                      << 53; // a spreadsheet number holds integers exactly up to here
// writeText cuts longer texts to this length, moving the cut back one place when it would split a
// surrogate pair.
constexpr int kMaxCellText = 32767;          // the most characters a spreadsheet cell holds

// Two decimals, up to four when the amount has them, thousands grouped: as the grids show money.
const char* const kAmountFormat = "#,##0.00##";

// ---------------------------------------------------------------------------------------------
// Cell values

enum class Kind { Empty, Integer, Real, Money, Date, DateTime, Bool, Text };

// Money is tested before the switch because its type id is a registered custom type, not a
// QMetaType constant. An invalid date counts as empty, so it becomes a blank cell rather than
// text. QString and every unlisted type fall to Text.
Kind kindOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Kind::Empty;
    if (v.typeId() == qMetaTypeId<Money>()) return Kind::Money;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QDate:
        return v.toDate().isValid() ? Kind::Date : Kind::Empty;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? Kind::DateTime : Kind::Empty;
    case QMetaType::Bool:
        return Kind::Bool;
    default:
        return Kind::Text;
    }
}

// Decides right alignment in the HTML and fixed-width formats, and which widths XlsxWriter treats
// as numbers.
bool isNumber(Kind k) {
    return k == Kind::Integer || k == Kind::Real || k == Kind::Money;
}

// The text of a value as every text format writes it: fixed date formats and plain decimal numbers
// with a point, whatever the desktop's regional settings are.
QString displayText(const QVariant& v, Kind kind) {
    // Unsigned 64-bit integers are read unsigned, so values above the signed maximum do not turn
    // negative. Reals use the shortest form that reads back exactly, without exponent: 2.5 gives
    // "2.5". A bool gives "Sí" or "No".
    switch (kind) {
    case Kind::Empty:
        return QString();
    case Kind::Integer:
        return v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong
                   ? QString::number(v.toULongLong())
                   : QString::number(v.toLongLong());
    case Kind::Real:
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    case Kind::Money:
        return Formato::importePlano(v.value<Money>(), Formato::DecimalesGuardados);
    case Kind::Date:
        return Formato::fecha(v.toDate());
    case Kind::DateTime:
        return Formato::fechaHora(v.toDateTime(), true);
    case Kind::Bool:
        return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    case Kind::Text:
        return v.toString();
    }
    return QString();
}

// Tabs and line breaks would break a tab-separated line or a fixed-width row.
QString flattened(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return text;
}

// Used for header names. A field containing a comma, quote, CR or LF is wrapped in quotes with
// inner quotes doubled, so 5" tubo becomes "5"" tubo". Any other field is written as it is.
QString csvField(const QString& text) {
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : text)
        if (special.contains(c)) {
            quote = true;
            break;
        }
    if (!quote) return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// csvField(text) added to out, without a copy of the field.
void appendCsvField(QString& out, const QString& text) {
    bool quote = false;
    for (QChar c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    if (!quote) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"')) out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

// Escapes the five characters that are special in HTML text and attributes, and turns line breaks
// into <br>. The reserve allows one eighth more for the longer escapes.
QString htmlEscaped(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("&quot;");
        else if (c == QLatin1Char('\''))
            out += QStringLiteral("&#39;");
        else if (c == QLatin1Char('\r')) {
            // A CR LF pair gives one <br>, not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            out += QStringLiteral("<br>");
        } else if (c == QLatin1Char('\n'))
            out += QStringLiteral("<br>");
        else
            out += c;
    }
    return out;
}

// The display-role header text of the first columns columns, in model order.
QStringList headersOf(const QAbstractItemModel& model, int columns) {
    QStringList headers;
    headers.reserve(columns);
    for (int c = 0; c < columns; ++c)
        headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return headers;
}

// ---------------------------------------------------------------------------------------------
// Writers: one per format, fed the header row, then each data row in order, then closed.

class Writer {
  public:
    virtual ~Writer() = default;
    // The spreadsheet formats the model names for its columns (empty: the defaults).
    void setColumnFormats(QStringList formats) { columnFormats_ = std::move(formats); }
    // Called once, before any row. A false return ends the export with error() as the reason.
    virtual bool begin(const QStringList& headers) = 0;
    // cells points at count values in the chosen column order. Rows arrive in the order they are
    // read, and count is the same for each row.
    virtual bool row(const QVariant* cells, int count) = 0;
    // Completes the content in the output device; false with error() set on failure.
    virtual bool finish() = 0;
    QString error() const { return error_; }

  protected:
    // Set by the step that failed; exportModel shows it in the failure message.
    QString error_;
    // Of the writers shown, only XlsxWriter reads these, through columnFormat.
    QStringList columnFormats_;
};

// Writes UTF-8 text to the output device and notices the first failed write. Rows gather in
// pending_ and go out encoded in blocks, not one small write per row.
class TextWriter : public Writer {
  public:
    explicit TextWriter(QIODevice& out) : out_(out) {}

  protected:
    // Appends and flushes at once. Used for the header and closing text, which also carries out
    // any rows still pending.
    bool put(const QString& text) {
        pending_ += text;
        return flush();
    }
    // pending_ written out once it has grown to a block.
    bool rowDone() { return pending_.size() < kBlock || flush(); }
    // Encodes all of pending_ as UTF-8 in one write. A short write counts as a failure and takes
    // the device's error text.
    bool flush() {
        if (pending_.isEmpty()) return true;
        const QByteArray bytes = pending_.toUtf8();
        pending_.clear();
        if (out_.write(bytes) != bytes.size()) {
            error_ = out_.errorString();
            return false;
        }
        return true;
    }
    // 32768 characters; the UTF-8 bytes of a block can be up to three times that.
    static constexpr qsizetype kBlock = 1 << 15;
    QIODevice& out_;
    QString pending_;
};

// A byte order mark as the first character of CSV and TSV files, marking the text as UTF-8 for
// readers that look for it.
const QString kBom = QString(QChar(0xFEFF));
const QString kCrLf = QStringLiteral("\r\n");

// Digits of n, written backwards from end; returns where they start.
char* digitsBackwards(char* end, quint64 n) {
    do {
        *--end = char('0' + n % 10);
        n /= 10;
    } while (n);
    return end;
}

// Appends displayText(v, kind) to out where the text needs no quoting in any text format
// (numbers and dates, written straight into the line); false for any other value, left to
// displayText. The texts are the same character for character.
bool appendPlainText(QString& out, const QVariant& v, Kind kind) {
    // Room for a sign, the 20 digits of a 64-bit number, a point and four decimals.
    char buf[32];
    char* const end = buf + sizeof buf;
    switch (kind) {
    case Kind::Empty:
        return true;
    case Kind::Integer: {
        // Unsigned values are left to displayText.
        if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) return false;
        const qint64 n = v.toLongLong();
        // The magnitude is taken in unsigned arithmetic, so the most negative 64-bit value also
        // gives its 19 digits.
        char* p = digitsBackwards(end, n < 0 ? quint64(0) - quint64(n) : quint64(n));
        if (n < 0) *--p = '-';
        out.append(QLatin1StringView(p, end - p));
        return true;
    }
    case Kind::Real: {
        // A whole number well inside a double's exact integers is its digits; other values, and
        // a negative zero, take the shortest form the long way.
        const double d = v.toDouble();
        // Below 1e15 the conversion to qint64 is exact and the negation at the next line cannot
        // overflow.
        if (!(std::trunc(d) == d && std::fabs(d) < 1e15) || (d == 0 && std::signbit(d))) return false;
        const qint64 n = qint64(d);
        char* p = digitsBackwards(end, n < 0 ? quint64(-n) : quint64(n));
        if (n < 0) *--p = '-';
        out.append(QLatin1StringView(p, end - p));
        return true;
    }
    case Kind::Money: {
        // Two to four decimals, as many as the amount has (see Formato::importePlano).
        const qint64 u = v.value<Money>().units();
        const quint64 magnitude = u < 0 ? quint64(0) - quint64(u) : quint64(u);
        const int decimals = u % 100 == 0 ? 2 : u % 10 == 0 ? 3 : 4;
        quint64 fraction = magnitude % 10000;
        for (int i = decimals; i < 4; ++i)
            fraction /= 10;
        char* p = end;
        for (int i = 0; i < decimals; ++i) {
            *--p = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
        p = digitsBackwards(p, magnitude / 10000);
        if (u < 0) *--p = '-';
        out.append(QLatin1StringView(p, end - p));
        return true;
    }
    case Kind::Date: {
        // dd/MM/yyyy; years of other than four digits go the long way.
        int year = 0, month = 0, day = 0;
        v.toDate().getDate(&year, &month, &day);
        // The fixed ten-character form only holds four-digit years.
        if (year < 1000 || year > 9999) return false;
        const char text[10] = {char('0' + day / 10),   char('0' + day % 10),          '/',
                               char('0' + month / 10), char('0' + month % 10),        '/',
                               char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                               char('0' + year % 10)};
        out.append(QLatin1StringView(text, 10));
        return true;
    }
    default:
        return false;
    }
}

// CSV with a BOM and CRLF line ends. A QString cell is read in place and quoted only when needed.
// Numbers and dates are written straight into the line. Every other value goes through displayText
// and the same quoting.
class CsvWriter : public TextWriter {
  public:
    using TextWriter::TextWriter;
    bool begin(const QStringList& headers) override {
        QStringList fields;
        for (const QString& h : headers)
            fields << csvField(h);
        return put(kBom + fields.join(QLatin1Char(',')) + kCrLf);
    }
    bool row(const QVariant* cells, int count) override {
        for (int c = 0; c < count; ++c) {
            if (c > 0) pending_ += QLatin1Char(',');
            const Kind k = kindOf(cells[c]);
            // Only a cell whose type is exactly QString is read without conversion. Other Text
            // types go through displayText.
            if (k == Kind::Text && cells[c].typeId() == QMetaType::QString)
                appendCsvField(pending_, *static_cast<const QString*>(cells[c].constData()));
            else if (!appendPlainText(pending_, cells[c], k))
                appendCsvField(pending_, displayText(cells[c], k));
        }
        pending_ += kCrLf;
        return rowDone();
    }
    bool finish() override { return flush(); }
};

// Tab separated, with no quoting. Tabs and line breaks inside a header or value become spaces, so
// each record stays on one line.
class TsvWriter : public TextWriter {
  public:
    using TextWriter::TextWriter;
    bool begin(const QStringList& headers) override {
        QStringList fields;
        for (const QString& h : headers)
            fields << flattened(h);
        return put(kBom + fields.join(QLatin1Char('\t')) + kCrLf);
    }
    bool row(const QVariant* cells, int count) override {
        for (int c = 0; c < count; ++c) {
            if (c > 0) pending_ += QLatin1Char('\t');
            pending_ += flattened(displayText(cells[c], kindOf(cells[c])));
        }
        pending_ += kCrLf;
        return rowDone();
    }
    bool finish() override { return flush(); }
};

// One HTML table. The title is escaped into the page title, and numeric cells get class n, which
// the style in begin right-aligns.
class HtmlWriter : public TextWriter {
  public:
    HtmlWriter(QIODevice& out, const QString& title) : TextWriter(out), title_(title) {}
    bool begin(const QStringList& headers) override {
        QString text = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                       htmlEscaped(title_) +
                       QStringLiteral("</title>\n<style>\ntable { border-collapse: collapse; }\n"
                                      "th, td { border: 1px solid #999; padding: 2px 6px; }\n"
                                      "td.n { text-align: right; }\n</style>\n</head>\n<body>\n"
                                      "<table>\n<thead>\n<tr>");
        for (const QString& h : headers)
            text += QStringLiteral("<th>") + htmlEscaped(h) + QStringLiteral("</th>");
        text += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
        return put(text);
    }
    bool row(const QVariant* cells, int count) override {
        pending_ += QStringLiteral("<tr>");
        for (int c = 0; c < count; ++c) {
            const QVariant& v = cells[c];
            const Kind k = kindOf(v);
            pending_ += isNumber(k) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
            pending_ += htmlEscaped(displayText(v, k));
            pending_ += QStringLiteral("</td>");
        }
        pending_ += QStringLiteral("</tr>\n");
        return rowDone();
    }
    // put appends the closing tags to any pending rows and flushes them together.
    bool finish() override { return put(QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n")); }

  private:
    QString title_;
};

// Column widths are known only after the last row, so the rows go first to a scratch file (already
// flattened, tab separated) and are laid out from there; the model itself is read once.
class FixedWidthWriter : public TextWriter {
  public:
    using TextWriter::TextWriter;
    // Each width starts at its header's length. Every column starts as all numbers until a
    // non-numeric, non-empty cell is seen.
    bool begin(const QStringList& headers) override {
        if (!scratch_.open()) {
            error_ = scratch_.errorString();
            return false;
        }
        for (const QString& h : headers) {
            headers_ << flattened(h);
            widths_.push_back(int(headers_.last().size()));
        }
        allNumbers_.assign(headers.size(), true);
        return true;
    }
    // Nothing goes to the output yet. Widths grow with each field, counted in QString characters.
    bool row(const QVariant* cells, int count) override {
        QStringList fields;
        for (int c = 0; c < count; ++c) {
            const Kind k = kindOf(cells[c]);
            fields << flattened(displayText(cells[c], k));
            widths_[size_t(c)] = std::max(widths_[size_t(c)], int(fields.last().size()));
            // A column with cells 12, 7 and empty stays right-aligned. One text cell such as "N/A"
            // makes it left-aligned.
            if (k != Kind::Empty && !isNumber(k)) allNumbers_[size_t(c)] = false;
        }
        // The fields were flattened, so tabs and line feeds occur only as separators. split() in
        // finish recovers the same fields.
        const QByteArray line = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
        if (scratch_.write(line) != line.size()) {
            error_ = scratch_.errorString();
            return false;
        }
        return true;
    }
    // Writes the header, then a rule of dashes as wide as each column, then each stored line read
    // back from the scratch file and laid out.
    bool finish() override {
        QStringList rule;
        for (int w : widths_)
            rule << QString(w, QLatin1Char('-'));
        if (!put(layout(headers_) + kCrLf + layout(rule) + kCrLf)) return false;
        if (!scratch_.seek(0)) {
            error_ = scratch_.errorString();
            return false;
        }
        while (!scratch_.atEnd()) {
            QByteArray line = scratch_.readLine();
            if (line.endsWith('\n')) line.chop(1);
            QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
            if (!put(layout(fields) + kCrLf)) return false;
        }
        return true;
    }

  private:
    // Columns are separated by one space and trailing spaces are dropped. With widths 5 and 3 and
    // a numeric second column, fields "ab" and "7" give "ab", six spaces, then "7".
    QString layout(const QStringList& fields) const {
        QString line;
        for (int c = 0; c < fields.size(); ++c) {
            if (c > 0) line += QLatin1Char(' ');
            const int w = widths_[size_t(c)];
            line += allNumbers_[size_t(c)] ? fields.at(c).rightJustified(w) : fields.at(c).leftJustified(w);
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        return line;
    }

    // A QTemporaryFile is removed when the writer is destroyed.
    QTemporaryFile scratch_;
    QStringList headers_;
    std::vector<int> widths_;
    std::vector<bool> allNumbers_;
};

// libxlsxwriter writes the book to a file of its own choosing; it goes to a temporary file beside
// the destination and is copied into the output device once closed. Rows are streamed out as they
// come (constant memory), so a long list never sits whole in memory.
class XlsxWriter : public Writer {
  public:
    // The temporary book sits in the destination's folder. QTemporaryFile replaces the XXXXXX to
    // make the name unique.
    XlsxWriter(QIODevice& out, const QString& folder, const QString& title)
        : out_(out), book_(folder + QStringLiteral("/.krv3-export-XXXXXX.xlsx")), title_(title) {}
    // A book never closed is freed here, so nothing is written.
    ~XlsxWriter() override {
        if (workbook_) lxw_workbook_free(workbook_); // unfinished: discard without writing
    }

    // Opening creates the unique file and closing it releases the name. libxlsxwriter writes the
    // book to that name only at workbook_close.
    bool begin(const QStringList& headers) override {
        if (!book_.open()) {
            error_ = book_.errorString();
            return false;
        }
        book_.close(); // only its unique name is needed
        const QByteArray name = QFile::encodeName(book_.fileName());
        lxw_workbook_options options = {};
        // In this mode the library writes rows out as they are completed, so cells must come row
        // by row in increasing order. row_ only grows.
        options.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(name.constData(), &options);
        if (!workbook_) {
            error_ = QStringLiteral("No se pudo preparar el libro de cálculo.");
            return false;
        }
        sheet_ = workbook_add_worksheet(workbook_, sheetName(title_).toUtf8().constData());
        // A name the library refuses falls back to Hoja1.
        if (!sheet_) sheet_ = workbook_add_worksheet(workbook_, "Hoja1");
        bold_ = workbook_add_format(workbook_);
        format_set_bold(bold_);
        date_ = workbook_add_format(workbook_);
        format_set_num_format(date_, "dd/mm/yyyy");
        dateTime_ = workbook_add_format(workbook_);
        format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm:ss");
        amount_ = workbook_add_format(workbook_);
        format_set_num_format(amount_, kAmountFormat);
        if (!sheet_ || !bold_ || !date_ || !dateTime_ || !amount_) {
            error_ = QStringLiteral("No se pudo preparar el libro de cálculo.");
            return false;
        }
        // Empty headers leave their cell blank, but their width still starts at 0.
        for (int c = 0; c < headers.size(); ++c) {
            widths_.push_back(int(headers.at(c).size()));
            if (!headers.at(c).isEmpty() && !check(writeText(0, c, headers.at(c), bold_))) return false;
        }
        // Keeps the header row in view while scrolling.
        worksheet_freeze_panes(sheet_, 1, 0);
        return true;
    }

    bool row(const QVariant* cells, int count) override {
        // Incremented first, so data starts at row 1 below the header in row 0. Empty cells are
        // skipped.
        ++row_;
        for (int c = 0; c < count; ++c) {
            const QVariant& v = cells[c];
            const Kind k = kindOf(v);
            if (k == Kind::Empty) continue;
            widths_[size_t(c)] = std::max(widths_[size_t(c)], int(displayText(v, k).size()));
            if (!check(write(c, v, k))) return false;
        }
        return true;
    }

    // Widths add 2 and are held between 9 and 60: a widest text of 3 gives 9, 20 gives 22, and 70
    // gives 60.
    bool finish() override {
        for (int c = 0; c < int(widths_.size()); ++c)
            worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                 std::clamp(widths_[size_t(c)] + 2, 9, 60), nullptr);
        lxw_workbook* wb = workbook_;
        // Cleared before closing so the destructor does not free the book a second time.
        workbook_ = nullptr; // closing frees it, whatever the outcome
        if (!check(workbook_close(wb))) return false;
        QFile written(book_.fileName());
        if (!written.open(QIODevice::ReadOnly)) {
            error_ = written.errorString();
            return false;
        }
        // Copies the closed book into the output device in 64 KiB chunks.
        while (!written.atEnd()) {
            const QByteArray chunk = written.read(1 << 16);
            if (chunk.isEmpty() && written.error() != QFileDevice::NoError) {
                error_ = written.errorString();
                return false;
            }
            if (out_.write(chunk) != chunk.size()) {
                error_ = out_.errorString();
                return false;
            }
        }
        return true;
    }

  private:
    // Worksheet names: at most 31 characters, none of []:*?/\ and no apostrophe at either end.
    static QString sheetName(const QString& title) {
        QString name;
        for (QChar c : title)
            if (!QStringLiteral("[]:*?/\\").contains(c) && c.isPrint()) name += c;
        name = name.left(31).trimmed();
        while (name.startsWith(QLatin1Char('\'')))
            name.remove(0, 1);
        while (name.endsWith(QLatin1Char('\'')))
            name.chop(1);
        return name.isEmpty() ? QStringLiteral("Hoja1") : name;
    }

    // Control characters below 0x20, except tab, LF and CR, become spaces.
    lxw_error writeText(lxw_row_t r, int c, QString text, lxw_format* format) {
        // A cell holds no control characters but tab and line breaks; readers disagree on escapes.
        for (QChar& ch : text)
            if (ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') &&
                ch != QLatin1Char('\r'))
                ch = QLatin1Char(' ');
        if (text.size() > kMaxCellText) {
            int cut = kMaxCellText;
            // If the last kept unit is a high surrogate, it is dropped with its pair, leaving
            // 32766 units.
            if (text.at(cut - 1).isHighSurrogate()) --cut;
            text.truncate(cut);
        }
        return worksheet_write_string(sheet_, r, lxw_col_t(c), text.toUtf8().constData(), format);
    }

    // The column's own format, made once per distinct text; nullptr when the column names none.
    lxw_format* columnFormat(int c) {
        const QString text = columnFormats_.value(c);
        if (text.isEmpty()) return nullptr;
        const std::string key = text.toStdString();
        auto it = formats_.find(key);
        if (it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(workbook_);
        if (f) format_set_num_format(f, key.c_str());
        formats_.emplace(key, f);
        return f;
    }

    // A column's own format wins over the defaults. Integers within 2^53 and finite reals become
    // numbers. Money within 2^53 units becomes a number with the amount format. Dates from 1900 to
    // 9999 become date cells, with milliseconds kept as a fraction of a second. Everything else,
    // such as 9007199254740993 or an infinite real, is written as its text.
    lxw_error write(int c, const QVariant& v, Kind k) {
        const lxw_col_t col = lxw_col_t(c);
        lxw_format* own = columnFormat(c);
        switch (k) {
        case Kind::Integer: {
            const bool exact =
                v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong
                    ? v.toULongLong() <= quint64(kExactIntegerLimit)
                    : v.toLongLong() >= -kExactIntegerLimit && v.toLongLong() <= kExactIntegerLimit;
            if (exact) return worksheet_write_number(sheet_, row_, col, v.toDouble(), own);
            break;
        }
        case Kind::Real:
            if (std::isfinite(v.toDouble()))
                return worksheet_write_number(sheet_, row_, col, v.toDouble(), own ? own : amount_);
            break;
        case Kind::Money: {
            // Exact to the cent below 2^53 ten-thousandths; beyond that the text keeps every digit.
            const Money m = v.value<Money>();
            if (m.units() >= -kExactIntegerLimit && m.units() <= kExactIntegerLimit)
                return worksheet_write_number(sheet_, row_, col, m.toDouble(), own ? own : amount_);
            break;
        }
        case Kind::Date:
        case Kind::DateTime: {
            const QDate d = k == Kind::Date ? v.toDate() : v.toDateTime().date();
            const QTime t = k == Kind::Date ? QTime(0, 0) : v.toDateTime().time();
            // The spreadsheet's calendar starts in 1900; earlier dates stay as text.
            if (d.year() < 1900 || d.year() > 9999) break;
            lxw_datetime when = {d.year(), d.month(),  d.day(),
                                 t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            return worksheet_write_datetime(sheet_, row_, col, &when,
                                            own               ? own
                                            : k == Kind::Date ? date_
                                                              : dateTime_);
        }
        case Kind::Bool:
            return worksheet_write_boolean(sheet_, row_, col, v.toBool() ? 1 : 0, nullptr);
        case Kind::Empty:
        case Kind::Text:
            break;
        }
        return writeText(row_, c, displayText(v, k), nullptr);
    }

    // Turns a library error code into the library's text for error().
    bool check(lxw_error e) {
        if (e == LXW_NO_ERROR) return true;
        error_ = QString::fromUtf8(lxw_strerror(e));
        return false;
    }

    QIODevice& out_;
    QTemporaryFile book_;
    QString title_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    lxw_format* amount_ = nullptr;
    // Column formats created so far, keyed by their format text.
    std::map<std::string, lxw_format*> formats_;
    // The last worksheet row written. 0 is the header row.
    lxw_row_t row_ = 0;
    std::vector<int> widths_;
};

struct FormatInfo {
    ExportFormat format;
    const char* filter;
    QStringList suffixes; // the first is the one appended
};

// The order here is the order of the file dialog filters. Xlsx comes first and is the fallback of
// infoOf.
const std::vector<FormatInfo>& formats() {
    static const std::vector<FormatInfo> list = {
        {ExportFormat::Xlsx, "Libro de Excel (*.xlsx)", {QStringLiteral("xlsx")}},
        {ExportFormat::Html, "Página web (*.html *.htm)", {QStringLiteral("html"), QStringLiteral("htm")}},
        {ExportFormat::Csv, "Valores separados por comas (*.csv)", {QStringLiteral("csv")}},
        {ExportFormat::Tsv,
         "Texto separado por tabulaciones (*.tsv)",
         {QStringLiteral("tsv"), QStringLiteral("tab")}},
        {ExportFormat::Text, "Texto en columnas de ancho fijo (*.txt)", {QStringLiteral("txt")}},
    };
    return list;
}

// An unlisted format falls back to the first entry.
const FormatInfo& infoOf(ExportFormat format) {
    for (const FormatInfo& f : formats())
        if (f.format == format) return f;
    return formats().front();
}

// Ends the progress display on every way out of an export.
class ProgressScope {
  public:
    // Starts the progress display on construction. The destructor ends it on every return path of
    // exportModel.
    ProgressScope(UiPort& ui, const QString& title, int total) : ui_(ui) { ui_.progressStart(title, total); }
    ~ProgressScope() { ui_.progressEnd(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

  private:
    UiPort& ui_;
};

// A result with only the error text set.
ExportResult failed(const QString& error) {
    ExportResult r;
    r.error = error;
    return r;
}

} // namespace

ExportResult exportModel(const QAbstractItemModel& model, ExportFormat format, const QString& path,
                         UiPort& ui, const QString& title, const std::vector<int>& shown) {
    const int rows = model.rowCount();
    // An empty shown means every model column, in model order.
    std::vector<int> chosen = shown;
    if (chosen.empty())
        for (int c = 0; c < model.columnCount(); ++c)
            chosen.push_back(c);
    const int columns = int(chosen.size());
    // The header takes a row, so a sheet holds LXW_ROW_MAX - 1 data rows. The check runs before
    // the file is opened, so nothing is created for a list that cannot fit.
    if (format == ExportFormat::Xlsx && (qint64(rows) + 1 > LXW_ROW_MAX || columns > LXW_COL_MAX))
        return failed(
            QStringLiteral("La lista tiene %1 filas y %2 columnas; una hoja de cálculo admite %3 filas "
                           "de datos y %4 columnas. Exporte a otro formato.")
                .arg(rows)
                .arg(columns)
                .arg(LXW_ROW_MAX - 1)
                .arg(LXW_COL_MAX));

    // QSaveFile writes to a temporary file in the destination folder and renames it over the
    // destination only on commit(); destroying it uncommitted removes the temporary file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("No se puede crear el archivo %1: %2")
                          .arg(QDir::toNativeSeparators(path), out.errorString()));

    std::unique_ptr<Writer> writer;
    switch (format) {
    case ExportFormat::Xlsx:
        // The temporary book is created in the destination's folder.
        writer = std::make_unique<XlsxWriter>(out, QFileInfo(path).absolutePath(), title);
        break;
    case ExportFormat::Html:
        writer = std::make_unique<HtmlWriter>(out, title);
        break;
    case ExportFormat::Csv:
        writer = std::make_unique<CsvWriter>(out);
        break;
    case ExportFormat::Tsv:
        writer = std::make_unique<TsvWriter>(out);
        break;
    case ExportFormat::Text:
        writer = std::make_unique<FixedWidthWriter>(out);
        break;
    }
    const auto writeFailed = [&] {
        return failed(QStringLiteral("No se pudo escribir el archivo %1: %2")
                          .arg(QDir::toNativeSeparators(path), writer->error()));
    };

    // The progress total is the row count at the start of the export.
    ProgressScope progress(ui, title.isEmpty() ? QStringLiteral("Exportación de Datos") : title, rows);
    const auto status = [rows](int done) {
        return QStringLiteral("Exportando fila %1 de %2").arg(done).arg(rows);
    };
    ExportResult cancelled;
    cancelled.cancelled = true;

    QStringList columnFormats, headers;
    for (int c : chosen) {
        // Each chosen column's header can name a spreadsheet format under kSpreadsheetFormatRole;
        // an empty text keeps the defaults.
        columnFormats << model.headerData(c, Qt::Horizontal, kSpreadsheetFormatRole).toString();
        headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    writer->setColumnFormats(columnFormats);
    if (!writer->begin(headers)) return writeFailed();
    // A list over a statement is read forward once and each row written as it comes: neither
    // the rows nor pages of them are kept, and no page is read twice. Any other model is read
    // cell by cell.
    int written = 0;
    bool failedWrite = false, stopped = false;
    // Writes one row and reports progress. A false return stops the reading, with failedWrite or
    // stopped telling which happened.
    const auto put = [&](const QVariant* cells) {
        if (!writer->row(cells, columns)) {
            failedWrite = true;
            return false;
        }
        ++written;
        // The count may move on while the export runs (others' inserts); progress keeps in range.
        if (written % kProgressEvery == 0 && !ui.progress(std::min(written, rows), status(written))) {
            stopped = true;
            return false;
        }
        return true;
    };
    // One buffer of cells, reused for every row.
    std::vector<QVariant> cells(size_t(std::max(columns, 0)));
    if (const auto* query = qobject_cast<const QueryTableModel*>(&model)) {
        const bool all = shown.empty();
        if (!query->recorre([&](const std::vector<QVariant>& row) {
                // With all columns, the row the walk gives is passed as it is, with no copy into
                // cells.
                if (all) return put(row.data());
                for (int i = 0; i < columns; ++i)
                    cells[size_t(i)] = row[size_t(chosen[size_t(i)])];
                return put(cells.data());
            }))
            return failed(QStringLiteral("No se pudo leer la lista: ") + query->lastError());
    } else {
        // Reads the display role of each chosen cell. The loop stops when put refuses a row.
        for (int r = 0; r < rows; ++r) {
            for (int i = 0; i < columns; ++i)
                cells[size_t(i)] = model.data(model.index(r, chosen[size_t(i)]), Qt::DisplayRole);
            if (!put(cells.data())) break;
        }
    }
    // A write failure is checked before a cancel.
    if (failedWrite) return writeFailed();
    if (stopped) return cancelled;
    // The final progress report. 1200 rows report at 500, 1000 and then 1200. An empty list still
    // reports 0, and the user may cancel there.
    if ((written == 0 || written % kProgressEvery != 0) && !ui.progress(std::min(written, rows), status(written)))
        return cancelled;
    // The writer is destroyed before commit, which also removes the XlsxWriter's temporary book.
    if (!writer->finish()) return writeFailed();
    writer.reset();
    // What is still buffered is written here: commit() alone lets a failure of that last write
    // pass (a small file on a full disk would become an empty one).
    if (!out.flush() || !out.commit())
        return failed(QStringLiteral("No se pudo guardar el archivo %1: %2")
                          .arg(QDir::toNativeSeparators(path), out.errorString()));

    ExportResult done;
    done.ok = true;
    done.rows = written;
    return done;
}

// Every column of the model, tab separated and flattened, with LF line ends and no BOM.
QString modelAsClipboardText(const QAbstractItemModel& model) {
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    QString text;
    QStringList fields;
    for (const QString& h : headersOf(model, columns))
        fields << flattened(h);
    text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    const auto add = [&](const QVariant* cells) {
        fields.clear();
        for (int c = 0; c < columns; ++c)
            fields << flattened(displayText(cells[c], kindOf(cells[c])));
        text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
        return true;
    };
    if (const auto* query = qobject_cast<const QueryTableModel*>(&model)) {
        query->recorre([&](const std::vector<QVariant>& row) { return add(row.data()); });
        return text;
    }
    std::vector<QVariant> cells(size_t(std::max(columns, 0)));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            cells[size_t(c)] = model.data(model.index(r, c), Qt::DisplayRole);
        add(cells.data());
    }
    return text;
}

// One filter per format, in the order of formats().
QStringList exportFileFilters() {
    QStringList filters;
    for (const FormatInfo& f : formats())
        filters << QString::fromUtf8(f.filter);
    return filters;
}

// The file's suffix decides first, ignoring case, so "lista.HTM" is Html whatever filter was
// chosen. Then the chosen filter decides, and Xlsx is the fallback.
ExportFormat formatForFileName(const QString& fileName, const QString& selectedFilter) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const FormatInfo& f : formats())
        if (f.suffixes.contains(suffix)) return f.format;
    for (const FormatInfo& f : formats())
        if (selectedFilter == QString::fromUtf8(f.filter)) return f.format;
    return ExportFormat::Xlsx;
}

// "reporte" with Csv becomes "reporte.csv", and "reporte.htm" with Html stays as it is.
// "reporte.txt" with Csv becomes "reporte.txt.csv". An empty name stays empty.
QString fileNameWithSuffix(const QString& fileName, ExportFormat format) {
    const FormatInfo& f = infoOf(format);
    if (fileName.isEmpty() || f.suffixes.contains(QFileInfo(fileName).suffix().toLower())) return fileName;
    return fileName + QLatin1Char('.') + f.suffixes.front();
}

} // namespace krv3
