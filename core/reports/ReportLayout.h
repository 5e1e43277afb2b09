#pragma once

#include "core/reports/ReportDocument.h"
#include "core/data/ReportSource.h"

#include <QDateTime>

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

} // namespace krv3
