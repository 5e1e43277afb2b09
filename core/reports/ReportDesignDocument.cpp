#include "core/reports/ReportDesignDocument.h"

#include <algorithm>

namespace krv3 {

namespace {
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
    return 8;
}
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

ReportDesignDocument::ReportDesignDocument(ReportDefinition definition) : def_(std::move(definition)) {}

std::vector<int> ReportDesignDocument::bandOrder() const {
    std::vector<int> order(def_.bands.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const ReportBand& x = def_.bands[size_t(a)];
        const ReportBand& y = def_.bands[size_t(b)];
        const int rx = orderRank(x.kind), ry = orderRank(y.kind);
        if (rx != ry) return rx < ry;
        if (x.kind == ReportBandKind::GroupHeader) return x.group < y.group;
        if (x.kind == ReportBandKind::GroupFooter) return x.group > y.group;
        return false;
    });
    return order;
}

int ReportDesignDocument::ensureBand(ReportBandKind kind, int group) {
    const bool grouped = kind == ReportBandKind::GroupHeader || kind == ReportBandKind::GroupFooter;
    for (size_t i = 0; i < def_.bands.size(); ++i)
        if (def_.bands[i].kind == kind && (!grouped || def_.bands[i].group == group)) return int(i);
    ReportBand b;
    b.kind = kind;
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
    if (band < 0 || band >= bandCount()) return;
    ReportBand& b = def_.bands[size_t(band)];
    double lowest = 0;
    for (const ReportElement& e : b.elements)
        lowest = std::max(lowest, e.y + e.height);
    const double h = std::clamp(std::max(heightMm, lowest), MinBandHeight, MaxBandHeight);
    if (h == b.height) return;
    b.height = h;
    modified_ = true;
}

QString ReportDesignDocument::uniqueName(ReportElementKind kind) const {
    const QString prefix = QString::fromLatin1(prefixOf(kind));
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
    e.width = std::clamp(e.width, line ? 0.0 : MinSize, std::max(MinSize, width));
    e.height = std::clamp(e.height, line ? 0.0 : MinSize, std::max(MinSize, b.height));
    e.x = std::clamp(e.x, 0.0, std::max(0.0, width - e.width));
    e.y = std::clamp(e.y, 0.0, std::max(0.0, b.height - e.height));
}

DesignRef ReportDesignDocument::addElement(int band, ReportElementKind kind, QPointF atMm) {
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
    ReportBand& b = def_.bands[size_t(band)];
    // A tall element grows its band instead of being squashed into it.
    if (e.height > b.height) setBandHeight(band, e.height);
    clampInBand(band, e);
    b.elements.push_back(e);
    modified_ = true;
    return {band, int(b.elements.size()) - 1};
}

ReportElement* ReportDesignDocument::mutableElement(DesignRef ref) {
    if (ref.band < 0 || ref.band >= bandCount()) return nullptr;
    auto& els = def_.bands[size_t(ref.band)].elements;
    if (ref.element < 0 || ref.element >= int(els.size())) return nullptr;
    return &els[size_t(ref.element)];
}

const ReportElement* ReportDesignDocument::element(DesignRef ref) const {
    return const_cast<ReportDesignDocument*>(this)->mutableElement(ref);
}

bool ReportDesignDocument::setElement(DesignRef ref, const ReportElement& element) {
    ReportElement* e = mutableElement(ref);
    if (!e) return false;
    ReportElement next = element;
    clampInBand(ref.band, next);
    if (next == *e) return false;
    *e = next;
    modified_ = true;
    return true;
}

bool ReportDesignDocument::moveElement(DesignRef ref, double dxMm, double dyMm) {
    const ReportElement* e = element(ref);
    if (!e) return false;
    ReportElement next = *e;
    next.x += dxMm;
    next.y += dyMm;
    return setElement(ref, next);
}

bool ReportDesignDocument::resizeElement(DesignRef ref, double dwMm, double dhMm) {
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
    next.x = rectMm.x();
    next.y = rectMm.y();
    next.width = rectMm.width();
    next.height = rectMm.height();
    return setElement(ref, next);
}

bool ReportDesignDocument::removeElement(DesignRef ref) {
    if (!element(ref)) return false;
    auto& els = def_.bands[size_t(ref.band)].elements;
    els.erase(els.begin() + ref.element);
    modified_ = true;
    return true;
}

DesignRef ReportDesignDocument::elementAt(int band, QPointF p) const {
    if (band < 0 || band >= bandCount()) return {};
    const auto& els = def_.bands[size_t(band)].elements;
    for (int i = int(els.size()) - 1; i >= 0; --i) {
        const ReportElement& e = els[size_t(i)];
        // Lines are thin: give them a millimetre either side to be picked.
        const QRectF r = QRectF(e.x, e.y, e.width, e.height).normalized().adjusted(-1, -1, 1, 1);
        if (r.contains(p)) return {band, i};
    }
    return {};
}

void ReportDesignDocument::setPageSetup(const ReportPageSetup& page) {
    if (page == def_.page) return;
    def_.page = page;
    for (int b = 0; b < bandCount(); ++b)
        for (ReportElement& e : def_.bands[size_t(b)].elements)
            clampInBand(b, e);
    modified_ = true;
}

void ReportDesignDocument::setTitle(const QString& title) {
    if (title == def_.title) return;
    def_.title = title;
    modified_ = true;
}

void ReportDesignDocument::setSource(const QString& source) {
    if (source == def_.source) return;
    def_.source = source;
    modified_ = true;
}

void ReportDesignDocument::setGroupColumn(const QString& column) {
    const QString c = column.trimmed();
    if (c.isEmpty()) {
        if (def_.groups.empty()) return;
        def_.groups.clear();
        std::erase_if(def_.bands, [](const ReportBand& b) {
            return b.kind == ReportBandKind::GroupHeader || b.kind == ReportBandKind::GroupFooter;
        });
    } else if (def_.groups.empty()) {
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
    if (r.ok) modified_ = false;
    return r;
}

ReportFileResult ReportDesignDocument::load(const QString& path) {
    ReportDefinition d;
    ReportFileResult r = loadReportOrTemplate(path, &d);
    if (r.ok) {
        def_ = std::move(d);
        modified_ = false;
    }
    return r;
}

} // namespace krv3
