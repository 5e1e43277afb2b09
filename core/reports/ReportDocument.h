#pragma once

#include "core/reports/ReportDefinition.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// A laid-out report: every page with what goes where, in millimetres from the paper's top left
// corner. Built completely before anything is painted, so the page count is known ("Página 3
// de 12") and the preview can jump to any page without laying out again.
namespace krv3 {

struct ReportDrawItem {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    QRectF rect;     // mm on the paper
    QString text;    // Text: what to print; Image: the file's full path
    ReportFont font; // Text
    ReportAlign align = ReportAlign::Left;
    ReportFrame frame;       // Text: sides to outline; Line and Box: frame.width is the pen
    bool pageTokens = false; // text still holds {page}/{pages} (only while laying out)
    bool splitFrame = false; // outline of a grown element, cut where its band is (only while laying out)
};

struct ReportPage {
    std::vector<ReportDrawItem> items;
};

struct ReportDocument {
    QString title;
    ReportPageSetup page;
    std::vector<ReportPage> pages;
    // Columns or sources the definition names that the caller did not hand over. Such fields
    // print empty: a report must still come out when one value is missing.
    QStringList warnings;

    int pageCount() const { return int(pages.size()); }
    double widthMm() const { return page.paperWidth(); }
    double heightMm() const { return page.paperHeight(); }
};

} // namespace krv3
