#pragma once

#include "core/reports/ReportDocument.h"
#include "core/reports/ReportLayout.h"

#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace krv3 {

// Paints one page of a laid-out report on any painter: a preview widget, a QPrinter, a QImage or
// a PDF. Millimetres become device pixels through the device's logical resolution times zoom, and
// fonts keep their point size times zoom, so the page looks the same everywhere. The painter's
// current origin is the paper's top left corner; nothing outside the items is painted (the
// caller fills the paper background when it wants one).
void paintReportPage(QPainter& painter, const ReportDocument& document, int pageIndex, double zoom = 1.0);

// Every page on a paged device (a QPrinter, a QPdfWriter): sets the device's page size and
// orientation from the report with zero margins (the report places everything itself), then
// paints page after page. The caller names the print job first (QPrinter::setDocName). False
// when the device cannot be painted on.
bool paintReportDocument(QPagedPaintDevice& device, const ReportDocument& document);

struct ReportPdfResult {
    bool ok = false;
    QString error;
    int pages = 0;       // exportReportPdfStreamed: the pages written
    QStringList warnings; // exportReportPdfStreamed: the layout's warnings
};

// Every page to a PDF with real, searchable text. title is the document title stored in the PDF
// (the print-job title of the report window, "PRUEBA VALMERA"); empty uses the report's title.
ReportPdfResult exportReportPdf(const ReportDocument& document, const QString& path,
                                const QString& title = {});

// Lays the report out and writes it to PDF page by page (layoutReportPages): each page is painted
// as soon as it is laid out and then dropped, so memory does not grow with the page count. The
// same pages and bytes of text as layoutReport followed by exportReportPdf.
ReportPdfResult exportReportPdfStreamed(const ReportDefinition& report, const ReportSources& sources,
                                        const ReportLayoutOptions& options, const QString& path,
                                        const QString& title = {});

} // namespace krv3
