#include "ui/reports/DesignCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace krv3 {

namespace {
const int kLeft = 8; // px of grey before the band area
QString kindName(ReportBandKind k) {
    switch (k) {
    case ReportBandKind::Title:
        return QStringLiteral("Título");
    case ReportBandKind::PageHeader:
        return QStringLiteral("Encabezado de Página");
    case ReportBandKind::PageFooter:
        return QStringLiteral("Pie de Página");
    case ReportBandKind::GroupHeader:
        return QStringLiteral("Encabezado de Grupo");
    case ReportBandKind::GroupFooter:
        return QStringLiteral("Pie de Grupo");
    case ReportBandKind::Detail:
        return QStringLiteral("Detalle");
    case ReportBandKind::SubDetail:
        return QStringLiteral("Sub-Detalle");
    case ReportBandKind::Summary:
        return QStringLiteral("Resumen");
    }
    return {};
}
} // namespace

DesignCanvas::DesignCanvas(ReportDesignDocument& document, QWidget* parent)
    : QWidget(parent), doc_(document) {
    setObjectName(QStringLiteral("dcPagina"));
    setAccessibleName(QStringLiteral("Diseño del Reporte"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    documentChanged();
}

double DesignCanvas::pixelsPerMm() const {
    return logicalDpiX() / 25.4;
}

void DesignCanvas::documentChanged() {
    layoutBands();
    resize(sizeHint());
    updateGeometry();
    update();
}

void DesignCanvas::layoutBands() {
    bands_.clear();
    const double ppm = pixelsPerMm();
    const int width = int(std::lround(doc_.bandWidth() * ppm));
    int y = 0;
    for (int b : doc_.bandOrder()) {
        y += CaptionHeight;
        const int h = int(std::lround(doc_.band(b).height * ppm));
        bands_.push_back({b, QRect(kLeft, y, width, h)});
        y += h + 1;
    }
}

QSize DesignCanvas::sizeHint() const {
    if (bands_.empty()) return {int(doc_.bandWidth() * pixelsPerMm()) + 2 * kLeft, 40};
    return {bands_.back().second.right() + kLeft, bands_.back().second.bottom() + 12};
}

QRect DesignCanvas::bandRect(int band) const {
    for (const auto& [b, r] : bands_)
        if (b == band) return r;
    return {};
}

QRect DesignCanvas::elementRect(DesignRef ref) const {
    const ReportElement* e = doc_.element(ref);
    if (!e) return {};
    const QRect band = bandRect(ref.band);
    const double ppm = pixelsPerMm();
    return QRect(band.left() + int(std::lround(e->x * ppm)), band.top() + int(std::lround(e->y * ppm)),
                 std::max(1, int(std::lround(e->width * ppm))),
                 std::max(1, int(std::lround(e->height * ppm))));
}

QString DesignCanvas::bandCaption(int band) const {
    const ReportBand& b = doc_.band(band);
    QString text = kindName(b.kind);
    if (b.kind == ReportBandKind::GroupHeader || b.kind == ReportBandKind::GroupFooter) {
        const auto& groups = doc_.definition().groups;
        text += QStringLiteral(" %1").arg(b.group + 1);
        if (b.group < int(groups.size()))
            text += QStringLiteral(" (") + groups[size_t(b.group)].column + QLatin1Char(')');
    }
    return text + QStringLiteral("  %1 mm").arg(b.height, 0, 'f', 1);
}

void DesignCanvas::select(DesignRef ref) {
    if (ref.valid() && !doc_.element(ref)) ref = {};
    if (ref.valid()) setCurrentBand(ref.band);
    if (ref == selection_) return;
    selection_ = ref;
    update();
    emit selectionChanged(ref);
}

void DesignCanvas::setCurrentBand(int band) {
    if (band == band_) return;
    band_ = band;
    update();
    emit bandChanged(band);
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xd0, 0xd0, 0xd0));
    const double ppm = pixelsPerMm();
    for (const auto& [b, r] : bands_) {
        const QRect caption(r.left(), r.top() - CaptionHeight, r.width(), CaptionHeight);
        p.fillRect(caption, b == band_ ? QColor(0x9c, 0xb8, 0xe0) : QColor(0xb8, 0xb8, 0xb8));
        p.setPen(Qt::black);
        QFont f = font();
        f.setPointSizeF(8);
        p.setFont(f);
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(b));
        p.fillRect(r, Qt::white);
        const ReportBand& band = doc_.band(b);
        for (int i = 0; i < int(band.elements.size()); ++i) {
            const ReportElement& e = band.elements[size_t(i)];
            const QRect er = elementRect({b, i});
            p.setPen(QPen(Qt::black, 0));
            switch (e.kind) {
            case ReportElementKind::Line:
                p.drawLine(er.topLeft(),
                           QPoint(er.left() + int(e.width * ppm), er.top() + int(e.height * ppm)));
                break;
            case ReportElementKind::Box:
                p.drawRect(er);
                break;
            case ReportElementKind::Image:
                p.setPen(QPen(Qt::darkGray, 0, Qt::DashLine));
                p.drawRect(er);
                p.drawText(er, Qt::AlignCenter, e.file.isEmpty() ? QStringLiteral("Imagen") : e.file);
                break;
            default: {
                QFont ef(e.font.family);
                ef.setPointSizeF(e.font.size);
                ef.setBold(e.font.bold);
                ef.setItalic(e.font.italic);
                p.setFont(ef);
                const Qt::Alignment align = e.align == ReportAlign::Right    ? Qt::AlignRight
                                            : e.align == ReportAlign::Center ? Qt::AlignHCenter
                                                                             : Qt::AlignLeft;
                const QString text =
                    e.kind == ReportElementKind::Field
                        ? QLatin1Char('[') + (e.source.isEmpty() ? QString() : e.source + QLatin1Char('.')) +
                              e.column + QLatin1Char(']')
                        : e.text;
                p.setPen(e.kind == ReportElementKind::Field ? QColor(0, 0, 0x90) : QColor(Qt::black));
                p.drawText(er, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
                p.setPen(QPen(e.frame.any() ? Qt::black : QColor(0xc0, 0xc0, 0xc0), 0,
                              e.frame.any() ? Qt::SolidLine : Qt::DotLine));
                p.drawRect(er);
            }
            }
        }
        if (selection_.band == b && selection_.valid()) {
            const QRect sr = elementRect(selection_);
            p.setPen(QPen(QColor(0, 0x60, 0xff), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(sr.adjusted(-1, -1, 1, 1));
            p.fillRect(QRect(sr.bottomRight() - QPoint(3, 3), QSize(7, 7)), QColor(0, 0x60, 0xff));
        }
    }
}

DesignCanvas::Hit DesignCanvas::hitBand(QPoint p) const {
    const double ppm = pixelsPerMm();
    for (const auto& [b, r] : bands_)
        if (r.contains(p)) return {b, QPointF((p.x() - r.left()) / ppm, (p.y() - r.top()) / ppm)};
    return {};
}

int DesignCanvas::bandEdgeAt(QPoint p) const {
    for (const auto& [b, r] : bands_)
        if (std::abs(p.y() - r.bottom()) <= 3 && p.x() >= r.left() && p.x() <= r.right()) return b;
    return -1;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    dragStart_ = p;
    if (selection_.valid()) {
        const QRect sr = elementRect(selection_);
        if (QRect(sr.bottomRight() - QPoint(4, 4), QSize(9, 9)).contains(p)) {
            const ReportElement* e = doc_.element(selection_);
            drag_ = Drag::Resize;
            dragOrigin_ = QRectF(e->x, e->y, e->width, e->height);
            return;
        }
    }
    const Hit hit = hitBand(p);
    if (hit.band < 0) {
        const int edge = bandEdgeAt(p);
        if (edge >= 0) {
            drag_ = Drag::BandHeight;
            dragBand_ = edge;
            dragOrigin_ = QRectF(0, 0, 0, doc_.band(edge).height);
            setCurrentBand(edge);
        }
        return;
    }
    setCurrentBand(hit.band);
    if (pending_) {
        const DesignRef ref = doc_.addElement(hit.band, *pending_, hit.mm);
        pending_.reset();
        documentChanged();
        select(ref);
        emit modified();
        return;
    }
    const DesignRef ref = doc_.elementAt(hit.band, hit.mm);
    select(ref);
    if (ref.valid()) {
        const ReportElement* e = doc_.element(ref);
        drag_ = Drag::Move;
        dragOrigin_ = QRectF(e->x, e->y, e->width, e->height);
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (drag_ == Drag::None) {
        setCursor(bandEdgeAt(p) >= 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    const double ppm = pixelsPerMm();
    // Half-millimetre steps keep hand-placed elements on tidy positions.
    const auto snap = [](double v) { return std::round(v * 2) / 2; };
    const double dx = snap((p.x() - dragStart_.x()) / ppm), dy = snap((p.y() - dragStart_.y()) / ppm);
    bool changed = false;
    if (drag_ == Drag::Move)
        changed = doc_.setGeometry(selection_, dragOrigin_.translated(dx, dy));
    else if (drag_ == Drag::Resize)
        changed =
            doc_.setGeometry(selection_, QRectF(dragOrigin_.topLeft(), dragOrigin_.size() + QSizeF(dx, dy)));
    else if (drag_ == Drag::BandHeight) {
        const double before = doc_.band(dragBand_).height;
        doc_.setBandHeight(dragBand_, dragOrigin_.height() + dy);
        changed = doc_.band(dragBand_).height != before;
        if (changed) documentChanged();
    }
    if (changed) {
        update();
        emit modified();
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    if (drag_ != Drag::None && selection_.valid()) emit selectionChanged(selection_);
    drag_ = Drag::None;
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    if (!selection_.valid()) return QWidget::keyPressEvent(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Delete: {
        doc_.removeElement(selection_);
        selection_ = {};
        update();
        emit selectionChanged(selection_);
        emit modified();
        return;
    }
    case Qt::Key_Escape:
        return select({});
    default:
        return QWidget::keyPressEvent(event);
    }
    const bool changed =
        shift ? doc_.resizeElement(selection_, dx, dy) : doc_.moveElement(selection_, dx, dy);
    if (changed) {
        update();
        emit selectionChanged(selection_);
        emit modified();
    }
}

} // namespace krv3
