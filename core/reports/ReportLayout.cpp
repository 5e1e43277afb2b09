/*
 * Lays out a report definition over its data sources into pages of positioned draw items. A Layout
 * walks the master rows in group order through GroupedView, placing the title, group headers,
 * detail, sub-detail rows linked by key, group footers and summary. place and split decide page
 * breaks against the room left above the page footer, and build measures growing and shrinking
 * text through TextMeasure and moves the elements below it. Conditions and templates are parsed
 * once in compile and looked up by band or element address, so the definition must stay in place
 * while the layout runs. {page} and {pages} stay in the text until the page count is known, either
 * at the end or page by page through a sink; layoutReportPages runs a counting pass first when a
 * template uses {pages}.
 */
#include "core/reports/ReportLayout.h"

#include "core/common/Formatos.h"
#include "core/reports/ReportArchivos.h"
#include "core/reports/ReportExpression.h"
#include "core/reports/ReportMask.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace krv3 {

namespace {

// Joins the row's values in the given columns, each followed by the unit separator 0x1f. Values
// "A" and "B" give "A\x1fB\x1f", which differs from the key for "AB" and "" ("AB\x1f\x1f"). Master
// and sub-detail rows whose key columns print the same text get the same key, and this is how
// subRows_ links them.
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
    // order_ starts as the identity order, so with no known group column the view is the base
    // source in its own order.
    GroupedView(const ReportSource& base, const std::vector<int>& columns) : base_(base) {
        order_.resize(size_t(base.rowCount()));
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = int(i);
        if (columns.empty()) return;
        // Values that QVariant cannot order, such as a number against a text, fall back to
        // comparing their strings. Pairs that are equal on every column return false, and
        // stable_sort then keeps their original relative order.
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
        // A row outside the view gives an invalid QVariant without touching the base.
        return row < 0 || row >= int(order_.size()) ? QVariant() : base_.value(order_[size_t(row)], column);
    }

  private:
    const ReportSource& base_;
    std::vector<int> order_;
};

// Text measured as the PDF prints it (600 dpi), in millimetres: what wraps where and how tall a
// line is. A line's width is the sum of its words' widths and the spaces between them; each
// word is measured once per font (reports repeat their words a great deal), so wrapping costs
// little more than printing on one line.
class TextMeasure {
  public:
    // The 1x1 image serves as the paint device for the font metrics; only its resolution matters
    // to the metrics built on it.
    TextMeasure() : device_(1, 1, QImage::Format_RGB32) {
        device_.setDotsPerMeterX(Dpm);
        device_.setDotsPerMeterY(Dpm);
    }

    // Lines of text within width mm: explicit line breaks are kept, words wrap, and a word
    // longer than the width breaks between characters. Runs of spaces at a wrap are dropped.
    QStringList wrap(const QString& text, const ReportFont& font, double widthMm) {
        Font& f = fontOf(font);
        // Example: 50 mm at 23.622 px per mm is 1181.1 px.
        const double width = widthMm * pxPerMm();
        QStringList lines;
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QString par = paragraph;
            if (par.endsWith(QLatin1Char('\r'))) par.chop(1);
            const QStringList words = par.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            std::vector<double> widths;
            widths.reserve(size_t(words.size()));
            double total = 0;
            for (const QString& w : words) {
                widths.push_back(advance(f, w));
                total += widths.back();
            }
            // This is the paragraph's width on one line: its words plus one space between each
            // pair. A paragraph that fits is kept as written, repeated spaces included, while
            // wrapped lines are rebuilt with single spaces. An empty paragraph has no words,
            // totals 0 and adds an empty line, so blank lines survive.
            total += f.space * double(std::max<qsizetype>(0, words.size() - 1));
            if (total <= width) {
                lines << par;
                continue;
            }
            QString line;
            double lineWidth = 0;
            for (qsizetype k = 0; k < words.size(); ++k) {
                const double w = widths[size_t(k)];
                // A word joins the current line when the line plus a space plus the word still
                // fits. Otherwise the line is emitted and the word starts a new one.
                if (!line.isEmpty() && lineWidth + f.space + w <= width) {
                    line += QLatin1Char(' ') + words[k];
                    lineWidth += f.space + w;
                    continue;
                }
                if (!line.isEmpty()) lines << line;
                line = words[k];
                lineWidth = w;
                // Only a single word can exceed the width here. Its head is emitted piece by piece
                // until the remainder fits or is one character, and the remainder stays open for
                // the following words.
                while (lineWidth > width && line.size() > 1) {
                    // The longest head that fits, at least one character.
                    qsizetype fit = 1;
                    while (fit < line.size() && f.metrics->horizontalAdvance(line.left(fit + 1)) <= width)
                        ++fit;
                    lines << line.left(fit);
                    line = line.mid(fit);
                    lineWidth = f.metrics->horizontalAdvance(line);
                }
            }
            // The line still open after the last word closes the paragraph.
            lines << line;
        }
        return lines;
    }

    // Line spacing in 600 dpi pixels, converted back to millimetres; build gives each wrapped line
    // this height.
    double lineHeight(const ReportFont& font) { return fontOf(font).metrics->lineSpacing() / pxPerMm(); }

  private:
    static constexpr int Dpm = 23622; // 600 dots per inch
    static double pxPerMm() { return Dpm / 1000.0; }

    struct Font {
        std::unique_ptr<QFontMetricsF> metrics;
        double space = 0;
        QHash<QString, double> words;
    };

    double advance(Font& f, const QString& word) {
        const auto it = f.words.constFind(word);
        if (it != f.words.constEnd()) return it.value();
        // The cache is emptied all at once when it exceeds 100000 words, then refills from the
        // words measured next.
        if (f.words.size() > 100000) f.words.clear(); // bounded, whatever the report's vocabulary
        const double w = f.metrics->horizontalAdvance(word);
        f.words.insert(word, w);
        return w;
    }

    Font& fontOf(const ReportFont& f) {
        // Consecutive calls usually repeat the same font, so the last font is compared first and
        // the string key is built only when the font changes.
        if (last_ && lastFont_ == f) return *last_;
        const QString key = f.family + QLatin1Char('|') + QString::number(f.size) + QLatin1Char('|') +
                            QLatin1Char(f.bold ? 'b' : '-') + QLatin1Char(f.italic ? 'i' : '-');
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            QFont font(f.family);
            font.setPointSizeF(f.size);
            font.setBold(f.bold);
            font.setItalic(f.italic);
            // Fonts are held through shared_ptr, so last_ keeps pointing at the same Font when the
            // hash grows and moves its values.
            auto data = std::make_shared<Font>();
            // Bound to device_, so advances and line spacing are in the image's 600 dpi pixels.
            data->metrics = std::make_unique<QFontMetricsF>(font, &device_);
            data->space = data->metrics->horizontalAdvance(QLatin1Char(' '));
            it = cache_.insert(key, data);
        }
        last_ = it.value().get();
        lastFont_ = f;
        return *last_;
    }

    QImage device_;
    QHash<QString, std::shared_ptr<Font>> cache_;
    Font* last_ = nullptr;
    ReportFont lastFont_;
};

