/*
 * Holds one report definition and applies the designer's edits to it, recording whole snapshots
 * for undo and redo. Editing operations open a Step, either directly or through setElement. Only
 * the outermost open Step copies def_ into before_, and on closing it pushes that copy when the
 * definition differs, so nested calls (addElement growing its band, align calling setElement) make
 * one undo step. Element geometry passes through clampInBand, which keeps elements within the
 * printable width and their band's height. saved_ holds the definition as last saved or loaded,
 * and undo and redo compare against it to recompute modified_. DesignRef values are plain indexes
 * and shift when elements or bands before them are removed.
 */
#include "core/reports/ReportDesignDocument.h"

#include <algorithm>
#include <cmath>

namespace krv3 {

namespace {
// Canvas stacking rank. The page header ranks 0 and the title 1, so the page header is stacked
// first.
int orderRank(ReportBandKind k) {
    switch (k) {
    case ReportBandKind::Title:
        return 1;
    case ReportBandKind::PageHeader:
        return 0;
    case ReportBandKind::GroupHeader:
        return 2;
    case ReportBandKind::Detail:
        return 3;
    case ReportBandKind::SubDetail:
        return 4;
    case ReportBandKind::GroupFooter:
        return 5;
    case ReportBandKind::Summary:
        return 6;
    case ReportBandKind::PageFooter:
        return 7;
    }
    // Reached only for a value outside the enum.
    return 8;
}
// Name prefixes uniqueName numbers from; "el" covers a value outside the enum.
const char* prefixOf(ReportElementKind k) {
    switch (k) {
    case ReportElementKind::Label:
        return "lbl";
    case ReportElementKind::Field:
        return "fld";
    case ReportElementKind::Expression:
        return "exp";
    case ReportElementKind::Line:
        return "lin";
    case ReportElementKind::Box:
        return "box";
    case ReportElementKind::Image:
        return "img";
    }
    return "el";
}
} // namespace

// One undo step around whatever a public operation does, however many others it calls.
class ReportDesignDocument::Step {
  public:
    // Constructed at the start of an operation and destroyed when it returns, so an early return
    // still closes the step.
    explicit Step(ReportDesignDocument& d) : d_(d) { d_.beginChange(); }
    ~Step() { d_.endChange(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

  private:
    ReportDesignDocument& d_;
};

ReportDesignDocument::ReportDesignDocument(ReportDefinition definition)
    : def_(std::move(definition)), saved_(def_) {}

void ReportDesignDocument::setModified(bool on) {
    modified_ = on;
    // Taking def_ as saved_ lets a later undo back to this state report the document unmodified.
    if (!on) saved_ = def_;
}

void ReportDesignDocument::beginChange() {
    // depth_ counts open steps. Only the first one snapshots, so before_ is the state before the
    // whole bracketed change.
    if (depth_++ == 0) before_ = def_;
}

void ReportDesignDocument::endChange() {
    // An endChange without a matching beginChange is ignored, and depth_ stays at 0.
    if (depth_ <= 0) return;
    if (--depth_ == 0) record(before_);
}

void ReportDesignDocument::record(const ReportDefinition& before) {
    // An operation that changed nothing leaves no undo entry and keeps the redo list.
    if (def_ == before) return;
    undo_.push_back(before);
    // Over 200 snapshots, the oldest is dropped.
    if (undo_.size() > MaxUndo) undo_.erase(undo_.begin());
    // A new change makes the redo snapshots unreachable, so they are discarded.
    redo_.clear();
    modified_ = true;
}

bool ReportDesignDocument::undo() {
    // Refused while a step is open: swapping def_ then would be compared with that step's older
    // before_ when it closes.
    if (undo_.empty() || depth_ > 0) return false;
    redo_.push_back(std::move(def_));
    def_ = std::move(undo_.back());
    undo_.pop_back();
    // Returning to the saved snapshot clears the modified flag; any other state sets it.
    modified_ = def_ != saved_;
    return true;
}

bool ReportDesignDocument::redo() {
    if (redo_.empty() || depth_ > 0) return false;
    undo_.push_back(std::move(def_));
    def_ = std::move(redo_.back());
    redo_.pop_back();
    modified_ = def_ != saved_;
    return true;
}

// saved_ and modified_ are untouched, so the document keeps its saved/unsaved state.
void ReportDesignDocument::clearHistory() {
    undo_.clear();
    redo_.clear();
}

std::vector<int> ReportDesignDocument::bandOrder() const {
    std::vector<int> order(def_.bands.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // stable_sort keeps list order among bands of equal rank. For groups 0 and 1, headers stack 0,
    // 1 and footers 1, 0, so group 0 encloses group 1.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const ReportBand& x = def_.bands[size_t(a)];
        const ReportBand& y = def_.bands[size_t(b)];
        const int rx = orderRank(x.kind), ry = orderRank(y.kind);
        if (rx != ry) return rx < ry;
        // Reached only with equal ranks, so both bands are of this kind.
        if (x.kind == ReportBandKind::GroupHeader) return x.group < y.group;
        if (x.kind == ReportBandKind::GroupFooter) return x.group > y.group;
        return false;
    });
    return order;
}

int ReportDesignDocument::ensureBand(ReportBandKind kind, int group) {
    Step step(*this);
    const bool grouped = kind == ReportBandKind::GroupHeader || kind == ReportBandKind::GroupFooter;
    for (size_t i = 0; i < def_.bands.size(); ++i)
        if (def_.bands[i].kind == kind && (!grouped || def_.bands[i].group == group)) return int(i);
    ReportBand b;
    b.kind = kind;
    // Non-group kinds are stored with group 0, the value band() lookups pass by default.
    b.group = grouped ? group : 0;
    b.height = 6;
    def_.bands.push_back(b);
    modified_ = true;
    return int(def_.bands.size()) - 1;
}

double ReportDesignDocument::bandWidth() const {
    return def_.page.paperWidth() - def_.page.marginLeft - def_.page.marginRight;
}

void ReportDesignDocument::setBandHeight(int band, double heightMm) {
    Step step(*this);
    if (band < 0 || band >= bandCount()) return;
    ReportBand& b = def_.bands[size_t(band)];
    double lowest = 0;
    for (const ReportElement& e : b.elements)
        lowest = std::max(lowest, e.y + e.height);
    // The height is never below the lowest element bottom, then it is clamped to 2..250 mm. A 3 mm
    // request with an element ending at 7.5 mm gives 7.5. A 1 mm request in an empty band gives 2,
    // and a 300 mm request gives 250.
    const double h = std::clamp(std::max(heightMm, lowest), MinBandHeight, MaxBandHeight);
    if (h == b.height) return;
    b.height = h;
    modified_ = true;
}

QString ReportDesignDocument::uniqueName(ReportElementKind kind) const {
    const QString prefix = QString::fromLatin1(prefixOf(kind));
    // Tries lbl1, lbl2, … and returns the first name no element in any band has, compared
    // case-insensitively, so "LBL1" also blocks "lbl1".
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const ReportBand& b : def_.bands)
            for (const ReportElement& e : b.elements)
                used = used || e.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used) return name;
    }
}

