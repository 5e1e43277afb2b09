#pragma once

#include "core/reports/ReportDocument.h"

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
};

// Every page to a PDF with real, searchable text. title is the document title stored in the PDF
// (the print-job title of the report window, "PRUEBA VALMERA"); empty uses the report's title.
ReportPdfResult exportReportPdf(const ReportDocument& document, const QString& path,
                                const QString& title = {});

} // namespace krv3