// An Expression's template split once into literal text and tokens.
struct TemplatePart {
    enum Kind { Literal, Date, Time, Count, Sum, Avg, Min, Max, Formula } kind = Literal;
    QString text;   // Literal: the text ({page} and {pages} stay in it until the page is known)
    QString source; // aggregates: the source named before the dot, if any
    QString column;
    ReportFormula formula;
    bool valid = true; // Formula: false when it does not parse (prints empty)
};

// Matches {sum|count|avg|min|max|date|time}, with an optional ":argument", and {=formula}.
// Anything else in braces, {page} and {pages} included, stays in the literal parts. The text
// between and around matches becomes Literal parts, and empty stretches make none.
std::vector<TemplatePart> compileTemplate(const QString& text) {
    static const QRegularExpression token(
        QStringLiteral("\\{(sum|count|avg|min|max|date|time)(?::([^}]*))?\\}|\\{=([^}]*)\\}"));
    std::vector<TemplatePart> parts;
    qsizetype last = 0;
    auto it = token.globalMatch(text);
    const auto literal = [&](qsizetype from, qsizetype to) {
        if (to <= from) return;
        TemplatePart p;
        p.text = text.mid(from, to - from);
        parts.push_back(p);
    };
    while (it.hasNext()) {
        const auto m = it.next();
        literal(last, m.capturedStart());
        last = m.capturedEnd();
        TemplatePart p;
        if (m.capturedStart(3) >= 0) {
            p.kind = TemplatePart::Formula;
            // A formula that does not parse is kept with valid set to false and with its whole
            // text, so expressionText can name it in a warning.
            p.valid = ReportFormula::parse(m.captured(3), &p.formula, nullptr);
            p.text = m.captured(0);
            parts.push_back(p);
            continue;
        }
        const QString fn = m.captured(1);
        const QString arg = m.captured(2);
        p.kind = fn == QLatin1String("date")    ? TemplatePart::Date
                 : fn == QLatin1String("time")  ? TemplatePart::Time
                 : fn == QLatin1String("count") ? TemplatePart::Count
                 : fn == QLatin1String("sum")   ? TemplatePart::Sum
                 : fn == QLatin1String("avg")   ? TemplatePart::Avg
                 : fn == QLatin1String("min")   ? TemplatePart::Min
                                                : TemplatePart::Max;
        // For count, the whole argument names a source, as in {count:Pedidos}. An empty argument,
        // as in {count}, leaves the source empty, so the master rows are counted.
        if (p.kind == TemplatePart::Count) {
            p.source = arg;
        } else {
            // The other aggregates split at the first dot: "Ventas.Total" gives source "Ventas"
            // and column "Total", while "Total" alone has no source and reads the master.
            const int dot = int(arg.indexOf(QLatin1Char('.')));
            p.source = dot < 0 ? QString() : arg.left(dot);
            p.column = dot < 0 ? arg : arg.mid(dot + 1);
        }
        parts.push_back(p);
    }
    literal(last, text.size());
    return parts;
}