void ReportDesignDocument::clampInBand(int band, ReportElement& e) const {
    const ReportBand& b = def_.bands[size_t(band)];
    const double width = bandWidth();
    const bool line = e.kind == ReportElementKind::Line;
    // Lines may have zero size. The max() keeps the upper bound at or above the lower one when the
    // printable width is under 1 mm. A 300 mm width in a 195.9 mm band becomes 195.9.
    e.width = std::clamp(e.width, line ? 0.0 : MinSize, std::max(MinSize, width));
    e.height = std::clamp(e.height, line ? 0.0 : MinSize, std::max(MinSize, b.height));
    // Position is clamped after size so the whole rectangle fits: x = 180 with width 40 becomes
    // 155.9.
    e.x = std::clamp(e.x, 0.0, std::max(0.0, width - e.width));
    e.y = std::clamp(e.y, 0.0, std::max(0.0, b.height - e.height));
}

DesignRef ReportDesignDocument::addElement(int band, ReportElementKind kind, QPointF atMm) {
    Step step(*this);
    if (band < 0 || band >= bandCount()) return {};
    ReportElement e;
    e.kind = kind;
    e.name = uniqueName(kind);
    e.x = atMm.x();
    e.y = atMm.y();
    switch (kind) {
    case ReportElementKind::Label:
        e.text = QStringLiteral("Texto");
        break;
    case ReportElementKind::Field:
        e.column = QStringLiteral("Campo");
        break;
    case ReportElementKind::Expression:
        e.text = QStringLiteral("{page}");
        break;
    case ReportElementKind::Line:
        e.width = 40;
        e.height = 0;
        break;
    case ReportElementKind::Box:
        e.width = 40;
        e.height = 10;
        break;
    case ReportElementKind::Image:
        e.width = 20;
        e.height = 15;
        break;
    }
    // The reference stays valid across setBandHeight, which changes a height but does not resize
    // the bands vector.
    ReportBand& b = def_.bands[size_t(band)];
    // A tall element grows its band instead of being squashed into it.
    if (e.height > b.height) setBandHeight(band, e.height);
    // Clamped after the band has grown, so the element keeps its height up to the 250 mm band
    // limit.
    clampInBand(band, e);
    b.elements.push_back(e);
    modified_ = true;
    // The new element is last in its band.
    return {band, int(b.elements.size()) - 1};
}

