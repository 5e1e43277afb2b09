#pragma once

#include "core/data/TableDef.h"
#include "core/reports/ReportDefinition.h"
#include "core/reports/ReportFile.h"

#include <QPointF>
#include <QRectF>

#include <vector>

// What the run-time designer edits, kept apart from its widgets: a report definition and the
// operations the canvas and the property editor apply to it. Every operation keeps the
// definition printable (elements stay inside their band, sizes stay positive), marks the
// document modified and can be undone and redone.
//
// Undo keeps whole snapshots of the definition: a definition is a few kilobytes, so a copy per
// step is cheap, and restoring a snapshot gives back exactly what was there (nothing to get
// wrong in an inverse operation). Nested operations and a drag bracketed by
// beginChange()/endChange() make one step.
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
    // false also takes the current definition as the saved one (what undo compares with).
    void setModified(bool on);

    // Undo and redo, one operation (or one bracketed change) per step.
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool undo();
    bool redo();
    void clearHistory();
    // Everything changed between these is one step (a mouse drag). They nest.
    void beginChange();
    void endChange();
    static constexpr size_t MaxUndo = 200;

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

    // --- Several elements at a time -------------------------------------------------------
    enum class Align { Left, Right, Top, Bottom };
    // Moves each element so the chosen edges line up with the outermost of them (the leftmost
    // left edge, the lowest bottom edge...); band by band coordinates, clamped in each band.
    bool align(const std::vector<DesignRef>& refs, Align how);
    // Gives every element the width and/or height of the first one.
    bool sameSize(const std::vector<DesignRef>& refs, bool width, bool height);
    bool moveElements(const std::vector<DesignRef>& refs, double dxMm, double dyMm);
    // Removes them all (any order, duplicates ignored).
    bool removeElements(const std::vector<DesignRef>& refs);
    // The elements as they are now, for a later paste.
    std::vector<ReportElement> copyElements(const std::vector<DesignRef>& refs) const;
    // Adds copies to the band moved by the offset, each with a name no other element has.
    std::vector<DesignRef> paste(int band, const std::vector<ReportElement>& elements, QPointF offsetMm);
    // Copies of the elements in their own bands, moved by the offset. Returns the copies.
    std::vector<DesignRef> duplicate(const std::vector<DesignRef>& refs, QPointF offsetMm);
    // The value on the grid nearest to v (a grid of 0 or less leaves v alone).
    static double snap(double v, double gridMm);

    // --- Fields from the field list -----------------------------------------------------------
    // The display mask that suits a column type: "#,##0.00" for money and decimals, "0" for
    // integers, "dd/MM/yyyy" for dates, "HH:mm" for times, nothing for text.
    static QString maskFor(ColumnType type);
    // A field bound to source.column at the point, with the mask of the type.
    DesignRef addField(int band, QPointF atMm, const QString& source, const QString& column, ColumnType type);

    // --- Groups and sub-detail ------------------------------------------------------------
    // A new innermost group on the column, with its header and footer bands. Returns its index.
    int addGroup(const QString& column);
    // The group goes with its bands; inner groups move up one level with theirs.
    bool removeGroup(int group);
    // Swaps the group with the next outer (up) or inner one; the bands go with their group.
    bool moveGroup(int group, bool outward);
    bool setGroupColumnAt(int group, const QString& column);
    // The second level; an active one gets its SubDetail band, an inactive one loses it.
    void setSubDetail(const ReportSubDetail& sub);
    bool setBandVisibleIf(int band, const QString& condition);

  private:
    class Step;
    void record(const ReportDefinition& before);
    ReportElement* mutableElement(DesignRef ref);
    void clampInBand(int band, ReportElement& e) const;

    ReportDefinition def_;
    ReportDefinition saved_; // as last loaded or saved
    bool modified_ = false;
    std::vector<ReportDefinition> undo_, redo_;
    int depth_ = 0;           // open steps
    ReportDefinition before_; // the definition when the outermost open step began
};

} // namespace krv3
