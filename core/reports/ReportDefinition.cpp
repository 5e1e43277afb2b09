/*
 * Converts a page setup's paper and orientation into millimetre sizes, looks up a band by kind,
 * and builds the definition a new report starts from. nuevoReporte takes its printable width from
 * the default page setup and lays every element out against it. With Letter portrait and 10 mm
 * margins that width is 215.9 − 20 = 195.9 mm. The label helper derives each label's height from
 * its font size.
 */
#include "core/reports/ReportDefinition.h"

namespace krv3 {

namespace {

// Portrait sizes in millimetres. Letter and any value the switch does not match both end at the
// Letter size after the switch.
void paperMm(ReportPaper paper, double* w, double* h) {
    switch (paper) {
    case ReportPaper::A4:
        *w = 210.0;
        *h = 297.0;
        return;
    case ReportPaper::Legal:
        *w = 215.9;
        *h = 355.6;
        return;
    case ReportPaper::Letter:
        break;
    }
    *w = 215.9;
    *h = 279.4;
}

ReportElement label(const QString& name, const QString& text, double x, double y, double w, double size,
                    bool bold = false, ReportAlign align = ReportAlign::Left) {
    ReportElement e;
    e.kind = ReportElementKind::Label;
    e.name = name;
    e.text = text;
    e.x = x;
    e.y = y;
    e.width = w;
    // Height follows the point size, so 12 pt gives 7.5 mm and 8 pt gives 5.5 mm.
    e.height = size * 0.5 + 1.5;
    e.font.size = size;
    e.font.bold = bold;
    e.align = align;
    return e;
}

} // namespace

double ReportPageSetup::paperWidth() const {
    double w, h;
    paperMm(paper, &w, &h);
    // Landscape swaps the sides, so Letter landscape is 279.4 mm wide.
    return orientation == ReportOrientation::Portrait ? w : h;
}

double ReportPageSetup::paperHeight() const {
    double w, h;
    paperMm(paper, &w, &h);
    return orientation == ReportOrientation::Portrait ? h : w;
}

const ReportBand* ReportDefinition::band(ReportBandKind kind, int group) const {
    for (const ReportBand& b : bands) {
        if (b.kind != kind) continue;
        // The group number is compared only for group headers and footers; other kinds ignore it.
        // The first match in list order wins.
        if ((kind == ReportBandKind::GroupHeader || kind == ReportBandKind::GroupFooter) && b.group != group)
            continue;
        return &b;
    }
    return nullptr;
}

ReportDefinition nuevoReporte() {
    ReportDefinition r;
    r.title = QStringLiteral("Nuevo Reporte");
    // 195.9 mm with the default page setup.
    const double width = r.page.paperWidth() - r.page.marginLeft - r.page.marginRight;

    ReportBand title{ReportBandKind::Title, 0, 16, {}};
    title.elements.push_back(label(QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA"), 0, 0, width, 12,
                                   true, ReportAlign::Center));
    title.elements.push_back(label(QStringLiteral("lbTitulo"), QStringLiteral("Nuevo Reporte"), 0, 8, width,
                                   10, true, ReportAlign::Center));
    r.bands.push_back(title);

    ReportBand header{ReportBandKind::PageHeader, 0, 8, {}};
    header.elements.push_back(label(QStringLiteral("USUARIO"), QStringLiteral("USUARIO"), 0, 0, 80, 8));
    // A 50 mm right-aligned box placed at width − 50 ends exactly at the right margin (x = 145.9
    // by default).
    ReportElement fecha = label(QStringLiteral("exFecha"), QStringLiteral("{date} {time}"), width - 50, 0, 50,
                                8, false, ReportAlign::Right);
    fecha.kind = ReportElementKind::Expression;
    header.elements.push_back(fecha);
    ReportElement line;
    line.kind = ReportElementKind::Line;
    line.name = QStringLiteral("lnEncabezado");
    // At 6.5 mm in the 8 mm header, the line sits just under the 5.5 mm-high 8 pt texts.
    line.y = 6.5;
    line.width = width;
    line.height = 0;
    header.elements.push_back(line);
    r.bands.push_back(header);

    ReportBand detail{ReportBandKind::Detail, 0, 5, {}};
    r.bands.push_back(detail);

    ReportBand footer{ReportBandKind::PageFooter, 0, 7, {}};
    ReportElement pages = label(QStringLiteral("exPagina"), QStringLiteral("Página {page} de {pages}"),
                                width - 50, 2, 50, 8, false, ReportAlign::Right);
    pages.kind = ReportElementKind::Expression;
    footer.elements.push_back(pages);
    r.bands.push_back(footer);
    return r;
}

} // namespace krv3
