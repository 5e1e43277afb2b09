#include "core/reports/ReportLayout.h"

#include "core/common/Formatos.h"
#include "core/reports/ReportArchivos.h"
#include "core/reports/ReportMask.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace krv3 {

namespace {

QString keyOf(const ReportSource& source, int row, const std::vector<int>& columns) {
    QString key;
    for (int c : columns) {
        key += source.value(row, c).toString();
        key += QChar(0x1f);
    }
    return key;
}

// The master rows in group order: a stable sort on the group columns, so rows of a group print
// together whatever order the caller's grid had, keeping that order inside each group.
class GroupedView : public ReportSource {
  public:
    GroupedView(const ReportSource& base, const std::vector<int>& columns) : base_(base) {
        order_.resize(size_t(base.rowCount()));
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = int(i);
        if (columns.empty()) return;
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            for (int c : columns) {
                const QVariant va = base.value(a, c), vb = base.value(b, c);
                const auto order = QVariant::compare(va, vb);
                if (order == QPartialOrdering::Less) return true;
                if (order == QPartialOrdering::Greater) return false;
                if (order == QPartialOrdering::Unordered) {
                    const int t = va.toString().compare(vb.toString());
                    if (t != 0) return t < 0;
                }
            }
            return false;
        });
    }
    int rowCount() const override { return int(order_.size()); }
    QStringList columnNames() const override { return base_.columnNames(); }
    int columnIndex(const QString& name) const override { return base_.columnIndex(name); }
    QVariant value(int row, int column) const override {
        return row < 0 || row >= int(order_.size()) ? QVariant() : base_.value(order_[size_t(row)], column);
    }

  private:
    const ReportSource& base_;
    std::vector<int> order_;
};

class Layout {
  public:
    // With a sink, each page goes there when it ends (total: the page count when known, -1 while
    // counting) instead of staying in the document.
    Layout(const ReportDefinition& def, const ReportSources& sources, const ReportLayoutOptions& options,
           const ReportPageSink* sink = nullptr, int total = -1)
        : def_(def), sources_(sources), options_(options), sink_(sink), total_(total) {
        doc_.title = def.title;
        doc_.page = def.page;
        masterBase_ = def.source.isEmpty() ? sources.first() : sources.find(def.source);
        master_ = masterBase_;
        if (!master_ && !def.source.isEmpty()) warn(QStringLiteral("no se recibió la fuente ") + def.source);
        rows_ = master_ ? master_->rowCount() : 0;
        for (const ReportGroup& g : def.groups)
            groupColumns_.push_back(masterColumn(g.column));
        if (master_) {
            std::vector<int> known;
            for (int c : groupColumns_)
                if (c >= 0) known.push_back(c);
            grouped_ = std::make_unique<GroupedView>(*masterBase_, known);
            master_ = grouped_.get();
        }
        if (def.subDetail.active()) prepareSubDetail();
        footer_ = def.band(ReportBandKind::PageFooter);
        bottom_ = def.page.paperHeight() - def.page.marginBottom - (footer_ ? footer_->height : 0);
    }

    ReportDocument run() {
        startPage(0);
        if (const ReportBand* title = def_.band(ReportBandKind::Title)) place(*title, master_, 0, {0, rows_});
        const int groups = int(def_.groups.size());
        std::vector<int> groupStart(size_t(groups), 0);
        for (int r = 0; r < rows_; ++r) {
            const int opens = r == 0 ? 0 : breakLevel(r);
            for (int level = opens; level < groups; ++level) {
                groupStart[size_t(level)] = r;
                const int end = groupEnd(level, r);
                if (const ReportBand* h = def_.band(ReportBandKind::GroupHeader, level)) {
                    const ReportBand* d = def_.band(ReportBandKind::Detail);
                    place(*h, master_, r, {r, end}, d ? d->height : 0);
                }
            }
            if (const ReportBand* d = def_.band(ReportBandKind::Detail)) place(*d, master_, r, {r, r + 1});
            if (sub_) {
                if (const ReportBand* s = def_.band(ReportBandKind::SubDetail))
                    for (int subRow : subRows_.value(keyOf(*master_, r, masterKeys_)))
                        place(*s, sub_, subRow, {r, r + 1});
            }
            const int closes = r + 1 == rows_ ? 0 : breakLevel(r + 1);
            for (int level = groups - 1; level >= closes; --level)
                if (const ReportBand* f = def_.band(ReportBandKind::GroupFooter, level))
                    place(*f, master_, r, {groupStart[size_t(level)], r + 1});
        }
        if (const ReportBand* summary = def_.band(ReportBandKind::Summary))
            place(*summary, master_, rows_ - 1, {0, rows_});
        endPage();
        resolvePageTokens();
        return std::move(doc_);
    }

