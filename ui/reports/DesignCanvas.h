#pragma once

#include "core/reports/ReportDesignDocument.h"

#include <QWidget>

#include <optional>
#include <vector>

class QMimeData;

namespace krv3 {

// The designer's page: the report's bands stacked in print order, each under a caption strip,
// with their elements drawn where they print. Click selects, Ctrl or Shift+click adds to the
// selection or takes out of it, dragging on an empty spot selects with a rubber band, dragging a
// selected element moves the whole selection, dragging the bottom right corner resizes, dragging
// a band's lower edge sets its height. Positions snap to the grid while it is on.
// Keyboard: arrows move the selection one grid step (Shift: a tenth of a millimetre),
// Ctrl+arrows resize it a grid step, Delete removes it.
// Dropping a column of the field list on a band adds a field bound to it.
class DesignCanvas : public QWidget {
    Q_OBJECT
  public:
    static constexpr int CaptionHeight = 16; // px
    static constexpr double MinZoom = 0.25;
    static constexpr double MaxZoom = 4.0;
    // What the field list drags: "source\ncolumn\ntype" (type as ColumnType's number), or a
    // placeholder text / expression token.
    static QString mimeCampo() { return QStringLiteral("application/x-krv3-campo"); }
    static QString mimeMarcador() { return QStringLiteral("application/x-krv3-marcador"); }

    explicit DesignCanvas(ReportDesignDocument& document, QWidget* parent = nullptr);

    // The element the property editor shows: the last one selected.
    DesignRef selection() const { return selected_.empty() ? DesignRef{} : selected_.back(); }
    const std::vector<DesignRef>& selectedRefs() const { return selected_; }
    void select(DesignRef ref);
    void setSelection(std::vector<DesignRef> refs);
    // Adds it to the selection, or takes it out when it is there.
    void toggleSelection(DesignRef ref);
    bool isSelected(DesignRef ref) const;
    int currentBand() const { return band_; }
    void setCurrentBand(int band);
    // The next click in a band places an element of that kind there.
    void setPendingKind(std::optional<ReportElementKind> kind) { pending_ = kind; }
    std::optional<ReportElementKind> pendingKind() const { return pending_; }

    double gridMm() const { return grid_; }
    void setGridMm(double mm);
    bool snapToGrid() const { return snap_; }
    void setSnapToGrid(bool on);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);

    // What a drop of the field list does at a point of the canvas: a field bound to
    // source.column (mask by type) or a label/expression for a placeholder. Invalid off a band.
    DesignRef dropCampo(QPoint at, const QString& source, const QString& column, ColumnType type);
    DesignRef dropMarcador(QPoint at, const QString& text);
    // What a drop does with what the field list dragged (either of the above).
    DesignRef drop(const QMimeData* data, QPoint at);

    double pixelsPerMm() const;
    // Where a band's drawing area is on the canvas (below its caption).
    QRect bandRect(int band) const;
    // Where an element is on the canvas.
    QRect elementRect(DesignRef ref) const;
    void documentChanged(); // size and drawing follow the document
    QSize sizeHint() const override;

  signals:
    void selectionChanged(krv3::DesignRef ref);
    void bandChanged(int band);
    void modified();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    enum class Drag { None, Move, Resize, BandHeight, Rubber };
    struct Hit {
        int band = -1;
        QPointF mm; // from the band's top left
    };
    void layoutBands();
    Hit hitBand(QPoint p) const;
    int bandEdgeAt(QPoint p) const;
    QString bandCaption(int band) const;
    double snapped(double mm) const;
    void endDrag();

    ReportDesignDocument& doc_;
    std::vector<std::pair<int, QRect>> bands_; // band index, drawing area
    std::vector<DesignRef> selected_;
    int band_ = -1;
    std::optional<ReportElementKind> pending_;
    double grid_ = 1.0;
    bool snap_ = true;
    double zoom_ = 1.0;
    Drag drag_ = Drag::None;
    QPoint dragStart_;
    QPoint dragNow_;
    std::vector<QRectF> dragOrigins_; // each selected element's geometry (mm) when the drag began
    double dragBandHeight_ = 0;
    int dragBand_ = -1;
};

} // namespace krv3
