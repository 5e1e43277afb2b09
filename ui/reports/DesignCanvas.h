#pragma once

#include "core/reports/ReportDesignDocument.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace krv3 {

// The designer's page: the report's bands stacked in print order, each under a caption strip,
// with their elements drawn where they print. Click selects, dragging moves, dragging the
// bottom right corner resizes, dragging a band's lower edge sets its height. Keyboard: arrows
// move the selection one millimetre, Shift+arrows resize it, Delete removes it.
class DesignCanvas : public QWidget {
    Q_OBJECT
  public:
    static constexpr int CaptionHeight = 16; // px

    explicit DesignCanvas(ReportDesignDocument& document, QWidget* parent = nullptr);

    DesignRef selection() const { return selection_; }
    void select(DesignRef ref);
    int currentBand() const { return band_; }
    void setCurrentBand(int band);
    // The next click in a band places an element of that kind there.
    void setPendingKind(std::optional<ReportElementKind> kind) { pending_ = kind; }
    std::optional<ReportElementKind> pendingKind() const { return pending_; }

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

  private:
    enum class Drag { None, Move, Resize, BandHeight };
    struct Hit {
        int band = -1;
        QPointF mm; // from the band's top left
    };
    void layoutBands();
    Hit hitBand(QPoint p) const;
    int bandEdgeAt(QPoint p) const;
    QString bandCaption(int band) const;

    ReportDesignDocument& doc_;
    std::vector<std::pair<int, QRect>> bands_; // band index, drawing area
    DesignRef selection_;
    int band_ = -1;
    std::optional<ReportElementKind> pending_;
    Drag drag_ = Drag::None;
    QPoint dragStart_;
    QRectF dragOrigin_; // element geometry (mm) or band height when the drag began
    int dragBand_ = -1;
};

} // namespace krv3
