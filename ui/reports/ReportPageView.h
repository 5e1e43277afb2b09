#pragma once

#include "core/reports/ReportDocument.h"

#include <QWidget>

namespace krv3 {

// One page of a laid-out report on white paper at a zoom factor (1.0 = actual size on the
// screen's resolution).
class ReportPageView : public QWidget {
    Q_OBJECT
  public:
    explicit ReportPageView(const ReportDocument& document, QWidget* parent = nullptr);
    void setPage(int index);
    int page() const { return page_; }
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    // The page's size in pixels at zoom 1.
    QSizeF paperPixels() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const ReportDocument& doc_;
    int page_ = 0;
    double zoom_ = 1.0;
};

} // namespace krv3
