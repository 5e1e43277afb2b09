#include "ui/reports/ReportPrinting.h"

#include "core/reports/ReportRenderer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace krv3 {

namespace {
QPageSize pageSizeOf(const ReportPageSetup& page) {
    switch (page.paper) {
    case ReportPaper::A4:
        return QPageSize(QPageSize::A4);
    case ReportPaper::Legal:
        return QPageSize(QPageSize::Legal);
    case ReportPaper::Letter:
        break;
    }
    return QPageSize(QPageSize::Letter);
}
} // namespace

void preparaImpresora(QPrinter& printer, const ReportDocument& document, const QString& jobTitle) {
    printer.setDocName(jobTitle.isEmpty() ? document.title : jobTitle);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(document.page),
                                      document.page.orientation == ReportOrientation::Landscape
                                          ? QPageLayout::Landscape
                                          : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
}

bool imprimeReporte(QPrinter& printer, const ReportDocument& document, QString* error) {
    if (document.pageCount() == 0) {
        if (error) *error = QStringLiteral("El reporte no tiene páginas");
        return false;
    }
    int from = 1, to = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(document.pageCount(), printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("No se pudo iniciar la impresora ") + printer.printerName();
        return false;
    }
    for (int p = from; p <= to; ++p) {
        if (p > from) printer.newPage();
        paintReportPage(painter, document, p - 1);
    }
    painter.end();
    return true;
}

} // namespace krv3