ReportElement* ReportDesignDocument::mutableElement(DesignRef ref) {
    if (ref.band < 0 || ref.band >= bandCount()) return nullptr;
    auto& els = def_.bands[size_t(ref.band)].elements;
    if (ref.element < 0 || ref.element >= int(els.size())) return nullptr;
    return &els[size_t(ref.element)];
}

const ReportElement* ReportDesignDocument::element(DesignRef ref) const {
    // Out-of-range refs give nullptr.
    return const_cast<ReportDesignDocument*>(this)->mutableElement(ref);
}

bool ReportDesignDocument::setElement(DesignRef ref, const ReportElement& element) {
    Step step(*this);
    ReportElement* e = mutableElement(ref);
    if (!e) return false;
    ReportElement next = element;
    // Clamped before comparing, so an edit that clamps back to the current geometry returns false
    // and records nothing.
    clampInBand(ref.band, next);
    if (next == *e) return false;
    *e = next;
    modified_ = true;
    return true;
}

bool ReportDesignDocument::moveElement(DesignRef ref, double dxMm, double dyMm) {
    // Opens no Step of its own; setElement's Step makes the undo step. Moving x = 180, width 10 by
    // +10 mm lands at 185.9 in a 195.9 mm band.
    const ReportElement* e = element(ref);
    if (!e) return false;
    ReportElement next = *e;
    next.x += dxMm;
    next.y += dyMm;
    return setElement(ref, next);
}

bool ReportDesignDocument::resizeElement(DesignRef ref, double dwMm, double dhMm) {
    // Shrinking below 1 mm stops at MinSize; a line's height may reach 0.
    const ReportElement* e = element(ref);
    if (!e) return false;
    ReportElement next = *e;
    next.width += dwMm;
    next.height += dhMm;
    return setElement(ref, next);
}

bool ReportDesignDocument::setGeometry(DesignRef ref, const QRectF& rectMm) {
    const ReportElement* e = element(ref);
    if (!e) return false;
    ReportElement next = *e;
    // The rectangle is taken as given and clamped by setElement.
    next.x = rectMm.x();
    next.y = rectMm.y();
    next.width = rectMm.width();
    next.height = rectMm.height();
    return setElement(ref, next);
}

bool ReportDesignDocument::removeElement(DesignRef ref) {
    Step step(*this);
    if (!element(ref)) return false;
    auto& els = def_.bands[size_t(ref.band)].elements;
    // Later elements of the band shift down one index, so refs the caller still holds to them
    // move.
    els.erase(els.begin() + ref.element);
    modified_ = true;
    return true;
}

DesignRef ReportDesignDocument::elementAt(int band, QPointF p) const {
    if (band < 0 || band >= bandCount()) return {};
    const auto& els = def_.bands[size_t(band)].elements;
    // Searched from the back because later elements are drawn over earlier ones.
    for (int i = int(els.size()) - 1; i >= 0; --i) {
        const ReportElement& e = els[size_t(i)];
        // Lines are thin: give them a millimetre either side to be picked.
        const QRectF r = QRectF(e.x, e.y, e.width, e.height).normalized().adjusted(-1, -1, 1, 1);
        if (r.contains(p)) return {band, i};
    }
    return {};
}