// Lays out one report in one pass. A Layout serves a single run, because run moves doc_ out and
// the page state is never reset.
class Layout {
  public:
    // With a sink, each page goes there when it ends (total: the page count when known, -1 while
    // counting) instead of staying in the document.
    Layout(const ReportDefinition& def, const ReportSources& sources, const ReportLayoutOptions& options,
           const ReportPageSink* sink = nullptr, int total = -1, TextMeasure* measure = nullptr)
        : def_(def), sources_(sources), options_(options), sink_(sink), total_(total),
          measure_(measure ? measure : &ownMeasure_) {
        doc_.title = def.title;
        doc_.page = def.page;
        // With no source named, the report prints from the first source handed over. A named
        // source that was not handed over leaves no master, so the report has no rows, but the
        // title and summary still print.
        masterBase_ = def.source.isEmpty() ? sources.first() : sources.find(def.source);
        master_ = masterBase_;
        if (!master_ && !def.source.isEmpty()) warn(QStringLiteral("no se recibió la fuente ") + def.source);
        rows_ = master_ ? master_->rowCount() : 0;
        // Group columns are looked up before master_ becomes the grouped view; the indices stay
        // valid because GroupedView forwards columnIndex to its base. An unknown column keeps its
        // -1 here but is left out of the sort.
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
        compile();
        footer_ = def.band(ReportBandKind::PageFooter);
        // The bottom of the body is the paper height less the bottom margin and the page footer's
        // designed height; endPage draws the footer from there.
        bottom_ = def.page.paperHeight() - def.page.marginBottom - (footer_ ? footer_->height : 0);
    }

    ReportDocument run() {
        startPage(0);
        // The title gets the whole report as its scope and reads row 0.
        if (const ReportBand* title = def_.band(ReportBandKind::Title)) place(*title, master_, 0, {0, rows_});
        const int groups = int(def_.groups.size());
        std::vector<int> groupStart(size_t(groups), 0);
        for (int r = 0; r < rows_; ++r) {
            // Groups open from the outermost level that changed, inward. With groups Region and
            // City, a row where only City changes has breakLevel 1 and reprints only the City
            // header. The first row opens every level.
            const int opens = r == 0 ? 0 : breakLevel(r);
            for (int level = opens; level < groups; ++level) {
                groupStart[size_t(level)] = r;
                // The header's scope runs to the end of its group, so totals in a header already
                // cover the group's rows.
                const int end = groupEnd(level, r);
                if (const ReportBand* h = def_.band(ReportBandKind::GroupHeader, level)) {
                    const ReportBand* d = def_.band(ReportBandKind::Detail);
                    // The detail band's height is kept with the header, so a header is not left
                    // alone at the foot of a page.
                    place(*h, master_, r, {r, end}, d ? d->height : 0);
                }
            }
            if (const ReportBand* d = def_.band(ReportBandKind::Detail)) place(*d, master_, r, {r, r + 1});
            // Sub-detail rows are those whose detail-key text matches this master row's master-key
            // text, taken in their own source order.
            if (sub_) {
                if (const ReportBand* s = def_.band(ReportBandKind::SubDetail))
                    for (int subRow : subRows_.value(keyOf(*master_, r, masterKeys_)))
                        place(*s, sub_, subRow, {r, r + 1});
            }
            // Groups close from the innermost level outward, down to the level that changes at the
            // next row; the last row closes them all. Each footer's scope starts at the row on
            // which its group opened.
            const int closes = r + 1 == rows_ ? 0 : breakLevel(r + 1);
            for (int level = groups - 1; level >= closes; --level)
                if (const ReportBand* f = def_.band(ReportBandKind::GroupFooter, level))
                    place(*f, master_, r, {groupStart[size_t(level)], r + 1});
        }
        // The summary reads the last row, or -1 when there are none, and covers all rows.
        if (const ReportBand* summary = def_.band(ReportBandKind::Summary))
            place(*summary, master_, rows_ - 1, {0, rows_});
        // In sink mode endPage has already cleared the last page, so resolvePageTokens finds
        // nothing left to do.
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

    // Returns the index in the master source, warning (once per text) when the name is missing.
    // With no master at all it returns -1 silently.
    int masterColumn(const QString& name) {
        if (!master_) return -1;
        const int c = master_->columnIndex(name);
        if (c < 0) warn(QStringLiteral("no existe la columna ") + name);
        return c;
    }

    // Both sources are needed. A missing sub-detail source gives a warning and turns sub-detail
    // printing off, and sub_ is reset so that aggregates never take the sub-detail path.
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
        // Every sub-detail row is indexed once by its key, so linking a master row is a hash
        // lookup rather than a scan.
        for (int r = 0; r < sub_->rowCount(); ++r)
            subRows_[keyOf(*sub_, r, detailKeys)].push_back(r);
    }

    // The outermost group level whose value changes at row r; the group count when none does.
    int breakLevel(int r) const {
        // A value counts as changed only when both the QVariants and their strings differ, so 5
        // and "5" stay in the same group.
        for (int level = 0; level < int(groupColumns_.size()); ++level) {
            const int c = groupColumns_[size_t(level)];
            if (master_->value(r, c) != master_->value(r - 1, c) &&
                master_->value(r, c).toString() != master_->value(r - 1, c).toString())
                return level;
        }
        return int(groupColumns_.size());
    }

    int groupEnd(int level, int start) const {
        // Scans forward while each row's break is deeper than level. The returned row is one past
        // the group's last row.
        int r = start + 1;
        while (r < rows_ && breakLevel(r) > level)
            ++r;
        return r;
    }

