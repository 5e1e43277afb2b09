#pragma once

#include "core/reports/ReportDefinition.h"
#include "core/reports/ReportFile.h"

#include <QPointF>
#include <QRectF>

#include <vector>

// What the run-time designer edits, kept apart from its widgets: a report definition and the
// operations the canvas and the property editor apply to it. Every operation keeps the
// definition printable (elements stay inside their band, sizes stay positive) and marks the
// document modified.
namespace krv3 {

// An element by band index and position in that band's list; invalid when band < 0.
struct DesignRef {
    int band = -1;
    int element = -1;
    bool valid() const { return band >= 0 && element >= 0; }
    bool operator==(const DesignRef&) const = default;
};

class ReportDesignDocument {
  public:
    static constexpr double MinSize = 1.0;       // mm; lines may be 0 high or wide
    static constexpr double MinBandHeight = 2.0; // mm
    static constexpr double MaxBandHeight = 250.0;

    explicit ReportDesignDocument(ReportDefinition definition = nuevoReporte());

    const ReportDefinition& definition() const { return def_; }
    bool modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }

    // Band indexes in the order they print on a page (title, page header, group headers from the
    // outermost, detail, sub-detail, group footers from the innermost, summary, page footer):
    // the order the canvas stacks them in.
    std::vector<int> bandOrder() const;
    int bandCount() const { return int(def_.bands.size()); }
    const ReportBand& band(int index) const { return def_.bands.at(size_t(index)); }
    // The band of that kind (and group), added with a default height when the report lacks it.
    int ensureBand(ReportBandKind kind, int group = 0);
    // Clamped to MinBandHeight..MaxBandHeight and never below the lowest element in the band.
    void setBandHeight(int band, double heightMm);
    // The printable width between the margins (elements are kept inside it).
    double bandWidth() const;

    // A new element of that kind at the point of the band (mm from the band's top left), with a
    // default size and a name unique in the report ("lbl1", "fld1", "exp1", "lin1", "box1",
    // "img1"). Returns where it went.
    DesignRef addElement(int band, ReportElementKind kind, QPointF atMm);
    const ReportElement* element(DesignRef ref) const;
    // Replaces the element as the property editor changed it (geometry clamped).
    bool setElement(DesignRef ref, const ReportElement& element);
    bool moveElement(DesignRef ref, double dxMm, double dyMm);
    bool resizeElement(DesignRef ref, double dwMm, double dhMm);
    bool setGeometry(DesignRef ref, const QRectF& rectMm);
    bool removeElement(DesignRef ref);
    // The topmost element of the band under the point (mm from the band's top left).
    DesignRef elementAt(int band, QPointF pointMm) const;

    void setPageSetup(const ReportPageSetup& page);
    void setTitle(const QString& title);
    void setSource(const QString& source);
    // The outermost group's break column; empty removes the grouping and its bands.
    void setGroupColumn(const QString& column);

    ReportFileResult save(const QString& path);
    // The file, or the "Nuevo.QR2" template when there is none yet.
    ReportFileResult load(const QString& path);

    QString uniqueName(ReportElementKind kind) const;

  private:
    ReportElement* mutableElement(DesignRef ref);
    void clampInBand(int band, ReportElement& e) const;

    ReportDefinition def_;
    bool modified_ = false;
};

} // namespace krv3