    int pagesHandedOver() const { return handed_; }

  private:
    struct Range {
        int begin, end; // master rows [begin, end)
    };

    void warn(const QString& text) {
        if (!doc_.warnings.contains(text)) doc_.warnings << text;
    }

    int masterColumn(const QString& name) {
        if (!master_) return -1;
        const int c = master_->columnIndex(name);
        if (c < 0) warn(QStringLiteral("no existe la columna ") + name);
        return c;
    }

    void prepareSubDetail() {
        const ReportSubDetail& s = def_.subDetail;
        sub_ = sources_.find(s.source);
        if (!sub_ || !master_) {
            if (!sub_) warn(QStringLiteral("no se recibió la fuente ") + s.source);
            sub_ = nullptr;
            return;
        }
        std::vector<int> detailKeys;
        for (const QString& k : s.masterKeys)
            masterKeys_.push_back(masterColumn(k));
        for (const QString& k : s.detailKeys) {
            const int c = sub_->columnIndex(k);
            if (c < 0) warn(QStringLiteral("no existe la columna ") + s.source + QLatin1Char('.') + k);
            detailKeys.push_back(c);
        }
        for (int r = 0; r < sub_->rowCount(); ++r)
            subRows_[keyOf(*sub_, r, detailKeys)].push_back(r);
    }

    // The outermost group level whose value changes at row r; the group count when none does.
    int breakLevel(int r) const {
        for (int level = 0; level < int(groupColumns_.size()); ++level) {
            const int c = groupColumns_[size_t(level)];
            if (master_->value(r, c) != master_->value(r - 1, c) &&
                master_->value(r, c).toString() != master_->value(r - 1, c).toString())
                return level;
        }
        return int(groupColumns_.size());
    }

    int groupEnd(int level, int start) const {
        int r = start + 1;
        while (r < rows_ && breakLevel(r) > level)
            ++r;
        return r;
    }

    void startPage(int) {
        if (stopped_) throw Stop();
        doc_.pages.emplace_back();
        y_ = def_.page.marginTop;
        if (const ReportBand* h = def_.band(ReportBandKind::PageHeader))
            draw(*h, master_, currentRow_, {0, rows_});
        pageBodyTop_ = y_;
    }

    void endPage() {
        if (footer_) {
            y_ = bottom_;
            draw(*footer_, master_, currentRow_, {0, rows_});
        }
        if (sink_) {
            ReportPage& page = doc_.pages.back();
            resolvePageTokens(page, handed_, total_ < 0 ? QStringLiteral("{pages}") : QString::number(total_));
            stopped_ = !(*sink_)(page, handed_);
            ++handed_;
            doc_.pages.clear();
        }
    }

    // keepWith: height of the band that must follow on the same page (a group header's detail).
    void place(const ReportBand& band, const ReportSource* source, int row, Range scope,
               double keepWith = 0) {
        if (source == master_) currentRow_ = row;
        if (y_ + band.height + keepWith > bottom_ + 1e-9 && y_ > pageBodyTop_ + 1e-9) {
            endPage();
            startPage(0);
        }
        draw(band, source, row, scope);
    }