    void startPage(int) {
        // A sink that returned false sets stopped_, and the next page to begin throws Stop out of
        // run; the page just handed over is then the last one.
        if (stopped_) throw Stop();
        doc_.pages.emplace_back();
        y_ = def_.page.marginTop;
        // The page header is drawn on every page and reads the master row placed most recently.
        if (const ReportBand* h = def_.band(ReportBandKind::PageHeader))
            draw(*h, master_, currentRow_, {0, rows_});
        // Marks the bottom of the page header. A band placed here starts an empty body, which
        // place and split check so that they never break a page before anything has been placed.
        pageBodyTop_ = y_;
    }

    void endPage() {
        if (footer_) {
            // The footer is drawn at bottom_, whatever room the body left above it.
            y_ = bottom_;
            draw(*footer_, master_, currentRow_, {0, rows_});
        }
        if (sink_) {
            ReportPage& page = doc_.pages.back();
            // During the counting pass total_ is -1, so "{pages}" is written back unchanged, while
            // {page} gets this page's number from handed_.
            resolvePageTokens(page, handed_, total_ < 0 ? QStringLiteral("{pages}") : QString::number(total_));
            stopped_ = !(*sink_)(page, handed_);
            ++handed_;
            // The page has been handed over, so doc_ never holds more than the page being built.
            doc_.pages.clear();
        }
    }

    // keepWith: height of the band that must follow on the same page (a group header's detail).
    void place(const ReportBand& band, const ReportSource* source, int row, Range scope,
               double keepWith = 0) {
        // currentRow_ follows the master row even for a band that turns out hidden, so page
        // headers, footers and sub-detail lookups see that row.
        if (source == master_) currentRow_ = row;
        if (!visible(band.visibleIf, &band, source, row)) return; // a hidden band takes no height
        std::vector<ReportDrawItem> items;
        const double height = build(band, source, row, scope, &items);
        // Only a band that grew past its designed height and does not fit is split across pages. A
        // band that did not grow moves to the next page whole.
        if (height > band.height + 1e-9 && y_ + height + keepWith > bottom_ + 1e-9) {
            // Grown taller than what is left: what fits stays here, the rest continues on the
            // following pages.
            split(items, height);
            return;
        }
        // No break is made on an empty body. A band taller than a whole page prints there and
        // overflows, instead of starting blank pages without end.
        if (y_ + height + keepWith > bottom_ + 1e-9 && y_ > pageBodyTop_ + 1e-9) {
            endPage();
            startPage(0);
        }
        put(items, y_);
        y_ += height;
    }

    // Page header and footer: drawn where they are, whole.
    void draw(const ReportBand& band, const ReportSource* source, int row, Range scope) {
        if (!visible(band.visibleIf, &band, source, row)) return;
        std::vector<ReportDrawItem> items;
        const double height = build(band, source, row, scope, &items);
        put(items, y_);
        y_ += height;
    }

    // The band's items (band coordinates) onto the page with the band's top at `at`.
    void put(std::vector<ReportDrawItem>& items, double at) {
        // splitFrame is cleared because a band placed whole draws its frame once, at full size.
        ReportPage& page = doc_.pages.back();
        for (ReportDrawItem& i : items) {
            i.splitFrame = false;
            i.rect.translate(0, at);
            page.items.push_back(std::move(i));
        }
    }

    // A band taller than the rest of the page: cut between items (never through a line of text)
    // at the lowest place that fits, continue after the next page header, and so on. Frames of
    // grown elements are cut into pieces; every other item prints once, on the page where it
    // starts.
    void split(std::vector<ReportDrawItem>& items, double height) {
        std::vector<ReportDrawItem> frames;
        std::vector<ReportDrawItem> rest;
        for (ReportDrawItem& i : items)
            (i.splitFrame ? frames : rest).push_back(std::move(i));
        // offset is how far down the band, in band coordinates, has already printed; items above
        // it went to earlier pages.
        double offset = 0;
        for (;;) {
            const double avail = bottom_ - y_;
            double cut = height;
            if (height - offset > avail + 1e-9) {
                // Example: for a band 120 mm tall with 50 mm left, the first cut is at 50. If a
                // text line spans 48 to 53, the cut moves up to 48, and items starting above 48
                // print on this page. The search repeats because moving the cut can make another
                // item straddle it.
                cut = offset + avail;
                for (bool moved = true; moved;) {
                    moved = false;
                    for (const ReportDrawItem& i : rest)
                        if (i.rect.top() < cut - 1e-9 && i.rect.bottom() > cut + 1e-9 &&
                            i.rect.top() >= offset - 1e-9) {
                            cut = i.rect.top();
                            moved = true;
                        }
                }
                if (cut <= offset + 1e-9) {
                    // Nothing fits below the current body. On a page that already holds bands, a
                    // fresh page starts and the same offset is tried again.
                    if (y_ > pageBodyTop_ + 1e-9) {
                        endPage();
                        startPage(0);
                        continue;
                    }
                    // Not even an empty page holds the next item: it prints there, overflowing.
                    cut = height;
                    // Every candidate is at least offset + avail, so the cut falls at the nearest
                    // bottom of an unprinted item beyond the room left, and that item prints whole
                    // past the footer line.
                    for (const ReportDrawItem& i : rest)
                        if (i.rect.top() >= offset - 1e-9) cut = std::min(cut, std::max(i.rect.bottom(), offset + avail));
                    if (cut <= offset + 1e-9) cut = height;
                }
            }
            // On the last piece every remaining item prints, including any that start at the final
            // cut or below it.
            const bool last = cut >= height - 1e-9;
            ReportPage& page = doc_.pages.back();
            for (const ReportDrawItem& i : rest)
                if (i.rect.top() >= offset - 1e-9 && (last || i.rect.top() < cut - 1e-9)) {
                    ReportDrawItem copy = i;
                    copy.rect.translate(0, y_ - offset);
                    page.items.push_back(std::move(copy));
                }
            for (const ReportDrawItem& f : frames) {
                const double top = std::max(f.rect.top(), offset), bottom = std::min(f.rect.bottom(), cut);
                // A piece of zero height is dropped unless the frame itself has no height.
                if (bottom < top - 1e-9 || (bottom <= top + 1e-9 && f.rect.height() > 1e-9)) continue;
                ReportDrawItem piece = f;
                piece.splitFrame = false;
                // A frame's top edge is drawn only on the piece that holds the frame's top, and
                // its bottom edge only on the piece that holds its bottom, so a frame cut across
                // pages stays open at each cut.
                piece.frame.top = f.frame.top && f.rect.top() >= offset - 1e-9;
                piece.frame.bottom = f.frame.bottom && f.rect.bottom() <= cut + 1e-9;
                piece.rect = QRectF(f.rect.left(), top + y_ - offset, f.rect.width(), bottom - top);
                page.items.push_back(std::move(piece));
            }
            if (last) {
                // The rest of the band ends the body here.
                y_ += height - offset;
                return;
            }
            offset = cut;
            endPage();
            startPage(0);
        }
    }

