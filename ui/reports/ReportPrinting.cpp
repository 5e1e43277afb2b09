/*
 * Prepares a printer for a report and prints either every page or a slice taken from the printer's
 * chosen range.
 */
#include "ui/reports/ReportPrinting.h"

#include "core/reports/ReportRenderer.h"

#include <QPrinter>

#include <algorithm>

namespace krv3 {

void preparaImpresora(QPrinter& printer, const ReportDocument& document, const QString& jobTitle) {
    printer.setDocName(jobTitle.isEmpty() ? document.title : jobTitle);
    printer.setFullPage(true);
}

bool imprimeReporte(QPrinter& printer, const ReportDocument& document, QString* error) {
    if (document.pageCount() == 0) {
        if (error) *error = QStringLiteral("El reporte no tiene páginas");
        return false;
    }
    bool ok = false;
    // A fromPage of 0 means no range was chosen, so all pages print.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Page numbers are already printed into the pages, so a range is just a slice of them.
        const int from = std::clamp(printer.fromPage(), 1, document.pageCount());
        const int to = std::clamp(printer.toPage() > 0 ? printer.toPage() : document.pageCount(), from,
                                  document.pageCount());
        // The slice is made on a copy so the caller's pages stay untouched.
        ReportDocument range = document;
        range.pages.assign(document.pages.begin() + (from - 1), document.pages.begin() + to);
        ok = paintReportDocument(printer, range);
    } else {
        ok = paintReportDocument(printer, document);
    }
    // Every failed paint gets the same reason naming the printer.
    if (!ok && error) *error = QStringLiteral("No se pudo iniciar la impresora ") + printer.printerName();
    return ok;
}

} // namespace krv3
