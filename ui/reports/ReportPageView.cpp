/*
 * Paints one page of a laid-out report, scaled by the zoom, and sizes the widget to the paper at
 * that zoom.
 */
#include "ui/reports/ReportPageView.h"

#include "core/reports/ReportRenderer.h"

#include <QPainter>

namespace krv3 {

ReportPageView::ReportPageView(const ReportDocument& document, QWidget* parent)
    : QWidget(parent), doc_(document) {
    setObjectName(QStringLiteral("pvPagina"));
    setAccessibleName(QStringLiteral("Página"));
    resize(sizeHint());
}

void ReportPageView::setPage(int index) {
    page_ = index;
    update();
}

void ReportPageView::setZoom(double zoom) {
    // resize and updateGeometry together let both the widget and any layout or scroll area follow
    // the new size hint.
    zoom_ = zoom;
    resize(sizeHint());
    updateGeometry();
    update();
}

QSizeF ReportPageView::paperPixels() const {
    // Millimetres to inches (25.4 mm each) times the logical DPI; e.g. 210 mm at 96 dpi gives
    // about 793.7 px.
    return {doc_.widthMm() / 25.4 * logicalDpiX(), doc_.heightMm() / 25.4 * logicalDpiY()};
}

QSize ReportPageView::sizeHint() const {
    const QSizeF p = paperPixels() * zoom_;
    // Adding 0.5 before truncating rounds to the nearest pixel.
    return QSize(int(p.width() + 0.5), int(p.height() + 0.5));
}

void ReportPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // An out-of-range page leaves blank white paper.
    if (page_ < 0 || page_ >= doc_.pageCount()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintReportPage(painter, doc_, page_, zoom_);
}

} // namespace krv3