void ReportDesignDocument::setPageSetup(const ReportPageSetup& page) {
    Step step(*this);
    if (page == def_.page) return;
    def_.page = page;
    // A narrower page (for example landscape back to portrait) pulls elements inside the new
    // width. Band heights are not changed.
    for (int b = 0; b < bandCount(); ++b)
        for (ReportElement& e : def_.bands[size_t(b)].elements)
            clampInBand(b, e);
    modified_ = true;
}

void ReportDesignDocument::setTitle(const QString& title) {
    Step step(*this);
    if (title == def_.title) return;
    def_.title = title;
    modified_ = true;
}

void ReportDesignDocument::setSource(const QString& source) {
    Step step(*this);
    if (source == def_.source) return;
    def_.source = source;
    modified_ = true;
}

void ReportDesignDocument::setGroupColumn(const QString& column) {
    Step step(*this);
    const QString c = column.trimmed();
    // An empty column drops every group and every group header and footer, whatever its group
    // index.
    if (c.isEmpty()) {
        if (def_.groups.empty()) return;
        def_.groups.clear();
        std::erase_if(def_.bands, [](const ReportBand& b) {
            return b.kind == ReportBandKind::GroupHeader || b.kind == ReportBandKind::GroupFooter;
        });
    } else if (def_.groups.empty()) {
        // Adds the group without header or footer bands, unlike addGroup.
        def_.groups.push_back({c});
    } else if (def_.groups.front().column != c) {
        def_.groups.front().column = c;
    } else {
        return;
    }
    modified_ = true;
}

ReportFileResult ReportDesignDocument::save(const QString& path) {
    ReportFileResult r = saveReport(def_, path);
    // The undo history is kept across a save.
    if (r.ok) setModified(false);
    return r;
}

ReportFileResult ReportDesignDocument::load(const QString& path) {
    ReportDefinition d;
    ReportFileResult r = loadReportOrTemplate(path, &d);
    if (r.ok) {
        def_ = std::move(d);
        setModified(false);
        // Snapshots of the earlier report no longer apply, so the history is cleared. A failed
        // load leaves the document as it was.
        clearHistory();
    }
    return r;
}

bool ReportDesignDocument::align(const std::vector<DesignRef>& refs, Align how) {
    Step step(*this);
    std::vector<ReportElement> els;
    for (const DesignRef& r : refs)
        if (const ReportElement* e = element(r)) els.push_back(*e);
    // Invalid refs are skipped; fewer than two valid elements leaves everything as is.
    if (els.size() < 2) return false;
    double edge = 0;
    for (size_t i = 0; i < els.size(); ++i) {
        const ReportElement& e = els[i];
        const double v = how == Align::Left    ? e.x
                         : how == Align::Right ? e.x + e.width
                         : how == Align::Top   ? e.y
                                               : e.y + e.height;
        // Left and Top take the smallest edge, Right and Bottom the largest. For Right with x =
        // 10, w = 30 (edge 40) and x = 50, w = 20 (edge 70), the edge is 70 and the first element
        // moves to x = 40.
        if (i == 0) edge = v;
        else if (how == Align::Left || how == Align::Top) edge = std::min(edge, v);
        else edge = std::max(edge, v);
    }
    bool changed = false;
    for (const DesignRef& r : refs) {
        const ReportElement* e = element(r);
        if (!e) continue;
        ReportElement next = *e;
        switch (how) {
        case Align::Left:
            next.x = edge;
            break;
        case Align::Right:
            next.x = edge - next.width;
            break;
        case Align::Top:
            next.y = edge;
            break;
        case Align::Bottom:
            next.y = edge - next.height;
            break;
        }
        // Band-relative coordinates are lined up across bands alike. Clamping in each band can
        // stop an element short of the edge. setElement comes first so the short-circuit does not
        // skip it.
        changed = setElement(r, next) || changed;
    }
    return changed;
}

bool ReportDesignDocument::sameSize(const std::vector<DesignRef>& refs, bool width, bool height) {
    Step step(*this);
    // The first ref is the model and keeps its own size. An invalid first ref changes nothing.
    if (refs.empty() || !element(refs.front())) return false;
    const ReportElement first = *element(refs.front());
    bool changed = false;
    for (size_t i = 1; i < refs.size(); ++i) {
        const ReportElement* e = element(refs[i]);
        if (!e) continue;
        ReportElement next = *e;
        if (width) next.width = first.width;
        if (height) next.height = first.height;
        changed = setElement(refs[i], next) || changed;
    }
    return changed;
}

