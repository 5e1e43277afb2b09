#pragma once

#include "core/reports/ReportDocument.h"
#include "core/data/ReportSource.h"

#include <QDateTime>

#include <functional>

namespace krv3 {

struct ReportLayoutOptions {
    QString dataFolder;                           // where Image elements' files are
    QDateTime now = QDateTime::currentDateTime(); // {date} and {time}
};

// Lays the definition out over the sources (placeholders must already be applied).
//
// Page flow: every page starts with the page header and ends with the page footer at the bottom
// margin; the title follows the first page header, the summary follows the last row. For each
// master row: the headers of the groups that start there (outer first), the detail band, the
// sub-detail band once per linked row, then the footers of the groups that end there (inner
// first). A band that does not fit above the page footer goes to the next page; a group header
// moves along with its first detail line. Group bands print the values of the group's first
// (header) or last (footer) row. Master rows are stably sorted on the group columns first, so a
// grouped report can run over a grid in any order.
ReportDocument layoutReport(const ReportDefinition& report, const ReportSources& sources,
                            const ReportLayoutOptions& options = {});

// Every column the report reads, of any source: its fields, group columns, the columns its
// totals sum and the keys that link its sub-detail. A source that keeps only these prints the
// same report (see ReportProviderRequest::columnas).
QStringList columnasDeReporte(const ReportDefinition& report);

// The same pages, each handed to sink as soon as it is complete ({page} and {pages} resolved) and
// then dropped, so only one page is held whatever the report's length. A report that prints the
// page count ({pages}) is laid out twice, the first time only to count its pages. sink answers
// false to stop. Gives back the document without its pages (title, page setup, warnings);
// *pages is the number of pages handed over.
using ReportPageSink = std::function<bool(const ReportPage& page, int index)>;
ReportDocument layoutReportPages(const ReportDefinition& report, const ReportSources& sources,
                                 const ReportLayoutOptions& options, const ReportPageSink& sink, int* pages);

} // namespace krv3