    void draw(const ReportBand& band, const ReportSource* source, int row, Range scope) {
        ReportPage& page = doc_.pages.back();
        const double left = def_.page.marginLeft;
        for (const ReportElement& e : band.elements) {
            ReportDrawItem item;
            item.rect = QRectF(left + e.x, y_ + e.y, e.width, e.height);
            item.font = e.font;
            item.align = e.align;
            item.frame = e.frame;
            switch (e.kind) {
            case ReportElementKind::Label:
                item.text = e.text;
                break;
            case ReportElementKind::Field:
                item.text = fieldText(e, source, row);
                break;
            case ReportElementKind::Expression:
                item.text = expressionText(e, scope);
                item.pageTokens = item.text.contains(QLatin1String("{page"));
                break;
            case ReportElementKind::Line:
                item.kind = ReportDrawItem::Kind::Line;
                break;
            case ReportElementKind::Box:
                item.kind = ReportDrawItem::Kind::Box;
                break;
            case ReportElementKind::Image:
                if (e.file.isEmpty()) continue;
                item.kind = ReportDrawItem::Kind::Image;
                item.text = rutaImagenReporte(options_.dataFolder, e.file);
                if (item.text.isEmpty()) {
                    warn(QStringLiteral("imagen no disponible en la carpeta de datos: ") + e.file);
                    continue;
                }
                break;
            }
            page.items.push_back(std::move(item));
        }
        y_ += band.height;
    }

    const ReportSource* sourceFor(const QString& name, const ReportSource* bandSource) {
        if (name.isEmpty()) return bandSource;
        const ReportSource* s = sources_.find(name);
        if (s == masterBase_) return master_;
        if (!s) warn(QStringLiteral("no se recibió la fuente ") + name);
        return s;
    }

    QString fieldText(const ReportElement& e, const ReportSource* bandSource, int row) {
        const ReportSource* s = sourceFor(e.source, bandSource);
        if (!s || row < 0) return {};
        // A master field on a sub-detail band reads the current master row; any other source
        // on a band reads its first row (a header
        // table handed over beside the rows, for instance).
        if (s != bandSource) row = s == master_ ? currentRow_ : 0;
        const int c = s->columnIndex(e.column);
        if (c < 0) {
            warn(QStringLiteral("no existe la columna ") + e.column);
            return {};
        }
        return formatReportValue(s->value(row, c), e.mask);
    }

    // Sums and counts over the scope; a sub-detail source is summed over the rows linked to the
    // masters in scope.
    Money sum(const QString& sourceName, const QString& column, Range scope, int* count) {
        const ReportSource* s = sourceName.isEmpty() ? master_ : sources_.find(sourceName);
        if (s && s == masterBase_) s = master_;
        Money total;
        *count = 0;
        if (!s && sourceName.isEmpty()) return total;
        if (!s) {
            warn(QStringLiteral("no se recibió la fuente ") + sourceName);
            return total;
        }
        const int c = column.isEmpty() ? -1 : s->columnIndex(column);
        if (!column.isEmpty() && c < 0) warn(QStringLiteral("no existe la columna ") + column);
        const auto add = [&](int r) {
            ++*count;
            if (c >= 0) total += Money::fromVariant(s->value(r, c));
        };
        if (s == master_) {
            for (int r = scope.begin; r < scope.end; ++r)
                add(r);
        } else if (s == sub_) {
            for (int r = scope.begin; r < scope.end; ++r)
                for (int subRow : subRows_.value(keyOf(*master_, r, masterKeys_)))
                    add(subRow);
        } else {
            for (int r = 0; r < s->rowCount(); ++r)
                add(r);
        }
        return total;
    }

    QString expressionText(const ReportElement& e, Range scope) {
        static const QRegularExpression token(QStringLiteral("\\{(sum|count|date|time)(?::([^}]*))?\\}"));
        QString out;
        qsizetype last = 0;
        auto it = token.globalMatch(e.text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += e.text.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            const QString fn = m.captured(1);
            const QString arg = m.captured(2);
            if (fn == QLatin1String("date")) {
                out += Formato::fecha(options_.now.date());
            } else if (fn == QLatin1String("time")) {
                out += Formato::hora(options_.now.time());
            } else if (fn == QLatin1String("count")) {
                int n = 0;
                sum(arg, {}, scope, &n);
                out += QString::number(n);
            } else {
                const int dot = int(arg.indexOf(QLatin1Char('.')));
                const QString src = dot < 0 ? QString() : arg.left(dot);
                const QString col = dot < 0 ? arg : arg.mid(dot + 1);
                int n = 0;
                const Money total = sum(src, col, scope, &n);
                out += e.mask.isEmpty() ? total.toString(2) : formatReportMoney(total, e.mask);
            }
        }
        out += e.text.mid(last);
        return out;
    }