bool ReportDesignDocument::moveElements(const std::vector<DesignRef>& refs, double dxMm, double dyMm) {
    Step step(*this);
    bool changed = false;
    for (const DesignRef& r : refs)
        changed = moveElement(r, dxMm, dyMm) || changed;
    return changed;
}

bool ReportDesignDocument::removeElements(const std::vector<DesignRef>& refs) {
    Step step(*this);
    std::vector<DesignRef> sorted;
    for (const DesignRef& r : refs)
        if (element(r) && std::find(sorted.begin(), sorted.end(), r) == sorted.end()) sorted.push_back(r);
    // From the back of each band's list, so the positions still to remove stay put.
    std::sort(sorted.begin(), sorted.end(), [](const DesignRef& a, const DesignRef& b) {
        // Band ascending, element descending. For (0,1) and (0,3), element 3 goes first, so index
        // 1 still names the same element.
        return a.band != b.band ? a.band < b.band : a.element > b.element;
    });
    for (const DesignRef& r : sorted)
        removeElement(r);
    return !sorted.empty();
}

std::vector<ReportElement> ReportDesignDocument::copyElements(const std::vector<DesignRef>& refs) const {
    std::vector<ReportElement> out;
    for (const DesignRef& r : refs)
        if (const ReportElement* e = element(r)) out.push_back(*e);
    return out;
}

std::vector<DesignRef> ReportDesignDocument::paste(int band, const std::vector<ReportElement>& elements,
                                                   QPointF offsetMm) {
    Step step(*this);
    std::vector<DesignRef> out;
    if (band < 0 || band >= bandCount()) return out;
    for (ReportElement e : elements) {
        // A blank name, or one matching any element (including copies already pasted in this loop)
        // ignoring case, gets a fresh name.
        bool used = e.name.trimmed().isEmpty();
        for (const ReportBand& b : def_.bands)
            for (const ReportElement& other : b.elements)
                used = used || other.name.compare(e.name, Qt::CaseInsensitive) == 0;
        if (used) e.name = uniqueName(e.kind);
        e.x += offsetMm.x();
        e.y += offsetMm.y();
        ReportBand& b = def_.bands[size_t(band)];
        // The band grows before clamping, as in addElement.
        if (e.height > b.height) setBandHeight(band, e.height);
        clampInBand(band, e);
        def_.bands[size_t(band)].elements.push_back(e);
        out.push_back({band, int(def_.bands[size_t(band)].elements.size()) - 1});
    }
    if (!out.empty()) modified_ = true;
    return out;
}

std::vector<DesignRef> ReportDesignDocument::duplicate(const std::vector<DesignRef>& refs, QPointF offsetMm) {
    Step step(*this);
    std::vector<DesignRef> out;
    for (const DesignRef& r : refs) {
        const ReportElement* e = element(r);
        if (!e) continue;
        const std::vector<ReportElement> one{*e};
        // Each copy goes into its source element's band. Its name clashes with the original, so it
        // is renamed.
        for (const DesignRef& d : paste(r.band, one, offsetMm))
            out.push_back(d);
    }
    return out;
}

double ReportDesignDocument::snap(double v, double gridMm) {
    if (gridMm <= 0) return v;
    // Rounds to the nearest multiple: snap(7.3, 2.5) is round(2.92) · 2.5 = 7.5.
    return std::round(v / gridMm) * gridMm;
}

QString ReportDesignDocument::maskFor(ColumnType type) {
    switch (type) {
    case ColumnType::Money:
    case ColumnType::Real:
        return QStringLiteral("#,##0.00");
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return QStringLiteral("0");
    case ColumnType::Date:
    case ColumnType::Timestamp:
        return QStringLiteral("dd/MM/yyyy");
    case ColumnType::Time:
        return QStringLiteral("HH:mm");
    case ColumnType::Text:
        break;
    }
    return {};
}

