#pragma once

#include <vector>

#include "core/data/UiPort.h"

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

// The grid export every list window offers ("Exportación de Datos"): the rows of a model, with
// its horizontal headers as the first row, written to a spreadsheet, a web page or a text file.
// Whether the user may export is checked by the caller.
namespace krv3 {

enum class ExportFormat { Xlsx, Html, Csv, Tsv, Text };

struct ExportResult {
    bool ok = false;
    bool cancelled = false;
    QString error; // empty unless the export failed
    int rows = 0;  // data rows written (the header row not counted)
};

// Writes the model's rows in order, reading each cell once through model.index(row, column) with
// the display role, so a lazily fetching model is never copied whole. Progress goes to ui every
// 500 rows; a false answer stops the export. The file appears only when complete: on failure or
// cancel nothing is left at path and an existing file there is kept unchanged. Errors come back in
// the result for the caller to show; nothing is shown from here.
//
// Cell values by type: integers, doubles and Money are numbers; QDate is a date (dd/mm/yyyy),
// QDateTime a date and time; bool is a yes/no value; everything else, numeric-looking text
// included, is text. The text formats write numbers plainly, with a point and no grouping (Money
// with two to four decimals, as stored); the spreadsheet keeps them numbers, doubles and Money with
// the amount format "#,##0.00##" unless the column names its own (kSpreadsheetFormatRole).
// - Xlsx: one worksheet named after the title, bold frozen header row.
// - Html: a UTF-8 page with one table; <, >, &, and quotes escaped.
// - Csv: comma separated, RFC 4180 quoting, CRLF line ends, UTF-8 with a byte order mark.
// - Tsv: tab separated, tabs and line breaks inside a value become blanks, UTF-8 with a mark.
// - Text: fixed-width columns, each as wide as its widest value; all-number columns are aligned
//   to the right; a dashed line under the header.
// columns names the model's columns to write, in order (the ones a grid shows); empty writes all.
ExportResult exportModel(const QAbstractItemModel& model, ExportFormat format, const QString& path,
                         UiPort& ui, const QString& title = {}, const std::vector<int>& columns = {});

// Asked of a model's horizontal header: the spreadsheet number format of the column's numbers and
// dates ("#,##0.00", "\"$ \"#,##0.00", "dd/mm/yyyy hh:mm"); empty or absent keeps the defaults.
constexpr int kSpreadsheetFormatRole = Qt::UserRole + 0x4b3;

// The whole grid as tab-separated text with the header row, one line per row, for the clipboard.
QString modelAsClipboardText(const QAbstractItemModel& model);

// File dialog filters, the spreadsheet first because it is the default choice.
QStringList exportFileFilters();
// The format a file name asks for by its extension; when the extension names none, the format of
// the dialog filter the user chose; failing both, the spreadsheet.
ExportFormat formatForFileName(const QString& fileName, const QString& selectedFilter = {});
// The name with the format's extension appended when it does not already carry one of them.
QString fileNameWithSuffix(const QString& fileName, ExportFormat format);

} // namespace krv3