    // Whether a band or element prints on this row; a condition that does not parse prints.
    bool visible(const QString& condition, const void* owner, const ReportSource* source, int row) {
        // Conditions are looked up by owner address. No entry means none was stored, and the owner
        // prints.
        if (condition.isEmpty()) return true;
        const auto it = conditions_.constFind(owner);
        if (it == conditions_.constEnd()) return true;
        QStringList missing;
        const bool holds = it->holds(rowLookup(source, row), &missing);
        for (const QString& c : missing)
            warn(QStringLiteral("no existe la columna ") + c);
        return holds;
    }

    // The band's row as the conditions and formulas read it; a sub-detail band also sees the
    // columns of its master row.
    ReportRowLookup rowLookup(const ReportSource* source, int row) const {
        // The lambda copies source and row but reads currentRow_ when it is called, so it sees the
        // master row that is current at evaluation time.
        return [this, source, row](const QString& column, QVariant* value) {
            const auto read = [&](const ReportSource* s, int r) {
                if (!s) return false;
                const int c = s->columnIndex(column);
                if (c < 0) return false;
                *value = r < 0 || r >= s->rowCount() ? QVariant() : s->value(r, c);
                return true;
            };
            if (read(source, row)) return true;
            // The master fallback applies only to bands on another source, such as sub-detail
            // rows.
            return source != master_ && read(master_, currentRow_);
        };
    }