DesignRef ReportDesignDocument::addField(int band, QPointF atMm, const QString& source, const QString& column,
                                         ColumnType type) {
    Step step(*this);
    const DesignRef ref = addElement(band, ReportElementKind::Field, atMm);
    ReportElement* e = mutableElement(ref);
    // An invalid band makes addElement return an invalid ref, returned as it is.
    if (!e) return ref;
    e->source = source;
    e->column = column;
    e->mask = maskFor(type);
    if (type != ColumnType::Text) e->align = ReportAlign::Right;
    // Narrower fields for dates, small integers and times; the re-clamp fits the changed width in
    // the band.
    if (type == ColumnType::Date || type == ColumnType::SmallInt || type == ColumnType::Time) e->width = 20;
    clampInBand(band, *e);
    return ref;
}

int ReportDesignDocument::addGroup(const QString& column) {
    const QString c = column.trimmed();
    // A blank column returns -1 before any step opens.
    if (c.isEmpty()) return -1;
    Step step(*this);
    def_.groups.push_back({c});
    const int g = int(def_.groups.size()) - 1;
    // ensureBand returns any header or footer already carrying this index instead of adding
    // another.
    ensureBand(ReportBandKind::GroupHeader, g);
    ensureBand(ReportBandKind::GroupFooter, g);
    modified_ = true;
    return g;
}

namespace {
bool groupBand(const ReportBand& b) {
    return b.kind == ReportBandKind::GroupHeader || b.kind == ReportBandKind::GroupFooter;
}
} // namespace

bool ReportDesignDocument::removeGroup(int group) {
    if (group < 0 || group >= int(def_.groups.size())) return false;
    Step step(*this);
    std::erase_if(def_.bands, [group](const ReportBand& b) { return groupBand(b) && b.group == group; });
    for (ReportBand& b : def_.bands)
        if (groupBand(b) && b.group > group) --b.group;
    def_.groups.erase(def_.groups.begin() + group);
    modified_ = true;
    return true;
}

bool ReportDesignDocument::moveGroup(int group, bool outward) {
    // Outward means toward index 0, the outermost group.
    const int other = outward ? group - 1 : group + 1;
    const int n = int(def_.groups.size());
    if (group < 0 || group >= n || other < 0 || other >= n) return false;
    Step step(*this);
    std::swap(def_.groups[size_t(group)], def_.groups[size_t(other)]);
    for (ReportBand& b : def_.bands) {
        if (!groupBand(b)) continue;
        // Band group numbers swap with the columns, so each band stays with its column.
        if (b.group == group) b.group = other;
        else if (b.group == other) b.group = group;
    }
    modified_ = true;
    return true;
}

bool ReportDesignDocument::setGroupColumnAt(int group, const QString& column) {
    const QString c = column.trimmed();
    if (group < 0 || group >= int(def_.groups.size()) || c.isEmpty()) return false;
    if (def_.groups[size_t(group)].column == c) return false;
    Step step(*this);
    def_.groups[size_t(group)].column = c;
    modified_ = true;
    return true;
}

void ReportDesignDocument::setSubDetail(const ReportSubDetail& sub) {
    Step step(*this);
    ReportSubDetail next = sub;
    next.source = next.source.trimmed();
    for (QString& k : next.masterKeys)
        k = k.trimmed();
    for (QString& k : next.detailKeys)
        k = k.trimmed();
    // Keys are trimmed and blank ones dropped before comparing, so resubmitting the same values
    // does not mark the document modified.
    next.masterKeys.removeAll(QString());
    next.detailKeys.removeAll(QString());
    if (next != def_.subDetail) {
        def_.subDetail = next;
        modified_ = true;
    }
    // ensureBand opens a nested Step and joins this undo step. erase_if returns how many SubDetail
    // bands it removed.
    if (next.active()) ensureBand(ReportBandKind::SubDetail);
    else if (std::erase_if(def_.bands, [](const ReportBand& b) { return b.kind == ReportBandKind::SubDetail; }))
        modified_ = true;
}

bool ReportDesignDocument::setBandVisibleIf(int band, const QString& condition) {
    if (band < 0 || band >= bandCount()) return false;
    const QString c = condition.trimmed();
    // Compared after trimming; an unchanged condition opens no step.
    if (def_.bands[size_t(band)].visibleIf == c) return false;
    Step step(*this);
    def_.bands[size_t(band)].visibleIf = c;
    modified_ = true;
    return true;
}

} // namespace krv3
