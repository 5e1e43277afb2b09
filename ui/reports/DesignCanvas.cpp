/*
 * Draws a report definition's bands one under another, each below a caption strip, and lets the
 * user select, move and resize elements, change a band's height by dragging its lower edge, select
 * with a rubber rectangle, nudge with the keys and drop fields or placeholders. Geometry is kept
 * in millimetres in the document and turned into pixels through pixelsPerMm. layoutBands caches
 * each band's pixel rectangle in bands_, and painting and hit-testing read only that cache, so
 * documentChanged must run after any change to bands, heights or zoom. A mouse drag opens a
 * document change on press and closes it in endDrag on release.
 */
#include "ui/reports/DesignCanvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace krv3 {

namespace {
// Grey margin in pixels on the left of the band area; sizeHint adds it on the right too.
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
    // Reached only for a value outside the listed kinds; the caption then starts empty.
    return {};
}
} // namespace

DesignCanvas::DesignCanvas(ReportDesignDocument& document, QWidget* parent)
    : QWidget(parent), doc_(document) {
    setObjectName(QStringLiteral("dcPagina"));
    setAccessibleName(QStringLiteral("Diseño del Reporte"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    // Lays out the bands and sizes the widget before the first paint.
    documentChanged();
}

// Example: 96 logical dpi at zoom 1 gives 96 / 25.4 ≈ 3.78 px per mm.
double DesignCanvas::pixelsPerMm() const {
    return logicalDpiX() / 25.4 * zoom_;
}

void DesignCanvas::setGridMm(double mm) {
    // Example: 0.05 becomes 0.1 and 80 becomes 50.
    grid_ = std::clamp(mm, 0.1, 50.0);
    update();
}

void DesignCanvas::setSnapToGrid(bool on) {
    snap_ = on;
    update();
}

void DesignCanvas::setZoom(double zoom) {
    const double z = std::clamp(zoom, MinZoom, MaxZoom);
    // An unchanged zoom skips the relayout.
    if (z == zoom_) return;
    zoom_ = z;
    documentChanged();
}

double DesignCanvas::snapped(double mm) const {
    // Off the grid, positions still keep to tenths of a millimetre.
    return snap_ ? ReportDesignDocument::snap(mm, grid_) : ReportDesignDocument::snap(mm, 0.1);
}

void DesignCanvas::documentChanged() {
    // Positions may be gone after an undo or a removal.
    std::erase_if(selected_, [this](const DesignRef& r) { return !doc_.element(r); });
    // A current band index past the end no longer names a band, so no band is current.
    if (band_ >= doc_.bandCount()) band_ = -1;
    layoutBands();
    // Resizing to the hint lets a surrounding scroll area follow the new height.
    resize(sizeHint());
    updateGeometry();
    update();
}

// Each band gets a caption strip of CaptionHeight px above it and a 1 px gap below it. Example:
// with a band 20 mm high at 3.78 px/mm, the band is lround(75.6) = 76 px high, so the next band
// starts at CaptionHeight + 76 + 1 + CaptionHeight.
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
    // With no bands laid out, the hint is the band width plus both margins, and 40 px high.
    if (bands_.empty()) return {int(doc_.bandWidth() * pixelsPerMm()) + 2 * kLeft, 40};
    return {bands_.back().second.right() + kLeft, bands_.back().second.bottom() + 12};
}

QRect DesignCanvas::bandRect(int band) const {
    for (const auto& [b, r] : bands_)
        if (b == band) return r;
    // A band that is not laid out gives an empty rectangle.
    return {};
}

QRect DesignCanvas::elementRect(DesignRef ref) const {
    const ReportElement* e = doc_.element(ref);
    if (!e) return {};
    const QRect band = bandRect(ref.band);
    const double ppm = pixelsPerMm();
    // Width and height are at least 1 px, so an element with a zero size can still be seen and
    // hit.
    return QRect(band.left() + int(std::lround(e->x * ppm)), band.top() + int(std::lround(e->y * ppm)),
                 std::max(1, int(std::lround(e->width * ppm))),
                 std::max(1, int(std::lround(e->height * ppm))));
}

// Example: a group header for group 0 on column Cia, 12.5 mm high, reads "Encabezado de Grupo 1
// (Cia)  12.5 mm".
QString DesignCanvas::bandCaption(int band) const {
    const ReportBand& b = doc_.band(band);
    QString text = kindName(b.kind);
    if (b.kind == ReportBandKind::GroupHeader || b.kind == ReportBandKind::GroupFooter) {
        const auto& groups = doc_.definition().groups;
        text += QStringLiteral(" %1").arg(b.group + 1);
        // A group index past the definition's groups shows only the number.
        if (b.group < int(groups.size()))
            text += QStringLiteral(" (") + groups[size_t(b.group)].column + QLatin1Char(')');
    }
    if (b.kind == ReportBandKind::SubDetail && doc_.definition().subDetail.active())
        text += QStringLiteral(" (") + doc_.definition().subDetail.source + QLatin1Char(')');
    if (!b.visibleIf.isEmpty()) text += QStringLiteral("  si ") + b.visibleIf;
    return text + QStringLiteral("  %1 mm").arg(b.height, 0, 'f', 1);
}

bool DesignCanvas::isSelected(DesignRef ref) const {
    return std::find(selected_.begin(), selected_.end(), ref) != selected_.end();
}

void DesignCanvas::select(DesignRef ref) {
    // An invalid reference clears the selection.
    setSelection(ref.valid() ? std::vector<DesignRef>{ref} : std::vector<DesignRef>{});
}

// Keeps only references that still resolve, each once, in their first order. The current band
// follows the last one even when the list is unchanged. The signal fires only when the list
// differs.
void DesignCanvas::setSelection(std::vector<DesignRef> refs) {
    std::vector<DesignRef> next;
    for (const DesignRef& r : refs)
        if (doc_.element(r) && std::find(next.begin(), next.end(), r) == next.end()) next.push_back(r);
    if (!next.empty()) setCurrentBand(next.back().band);
    if (next == selected_) return;
    selected_ = std::move(next);
    update();
    emit selectionChanged(selection());
}

// Adds the element when it is not selected and removes it when it is; the last entry stays the one
// that decides the current band.
void DesignCanvas::toggleSelection(DesignRef ref) {
    if (!doc_.element(ref)) return;
    std::vector<DesignRef> next = selected_;
    const auto it = std::find(next.begin(), next.end(), ref);
    if (it != next.end()) next.erase(it);
    else next.push_back(ref);
    setSelection(std::move(next));
}

void DesignCanvas::setCurrentBand(int band) {
    if (band == band_) return;
    band_ = band;
    update();
    emit bandChanged(band);
}

// Painting order is grey background, then for each band its caption (blue when current), white
// area, grid points, elements and selection outlines, and finally the rubber rectangle over
// everything.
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
        // The grid, where its points are far enough apart to be of use.
        if (snap_ && grid_ * ppm >= 6) {
            p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 0));
            const int step = std::max(1, int(std::ceil(5 / (grid_ * ppm))));
            for (int iy = 0; iy * grid_ * ppm <= r.height(); iy += step)
                for (int ix = 0; ix * grid_ * ppm <= r.width(); ix += step)
                    p.drawPoint(r.left() + int(ix * grid_ * ppm), r.top() + int(iy * grid_ * ppm));
        }
        const ReportBand& band = doc_.band(b);
        for (int i = 0; i < int(band.elements.size()); ++i) {
            const ReportElement& e = band.elements[size_t(i)];
            const QRect er = elementRect({b, i});
            p.setPen(QPen(Qt::black, 0));
            switch (e.kind) {
            // The line's end uses the raw width and height, not the rectangle clamped to 1 px, so
            // a height of 0 draws a horizontal line.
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
            // Text-like elements scale their point size by zoom alone, since the device dpi
            // already applies to points. A field shows as [source.column], or [column] without a
            // source, in dark blue. A frameless element still gets a dotted grey outline so it can
            // be found.
            default: {
                QFont ef(e.font.family);
                ef.setPointSizeF(e.font.size * zoom_);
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
        // Outlines sit one pixel outside the element. The primary element also gets a 7×7 handle
        // at its bottom-right corner, inside the 9×9 area that mousePressEvent takes for a resize.
        for (const DesignRef& s : selected_) {
            if (s.band != b) continue;
            const QRect sr = elementRect(s);
            p.setPen(QPen(QColor(0, 0x60, 0xff), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(sr.adjusted(-1, -1, 1, 1));
            if (s == selection())
                p.fillRect(QRect(sr.bottomRight() - QPoint(3, 3), QSize(7, 7)), QColor(0, 0x60, 0xff));
        }
    }
    if (drag_ == Drag::Rubber) {
        p.setPen(QPen(QColor(0, 0x60, 0xff), 1, Qt::DotLine));
        p.setBrush(QColor(0, 0x60, 0xff, 30));
        p.drawRect(QRect(dragStart_, dragNow_).normalized());
    }
}

// Returns the band under the point and the point in millimetres from that band's top-left corner.
// Example: 38 px right of the band's left at 3.78 px/mm is about 10.05 mm. Outside all bands the
// default Hit is returned, which callers test as band < 0.
DesignCanvas::Hit DesignCanvas::hitBand(QPoint p) const {
    const double ppm = pixelsPerMm();
    for (const auto& [b, r] : bands_)
        if (r.contains(p)) return {b, QPointF((p.x() - r.left()) / ppm, (p.y() - r.top()) / ppm)};
    return {};
}

// The first band in layout order whose bottom edge is within 3 px, vertically, of the point wins.
int DesignCanvas::bandEdgeAt(QPoint p) const {
    for (const auto& [b, r] : bands_)
        if (std::abs(p.y() - r.bottom()) <= 3 && p.x() >= r.left() && p.x() <= r.right()) return b;
    return -1;
}

// A press is tried in this order: the primary element's resize handle (without Ctrl or Shift), a
// band edge, empty space (rubber rectangle), placing a pending element, Ctrl or Shift toggling an
// element, and otherwise selecting and starting a move.
void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    const bool adding = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    dragStart_ = dragNow_ = p;
    const DesignRef primary = selection();
    if (primary.valid() && !adding) {
        const QRect sr = elementRect(primary);
        if (QRect(sr.bottomRight() - QPoint(4, 4), QSize(9, 9)).contains(p)) {
            const ReportElement* e = doc_.element(primary);
            drag_ = Drag::Resize;
            dragOrigins_ = {QRectF(e->x, e->y, e->width, e->height)};
            doc_.beginChange();
            return;
        }
    }
    const Hit hit = hitBand(p);
    // Only points outside every band reach the edge test, so a height drag starts from the pixels
    // just below a band's bottom edge.
    if (hit.band < 0) {
        const int edge = bandEdgeAt(p);
        if (edge >= 0) {
            drag_ = Drag::BandHeight;
            dragBand_ = edge;
            dragBandHeight_ = doc_.band(edge).height;
            setCurrentBand(edge);
            doc_.beginChange();
            return;
        }
        // Without Ctrl or Shift, a press on empty space clears the selection before the rubber
        // rectangle starts.
        if (!adding) select({});
        drag_ = Drag::Rubber;
        return;
    }
    setCurrentBand(hit.band);
    // A pending element kind is placed once, at the snapped point, and then forgotten.
    if (pending_) {
        const DesignRef ref =
            doc_.addElement(hit.band, *pending_, QPointF(snapped(hit.mm.x()), snapped(hit.mm.y())));
        pending_.reset();
        documentChanged();
        select(ref);
        emit modified();
        return;
    }
    const DesignRef ref = doc_.elementAt(hit.band, hit.mm);
    if (!ref.valid()) {
        if (!adding) select({});
        drag_ = Drag::Rubber;
        return;
    }
    if (adding) {
        toggleSelection(ref);
        return;
    }
    // Clicking an element that is already selected moves it to the end of the list without
    // changing the selection's contents.
    if (!isSelected(ref)) select(ref);
    else if (selection() != ref) { // the one clicked becomes the one the editor shows
        std::vector<DesignRef> next = selected_;
        std::erase(next, ref);
        next.push_back(ref);
        selected_ = next;
        update();
        emit selectionChanged(ref);
    }
    // Starting geometries are stored in the same order as selected_; mouseMoveEvent pairs them by
    // index and moves only while the counts match.
    drag_ = Drag::Move;
    dragOrigins_.clear();
    for (const DesignRef& r : selected_) {
        const ReportElement* e = doc_.element(r);
        dragOrigins_.push_back(QRectF(e->x, e->y, e->width, e->height));
    }
    doc_.beginChange();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    dragNow_ = p;
    if (drag_ == Drag::None) {
        setCursor(bandEdgeAt(p) >= 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    if (drag_ == Drag::Rubber) {
        update();
        return;
    }
    const double ppm = pixelsPerMm();
    // Offsets are measured from the press point each time and applied to the stored origins, so
    // rounding does not build up over many move events.
    const double dx = (p.x() - dragStart_.x()) / ppm, dy = (p.y() - dragStart_.y()) / ppm;
    bool changed = false;
    if (drag_ == Drag::Move && !dragOrigins_.empty() && dragOrigins_.size() == selected_.size()) {
        // The element under the mouse lands on the grid; the others keep their distance to it.
        const QRectF& lead = dragOrigins_.back();
        // The offset is taken from where the lead element would snap, and every selected element
        // moves by that same offset.
        const double mx = snapped(lead.x() + dx) - lead.x(), my = snapped(lead.y() + dy) - lead.y();
        for (size_t i = 0; i < selected_.size(); ++i)
            changed = doc_.setGeometry(selected_[i], dragOrigins_[i].translated(mx, my)) || changed;
    } else if (drag_ == Drag::Resize && !dragOrigins_.empty()) {
        const QRectF& o = dragOrigins_.front();
        // Resizing snaps the right and bottom edges and keeps the top-left corner.
        const double w = snapped(o.x() + o.width() + dx) - o.x(), h = snapped(o.y() + o.height() + dy) - o.y();
        changed = doc_.setGeometry(selection(), QRectF(o.x(), o.y(), w, h));
    } else if (drag_ == Drag::BandHeight) {
        // The stored height is compared before and after, because the new height may not take
        // effect as asked. Relayout happens only on a real change, since every band below shifts.
        const double before = doc_.band(dragBand_).height;
        doc_.setBandHeight(dragBand_, snapped(dragBandHeight_ + dy));
        changed = doc_.band(dragBand_).height != before;
        if (changed) documentChanged();
    }
    if (changed) {
        update();
        emit modified();
    }
}

// Only move, resize and band-height drags opened a change in mousePressEvent; a rubber drag did
// not.
void DesignCanvas::endDrag() {
    if (drag_ == Drag::Move || drag_ == Drag::Resize || drag_ == Drag::BandHeight) doc_.endChange();
    drag_ = Drag::None;
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (drag_ == Drag::Rubber) {
        const QRect area = QRect(dragStart_, event->position().toPoint()).normalized();
        // With Ctrl or Shift held, the rubber rectangle adds to the current selection.
        std::vector<DesignRef> next =
            event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier) ? selected_ : std::vector<DesignRef>{};
        // A drag no larger than 2 px in both directions selects nothing new, so a plain click on
        // empty space leaves the selection cleared.
        if (area.width() > 2 || area.height() > 2)
            for (const auto& [b, r] : bands_)
                for (int i = 0; i < int(doc_.band(b).elements.size()); ++i)
                    if (area.intersects(elementRect({b, i})) && std::find(next.begin(), next.end(), DesignRef{b, i}) == next.end())
                        next.push_back({b, i});
        drag_ = Drag::None;
        setSelection(std::move(next));
        update();
        return;
    }
    const bool dragged = drag_ != Drag::None;
    endDrag();
    // After a drag the signal fires again so listeners get the new geometry.
    if (dragged && selection().valid()) emit selectionChanged(selection());
}

// Arrow keys move by the grid step, or by 0.1 mm with Shift, and resize instead with Ctrl. Delete
// removes the selection and Escape clears it. Without a selection, every key goes to QWidget.
void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    if (selected_.empty()) return QWidget::keyPressEvent(event);
    const bool fine = event->modifiers() & Qt::ShiftModifier;
    const bool resize = event->modifiers() & Qt::ControlModifier;
    const double step = fine ? 0.1 : grid_;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete: {
        doc_.removeElements(selected_);
        selected_.clear();
        documentChanged();
        emit selectionChanged({});
        emit modified();
        return;
    }
    case Qt::Key_Escape:
        return select({});
    default:
        return QWidget::keyPressEvent(event);
    }
    bool changed = false;
    if (resize) {
        // The per-element resizes are bracketed as one document change.
        doc_.beginChange();
        for (const DesignRef& r : selected_)
            changed = doc_.resizeElement(r, dx, dy) || changed;
        doc_.endChange();
    } else {
        changed = doc_.moveElements(selected_, dx, dy);
    }
    if (changed) {
        update();
        emit selectionChanged(selection());
        emit modified();
    }
}

// Returns an invalid reference, adding nothing, when the point is outside every band or the column
// is empty.
DesignRef DesignCanvas::dropCampo(QPoint at, const QString& source, const QString& column, ColumnType type) {
    const Hit hit = hitBand(at);
    if (hit.band < 0 || column.isEmpty()) return {};
    setCurrentBand(hit.band);
    const DesignRef ref =
        doc_.addField(hit.band, QPointF(snapped(hit.mm.x()), snapped(hit.mm.y())), source, column, type);
    documentChanged();
    select(ref);
    emit modified();
    return ref;
}

DesignRef DesignCanvas::dropMarcador(QPoint at, const QString& text) {
    const Hit hit = hitBand(at);
    if (hit.band < 0 || text.isEmpty()) return {};
    setCurrentBand(hit.band);
    // Text starting with '{' becomes an expression, and any other text becomes a label.
    const bool expression = text.startsWith(QLatin1Char('{'));
    // Adding the element and setting its text fall within one document change.
    doc_.beginChange();
    const DesignRef ref = doc_.addElement(hit.band, expression ? ReportElementKind::Expression : ReportElementKind::Label,
                                          QPointF(snapped(hit.mm.x()), snapped(hit.mm.y())));
    if (const ReportElement* e = doc_.element(ref)) {
        ReportElement next = *e;
        next.text = text;
        // The invoice legend is found by its name, the other placeholders by their text.
        if (text == QStringLiteral("LEYENDAFACTURA")) {
            // The legend name is given only when no element in any band already has it, so a
            // second drop keeps only the text.
            bool used = false;
            for (int b = 0; b < doc_.bandCount(); ++b)
                for (const ReportElement& o : doc_.band(b).elements)
                    used = used || o.name == text;
            if (!used) next.name = text;
        }
        doc_.setElement(ref, next);
    }
    doc_.endChange();
    documentChanged();
    select(ref);
    emit modified();
    return ref;
}

// Only the field and placeholder formats are accepted on entry, and dragMoveEvent accepts only
// over a band.
void DesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(mimeCampo()) || event->mimeData()->hasFormat(mimeMarcador()))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
    if (hitBand(event->position().toPoint()).band >= 0) event->acceptProposedAction();
    else event->ignore();
}

DesignRef DesignCanvas::drop(const QMimeData* m, QPoint at) {
    if (!m) return {};
    if (m->hasFormat(mimeCampo())) {
        // A field payload must be exactly three lines (source, column, type number) with the type
        // between Text and Timestamp. A two-line payload such as "A\nB" is rejected.
        const QStringList parts = QString::fromUtf8(m->data(mimeCampo())).split(QLatin1Char('\n'));
        bool ok = false;
        const int type = parts.value(2).toInt(&ok);
        if (parts.size() == 3 && ok && type >= int(ColumnType::Text) && type <= int(ColumnType::Timestamp))
            return dropCampo(at, parts[0], parts[1], ColumnType(type));
        return {};
    }
    if (m->hasFormat(mimeMarcador())) return dropMarcador(at, QString::fromUtf8(m->data(mimeMarcador())));
    return {};
}

void DesignCanvas::dropEvent(QDropEvent* event) {
    // The drop is accepted only when an element was actually added.
    if (drop(event->mimeData(), event->position().toPoint()).valid()) event->acceptProposedAction();
    else event->ignore();
}

} // namespace krv3
