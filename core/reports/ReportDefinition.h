#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The report definition: what the designer edits and the layout engine reads. Everything is
// measured in millimetres from the top left corner of the band (elements) or of the paper
// (margins), so a definition prints the same on any printer resolution.
namespace krv3 {

enum class ReportElementKind { Label, Field, Expression, Line, Box, Image };
enum class ReportBandKind {
    Title,
    PageHeader,
    PageFooter,
    GroupHeader,
    GroupFooter,
    Detail,
    SubDetail,
    Summary
};
enum class ReportPaper { Letter, A4, Legal };
enum class ReportOrientation { Portrait, Landscape };
enum class ReportAlign { Left, Center, Right };

struct ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont&) const = default;
};

// Which sides of an element's rectangle get a thin line (labels and fields); Box draws all four.
struct ReportFrame {
    bool top = false, left = false, bottom = false, right = false;
    double width = 0.2; // mm
    bool operator==(const ReportFrame&) const = default;
    bool any() const { return top || left || bottom || right; }
};

// One thing printed in a band.
// - Label: `text` as it stands. `name` identifies it (placeholders, the designer).
// - Field: the value of `source`.`column` on the band's row (empty source = the band's own
//   source), formatted by `mask` ("#,##0.00", "0", "dd/MM/yyyy", "HH:mm"; empty = as read).
// - Expression: `text` is a template whose tokens are replaced when printed:
//   {page} {pages} {date} {time} {count} {count:SRC} {sum:COLUMN} {sum:SRC.COLUMN}, and as
//   {sum:} also {avg:COLUMN} {min:COLUMN} {max:COLUMN}; {=Cantidad*Costo} computes on the row
//   (ReportExpression.h; ReportExpressionHelp.h lists them all).
//   Sums and counts cover the rows of the enclosing group in group bands, of the whole
//   report in title/summary/page bands; a sub-detail SRC counts its rows under those
//   masters. Sums are exact decimal (Money) and `mask` formats them; {date} prints
//   dd/MM/yyyy and {time} HH:mm.
// - Line: from the top left to the bottom right corner of its rectangle (a horizontal line has
//   height 0). Box: the rectangle's outline. Image: `file` from the data folder, scaled to fit.
struct ReportElement {
    ReportElementKind kind = ReportElementKind::Label;
    QString name;
    double x = 0, y = 0, width = 30, height = 5; // mm, relative to the band
    QString text;
    QString source;
    QString column;
    QString mask;
    QString file;
    ReportFont font;
    ReportAlign align = ReportAlign::Left;
    ReportFrame frame;
    // Labels, fields and expressions: canGrow wraps the text within the width and grows the
    // element (and its band) to fit it; canShrink gives back the height an empty or shorter
    // text does not use.
    bool canGrow = false;
    bool canShrink = false;
    // A condition on the band's row that must hold for the element to print (empty: always),
    // e.g. "Retencion <> 0".
    QString visibleIf;
    bool operator==(const ReportElement&) const = default;
};

struct ReportBand {
    ReportBandKind kind = ReportBandKind::Detail;
    int group = 0;     // group headers and footers: index into ReportDefinition::groups
    double height = 6; // mm
    std::vector<ReportElement> elements;
    QString visibleIf; // as an element's: the band prints only where it holds
    bool operator==(const ReportBand&) const = default;
};

// A break on a column of the master source; groups nest in the order they are listed (the first
// is the outermost). The rows must arrive ordered by these columns, as the caller's query sorts.
struct ReportGroup {
    QString column;
    bool operator==(const ReportGroup&) const = default;
};

// The optional second level: rows of `source` whose `detailKeys` equal the master row's
// `masterKeys`, printed with the SubDetail band right after each master's Detail band.
struct ReportSubDetail {
    QString source;
    QStringList masterKeys;
    QStringList detailKeys;
    bool operator==(const ReportSubDetail&) const = default;
    bool active() const { return !source.isEmpty(); }
};

struct ReportPageSetup {
    ReportPaper paper = ReportPaper::Letter;
    ReportOrientation orientation = ReportOrientation::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10; // mm
    bool operator==(const ReportPageSetup&) const = default;
    double paperWidth() const;  // mm, after orientation
    double paperHeight() const; // mm, after orientation
};

struct ReportDefinition {
    QString title;  // the document's name (designer caption, PDF title when the caller gives none)
    QString source; // name of the master source the Detail band walks
    ReportPageSetup page;
    std::vector<ReportGroup> groups;
    ReportSubDetail subDetail;
    std::vector<ReportBand> bands; // in any order; layout picks them by kind
    bool operator==(const ReportDefinition&) const = default;

    const ReportBand* band(ReportBandKind kind, int group = 0) const;
    // Every element in every band, for placeholder filling and the designer's object list.
    template <typename F> void forEachElement(F&& f) {
        for (ReportBand& b : bands)
            for (ReportElement& e : b.elements)
                f(e);
    }
};

// The starting point for a new report in the designer: a title, a page header with the date, a
// detail line and a page footer with "Página x de y".
ReportDefinition nuevoReporte();

} // namespace krv3