    void resolvePageTokens() {
        const QString pages = QString::number(doc_.pages.size());
        for (size_t p = 0; p < doc_.pages.size(); ++p)
            resolvePageTokens(doc_.pages[p], int(p), pages);
    }

    static void resolvePageTokens(ReportPage& page, int index, const QString& pages) {
        for (ReportDrawItem& item : page.items)
            if (item.pageTokens) {
                item.text.replace(QLatin1String("{pages}"), pages);
                item.text.replace(QLatin1String("{page}"), QString::number(index + 1));
                item.pageTokens = false;
            }
    }

  public:
    struct Stop {}; // the sink asked to stop

  private:

    const ReportDefinition& def_;
    const ReportSources& sources_;
    const ReportLayoutOptions& options_;
    const ReportPageSink* sink_ = nullptr;
    int total_ = -1;
    int handed_ = 0;
    bool stopped_ = false;
    ReportDocument doc_;
    const ReportSource* masterBase_ = nullptr; // as handed over
    std::unique_ptr<GroupedView> grouped_;
    const ReportSource* master_ = nullptr; // in group order
    const ReportSource* sub_ = nullptr;
    int rows_ = 0;
    int currentRow_ = 0;
    std::vector<int> groupColumns_;
    std::vector<int> masterKeys_;
    QHash<QString, std::vector<int>> subRows_;
    const ReportBand* footer_ = nullptr;
    double bottom_ = 0;
    double y_ = 0;
    double pageBodyTop_ = 0;
};

} // namespace

ReportDocument layoutReport(const ReportDefinition& report, const ReportSources& sources,
                            const ReportLayoutOptions& options) {
    return Layout(report, sources, options).run();
}

QStringList columnasDeReporte(const ReportDefinition& report) {
    QStringList columns;
    const auto add = [&](const QString& c) {
        if (!c.isEmpty() && !columns.contains(c, Qt::CaseInsensitive)) columns << c;
    };
    static const QRegularExpression sum(QStringLiteral("\\{sum:([^}]*)\\}"));
    for (const ReportBand& b : report.bands)
        for (const ReportElement& e : b.elements) {
            if (e.kind == ReportElementKind::Field) add(e.column);
            if (e.kind != ReportElementKind::Expression) continue;
            auto it = sum.globalMatch(e.text);
            while (it.hasNext()) {
                const QString arg = it.next().captured(1);
                add(arg.mid(arg.indexOf(QLatin1Char('.')) + 1)); // SRC.COLUMN or COLUMN
            }
        }
    for (const ReportGroup& g : report.groups)
        add(g.column);
    for (const QString& k : report.subDetail.masterKeys)
        add(k);
    for (const QString& k : report.subDetail.detailKeys)
        add(k);
    return columns;
}

ReportDocument layoutReportPages(const ReportDefinition& report, const ReportSources& sources,
                                 const ReportLayoutOptions& options, const ReportPageSink& sink, int* pages) {
    bool counts = false;
    for (const ReportBand& b : report.bands)
        for (const ReportElement& e : b.elements)
            counts = counts || (e.kind == ReportElementKind::Expression && e.text.contains(QLatin1String("{pages}")));
    int total = -1;
    if (counts) {
        const ReportPageSink count = [](const ReportPage&, int) { return true; };
        Layout first(report, sources, options, &count);
        first.run();
        total = first.pagesHandedOver();
    }
    Layout layout(report, sources, options, &sink, total);
    ReportDocument doc;
    try {
        doc = layout.run();
    } catch (const Layout::Stop&) {
    }
    *pages = layout.pagesHandedOver();
    return doc;
}

} // namespace krv3