    // The band's items in band coordinates (x already on the paper) and the band's height once
    // its growing and shrinking elements are measured. An element lower than a growing (or
    // shrinking) one moves by that change; the band grows or shrinks with its lowest edge.
    double build(const ReportBand& band, const ReportSource* source, int row, Range scope,
                 std::vector<ReportDrawItem>* items) {
        const double left = def_.page.marginLeft;
        // Bands without growing or shrinking elements skip the shift pass and keep their designed
        // height.
        const bool flexible = flexible_.value(&band, false);
        const size_t n = band.elements.size();
        std::vector<double> grow(n, 0.0);
        std::vector<std::vector<ReportDrawItem>> made(n);
        for (size_t k = 0; k < n; ++k) {
            const ReportElement& e = band.elements[k];
            const bool shown = visible(e.visibleIf, &e, source, row);
            ReportDrawItem item;
            item.rect = QRectF(left + e.x, e.y, e.width, e.height);
            item.font = e.font;
            item.align = e.align;
            item.frame = e.frame;
            bool isText = false;
            switch (e.kind) {
            case ReportElementKind::Label:
                item.text = e.text;
                isText = true;
                break;
            case ReportElementKind::Field:
                item.text = fieldText(e, source, row);
                isText = true;
                break;
            case ReportElementKind::Expression:
                item.text = expressionText(e, scope, source, row);
                item.pageTokens = item.text.contains(QLatin1String("{page"));
                isText = true;
                break;
            case ReportElementKind::Line:
                item.kind = ReportDrawItem::Kind::Line;
                break;
            case ReportElementKind::Box:
                item.kind = ReportDrawItem::Kind::Box;
                break;
            case ReportElementKind::Image:
                // A hidden image, or one without a file, is skipped here, before the
                // hidden-element check below, so no grow entry is recorded for it.
                if (!shown || e.file.isEmpty()) continue;
                item.kind = ReportDrawItem::Kind::Image;
                // An empty path means the file cannot be used; the image is then left out with a
                // warning.
                item.text = rutaImagenReporte(options_.dataFolder, e.file);
                if (item.text.isEmpty()) {
                    warn(QStringLiteral("imagen no disponible en la carpeta de datos: ") + e.file);
                    continue;
                }
                break;
            }
            if (!shown) {
                // A hidden shrinking element gives its whole height back to the elements below it.
                // A hidden element that cannot shrink still keeps its room.
                if (e.canShrink) grow[k] = -e.height; // gives its height back
                continue;
            }
            if (!isText || (!e.canGrow && !e.canShrink)) {
                made[k].push_back(std::move(item));
                continue;
            }
            // Only growing elements wrap. A shrink-only element measures as one line and empty
            // text as none, so it can shrink to zero height. Example: 3 lines at 4.2 mm need 12.6
            // mm, so a 5 mm growing element grows by 7.6 mm.
            const QStringList lines = item.text.isEmpty()  ? QStringList()
                                      : e.canGrow          ? measure_->wrap(item.text, e.font, e.width)
                                                           : QStringList{item.text};
            const double lineHeight = measure_->lineHeight(e.font);
            const double needed = double(lines.size()) * lineHeight;
            double height = e.height;
            if (e.canGrow && needed > height) height = needed;
            if (e.canShrink && needed < height) height = needed;
            grow[k] = height - e.height;
            item.rect.setHeight(height);
            if (lines.size() <= 1) {
                // A shrunk element with no text and no height leaves nothing to draw.
                if (height > 1e-9 || !item.text.isEmpty()) made[k].push_back(std::move(item));
                continue;
            }
            // One item per line, so a page break can fall between any two of them.
            for (qsizetype l = 0; l < lines.size(); ++l) {
                ReportDrawItem line = item;
                line.text = lines[l];
                // Line items keep only the frame width and no edges. The frame is drawn once, by
                // the separate frame item below, which split can cut.
                line.frame = ReportFrame();
                line.frame.width = e.frame.width;
                line.rect = QRectF(item.rect.left(), e.y + double(l) * lineHeight, e.width, lineHeight);
                made[k].push_back(std::move(line));
            }
            if (e.frame.any()) {
                ReportDrawItem frame = item;
                frame.text.clear();
                frame.pageTokens = false;
                frame.splitFrame = true;
                made[k].push_back(std::move(frame));
            }
        }
        double height = band.height;
        std::vector<double> shift(n, 0.0);
        // Example: a 15 mm band holds A, at y 0 and 5 mm tall, growing by 7.6, and B, at y 6 and 4
        // mm tall. B shifts by 7.6, the lowest edge moves from 10 to 17.6, and the band becomes
        // 22.6 mm tall.
        if (flexible && n > 0) {
            // Elements in order of their tops, so each one's shift is known before those below.
            std::vector<size_t> order(n);
            for (size_t k = 0; k < n; ++k)
                order[k] = k;
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return band.elements[a].y < band.elements[b].y; });
            // The band keeps the room it had under its lowest element.
            double bottom = -std::numeric_limits<double>::infinity(), newBottom = bottom;
            for (size_t i = 0; i < n; ++i) {
                const ReportElement& e = band.elements[order[i]];
                double best = -std::numeric_limits<double>::infinity();
                // An element follows the elements right above it: one with another element wholly
                // between the two passes its change on through that one, so the room given back by
                // several shrinking elements stacked above adds up.
                const auto above = [&](const ReportElement& a, const ReportElement& b) {
                    return a.y + a.height <= b.y + 1e-9;
                };
                for (size_t j = 0; j < i; ++j) {
                    const ReportElement& a = band.elements[order[j]];
                    if (!above(a, e)) continue;
                    bool between = false;
                    for (size_t m = 0; m < i && !between; ++m) {
                        const ReportElement& c = band.elements[order[m]];
                        // Only elements already ordered before e count as lying between.
                        between = m != j && above(a, c) && above(c, e);
                    }
                    if (!between) best = std::max(best, shift[order[j]] + grow[order[j]]);
                }
                // An element with nothing wholly above it stays where it is. Otherwise it takes
                // the largest change passed down by its nearest elements above.
                shift[order[i]] = std::isinf(best) ? 0.0 : best;
                bottom = std::max(bottom, e.y + e.height);
                newBottom = std::max(newBottom, e.y + e.height + shift[order[i]] + grow[order[i]]);
            }
            // Clamped at 0, so shrinking elements cannot give the band a negative height.
            height = std::max(0.0, band.height + newBottom - bottom);
        }
        for (size_t k = 0; k < n; ++k)
            for (ReportDrawItem& i : made[k]) {
                i.rect.translate(0, shift[k]);
                items->push_back(std::move(i));
            }
        return height;
    }

    // Parses the conditions and templates once, and marks the bands whose height depends on
    // their rows.
    void compile() {
        // The keys are addresses inside def_, which is held by reference, so the definition must
        // not change while this Layout exists.
        for (const ReportBand& b : def_.bands) {
            const auto condition = [&](const QString& text, const void* owner, const QString& who) {
                // Blank conditions store nothing. A parse error gives one warning, and the owner
                // then always prints.
                if (text.trimmed().isEmpty()) return;
                ReportCondition c;
                QString error;
                if (ReportCondition::parse(text, &c, &error))
                    conditions_.insert(owner, c);
                else
                    warn(QStringLiteral("condición no válida en %1: %2").arg(who, error));
            };
            condition(b.visibleIf, &b, QStringLiteral("una banda"));
            bool flexible = false;
            for (const ReportElement& e : b.elements) {
                condition(e.visibleIf, &e, e.name);
                flexible = flexible || e.canGrow || e.canShrink;
                // Templates are compiled only for Expression elements; other kinds print their
                // text as it is.
                if (e.kind == ReportElementKind::Expression) templates_.insert(&e, compileTemplate(e.text));
            }
            flexible_.insert(&b, flexible);
        }
    }

    const ReportSource* sourceFor(const QString& name, const ReportSource* bandSource) {
        if (name.isEmpty()) return bandSource;
        const ReportSource* s = sources_.find(name);
        // The master as handed over is replaced by the grouped view, so row numbers mean the same
        // thing everywhere.
        if (s == masterBase_) return master_;
        if (!s) warn(QStringLiteral("no se recibió la fuente ") + name);
        return s;
    }

    QString fieldText(const ReportElement& e, const ReportSource* bandSource, int row) {
        const ReportSource* s = sourceFor(e.source, bandSource);
        // row is negative only for the summary of a report without rows.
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

    struct Aggregate {
        int rows = 0;   // rows in scope
        int values = 0; // of them, with a value in the column (averages, minimums and maximums)
        Money sum, min, max;
    };

    // Totals over the scope; a sub-detail source is gathered over the rows linked to the
    // masters in scope.
    Aggregate aggregate(const QString& sourceName, const QString& column, Range scope) {
        // A named source that is the master is swapped for the grouped view, so scope rows index
        // the right rows.
        const ReportSource* s = sourceName.isEmpty() ? master_ : sources_.find(sourceName);
        if (s && s == masterBase_) s = master_;
        Aggregate a;
        // With no master and no source named, the aggregate is empty and no warning is given here;
        // the constructor already warned if the report named a source.
        if (!s && sourceName.isEmpty()) return a;
        if (!s) {
            warn(QStringLiteral("no se recibió la fuente ") + sourceName);
            return a;
        }
        // An empty column, as for {count}, gives c = -1, so only rows are counted.
        const int c = column.isEmpty() ? -1 : s->columnIndex(column);
        if (!column.isEmpty() && c < 0) warn(QStringLiteral("no existe la columna ") + column);
        const auto add = [&](int r) {
            ++a.rows;
            if (c < 0) return;
            const QVariant v = s->value(r, c);
            const Money m = Money::fromVariant(v);
            a.sum += m;
            // Null values still go through the sum but are left out of values, min and max, so an
            // average divides by the number of rows that have a value.
            if (v.isNull()) return;
            if (a.values == 0 || m < a.min) a.min = m;
            if (a.values == 0 || m > a.max) a.max = m;
            ++a.values;
        };
        if (s == master_) {
            for (int r = scope.begin; r < scope.end; ++r)
                add(r);
        } else if (s == sub_) {
            // A sub-detail source gathers the rows linked to each master row in scope; any other
            // source counts all its rows, whatever the scope.
            for (int r = scope.begin; r < scope.end; ++r)
                for (int subRow : subRows_.value(keyOf(*master_, r, masterKeys_)))
                    add(subRow);
        } else {
            for (int r = 0; r < s->rowCount(); ++r)
                add(r);
        }
        return a;
    }

    static QString money(Money m, const QString& mask) {
        // Without a mask, money prints with two decimals.
        return mask.isEmpty() ? m.toString(2) : formatReportMoney(m, mask);
    }

    QString expressionText(const ReportElement& e, Range scope, const ReportSource* source, int row) {
        const auto it = templates_.constFind(&e);
        if (it == templates_.constEnd()) return e.text;
        QString out;
        for (const TemplatePart& p : *it) {
            switch (p.kind) {
            case TemplatePart::Literal:
                out += p.text;
                break;
            case TemplatePart::Date:
                out += Formato::fecha(options_.now.date());
                break;
            case TemplatePart::Time:
                out += Formato::hora(options_.now.time());
                break;
            case TemplatePart::Count:
                out += QString::number(aggregate(p.source, {}, scope).rows);
                break;
            case TemplatePart::Sum:
                out += money(aggregate(p.source, p.column, scope).sum, e.mask);
                break;
            case TemplatePart::Avg: {
                // Over the rows with a value, as SQL's AVG; four decimals, halves away from zero.
                const Aggregate a = aggregate(p.source, p.column, scope);
                // The divisor is the count in Money units, so 3 values divide by 3.0000 and a sum
                // of 10 gives 3.3333. An empty divideMoney result prints nothing.
                if (a.values > 0)
                    if (const auto avg = divideMoney(a.sum, Money::fromUnits(std::int64_t(a.values) * Money::Scale)))
                        out += money(*avg, e.mask);
                break;
            }
            case TemplatePart::Min:
            case TemplatePart::Max: {
                const Aggregate a = aggregate(p.source, p.column, scope);
                // The minimum and maximum print nothing when no row in scope has a value.
                if (a.values > 0) out += money(p.kind == TemplatePart::Min ? a.min : a.max, e.mask);
                break;
            }
            case TemplatePart::Formula: {
                if (!p.valid) {
                    // The warning repeats for each row, but warn keeps only one copy of each text.
                    warn(QStringLiteral("fórmula no válida: ") + p.text);
                    break;
                }
                QStringList missing;
                const std::optional<Money> v = p.formula.value(rowLookup(source, row), &missing);
                for (const QString& c : missing)
                    warn(QStringLiteral("no existe la columna ") + c);
                // A formula that yields no value prints nothing for this token.
                if (v) out += money(*v, e.mask);
                break;
            }
            }
        }
        return out;
    }

    void resolvePageTokens() {
        // Without a sink every page is still in doc_, so the total is known here.
        const QString pages = QString::number(doc_.pages.size());
        for (size_t p = 0; p < doc_.pages.size(); ++p)
            resolvePageTokens(doc_.pages[p], int(p), pages);
    }

    static void resolvePageTokens(ReportPage& page, int index, const QString& pages) {
        for (ReportDrawItem& item : page.items)
            if (item.pageTokens) {
                // Only items marked at build time are scanned, and each is resolved once. {pages}
                // and {page} do not clash, because "{page}" needs the closing brace right after
                // "page".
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
    // The number of pages given to the sink so far, which is also the zero-based index of the next
    // page.
    int handed_ = 0;
    bool stopped_ = false;
    ReportDocument doc_;
    const ReportSource* masterBase_ = nullptr; // as handed over
    std::unique_ptr<GroupedView> grouped_;
    const ReportSource* master_ = nullptr; // in group order
    const ReportSource* sub_ = nullptr;
    int rows_ = 0;
    // The master row placed most recently; page headers, footers and sub-detail lookups read it.
    int currentRow_ = 0;
    std::vector<int> groupColumns_;
    std::vector<int> masterKeys_;
    // Sub-detail rows grouped by keyOf over the detail keys, each list in source order.
    QHash<QString, std::vector<int>> subRows_;
    QHash<const void*, ReportCondition> conditions_;                 // by band or element
    QHash<const ReportElement*, std::vector<TemplatePart>> templates_; // Expression elements
    QHash<const ReportBand*, bool> flexible_; // has growing or shrinking elements
    TextMeasure ownMeasure_;
    TextMeasure* measure_;
    const ReportBand* footer_ = nullptr;
    // bottom_ is fixed for the whole layout; y_ is the next free position on the current page, in
    // millimetres from the top of the paper.
    double bottom_ = 0;
    double y_ = 0;
    double pageBodyTop_ = 0;
};

} // namespace

// A single pass without a sink: every page stays in the document, and page tokens are resolved at
// the end.
ReportDocument layoutReport(const ReportDefinition& report, const ReportSources& sources,
                            const ReportLayoutOptions& options) {
    return Layout(report, sources, options).run();
}

// Lists the column names the report refers to, in order of first appearance, dropping duplicates
// that differ only in case so that the first spelling wins. Conditions and formulas that do not
// parse add nothing. Aggregates add only the column part of SRC.COLUMN, and count adds none.
QStringList columnasDeReporte(const ReportDefinition& report) {
    QStringList columns;
    const auto add = [&](const QString& c) {
        if (!c.isEmpty() && !columns.contains(c, Qt::CaseInsensitive)) columns << c;
    };
    const auto addCondition = [&](const QString& text) {
        ReportCondition c;
        if (ReportCondition::parse(text, &c, nullptr))
            for (const QString& col : c.columns())
                add(col);
    };
    for (const ReportBand& b : report.bands) {
        addCondition(b.visibleIf);
        for (const ReportElement& e : b.elements) {
            addCondition(e.visibleIf);
            if (e.kind == ReportElementKind::Field) add(e.column);
            if (e.kind != ReportElementKind::Expression) continue;
            for (const TemplatePart& p : compileTemplate(e.text)) {
                if (p.kind == TemplatePart::Formula)
                    for (const QString& col : p.formula.columns())
                        add(col);
                else if (!p.column.isEmpty())
                    add(p.column); // SRC.COLUMN or COLUMN
            }
        }
    }
    // Group columns and both sets of sub-detail keys come after the band columns.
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
    // A counting pass is needed only when the text of some Expression contains {pages}; {page}
    // alone is resolved page by page.
    bool counts = false;
    for (const ReportBand& b : report.bands)
        for (const ReportElement& e : b.elements)
            counts = counts || (e.kind == ReportElementKind::Expression && e.text.contains(QLatin1String("{pages}")));
    int total = -1;
    TextMeasure measure; // both passes wrap the same texts
    if (counts) {
        // The counting sink accepts every page, so the first pass runs to the end and its
        // handed-over count is the total.
        const ReportPageSink count = [](const ReportPage&, int) { return true; };
        Layout first(report, sources, options, &count, -1, &measure);
        first.run();
        total = first.pagesHandedOver();
    }
    Layout layout(report, sources, options, &sink, total, &measure);
    ReportDocument doc;
    // A sink that stops makes run throw Stop. doc then stays default-constructed, while *pages
    // still receives the number of pages handed over.
    try {
        doc = layout.run();
    } catch (const Layout::Stop&) {
    }
    *pages = layout.pagesHandedOver();
    return doc;
}

} // namespace krv3
