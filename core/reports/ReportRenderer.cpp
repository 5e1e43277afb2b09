/*
 * Turns laid-out report pages into painter calls for a screen, a printer or a PDF. paintPage is
 * the one drawing routine: it maps each item's millimetre rectangle to device pixels and draws
 * text, frame edges, lines, boxes and images loaded from files. paintReportDocument sets the paged
 * device's layout, then paints page after page on one painter. The two PDF exporters wrap a
 * QPdfWriter around a QSaveFile, so the destination changes only after a complete write. The
 * streamed exporter paints each page from inside the callback of layoutReportPages instead of from
 * a finished document.
 */
#include "core/reports/ReportRenderer.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace krv3 {

namespace {

// Letter is both an explicit case and the fallback, so a paper value outside the switch prints on
// Letter.
QPageSize pageSizeOf(const ReportPageSetup& page) {
    switch (page.paper) {
    case ReportPaper::A4:
        return QPageSize(QPageSize::A4);
    case ReportPaper::Legal:
        return QPageSize(QPageSize::Legal);
    case ReportPaper::Letter:
        break;
    }
    return QPageSize(QPageSize::Letter);
}

// Only the horizontal part is chosen here; paintPage adds the vertical centring itself.
Qt::Alignment alignmentOf(ReportAlign a) {
    switch (a) {
    case ReportAlign::Center:
        return Qt::AlignHCenter;
    case ReportAlign::Right:
        return Qt::AlignRight;
    case ReportAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Each distinct font is built once; a page repeats few of them many times.
const QFont& fontFor(const ReportFont& f, double zoom) {
    // A function-local static shared by all calls and never emptied. It ends up holding one entry
    // for each distinct family, scaled size and style met during the run.
    static QHash<QString, QFont> cache;
    // The key uses the size after it is multiplied by zoom, so the same font at two zoom levels
    // takes two entries. For example, family Arial, 10 pt, bold, at zoom 1.5 keys as
    // "Arial|15|b-".
    const QString key = f.family + QLatin1Char('|') + QString::number(f.size * zoom) + QLatin1Char('|') +
                        QLatin1Char(f.bold ? 'b' : '-') + QLatin1Char(f.italic ? 'i' : '-');
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFont font(f.family);
        font.setPointSizeF(f.size * zoom);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        it = cache.insert(key, font);
    }
    return it.value();
}

} // namespace

namespace {

// The work is wrapped in save and restore, so the caller's pen, brush and font come back
// unchanged.
void paintPage(QPainter& painter, const ReportPage& page, double zoom) {
    // For example, a 96 dpi screen at zoom 1 gives 96 / 25.4 ≈ 3.78 pixels per millimetre, and the
    // 600 dpi PDF writer gives about 23.6.
    const double dpx = painter.device()->logicalDpiX() * zoom / 25.4; // device pixels per mm
    const double dpy = painter.device()->logicalDpiY() * zoom / 25.4;
    const auto toDevice = [&](const QRectF& mm) {
        return QRectF(mm.x() * dpx, mm.y() * dpy, mm.width() * dpx, mm.height() * dpy);
    };
    const auto penFor = [&](double widthMm) {
        QPen pen(Qt::black);
        // Frame widths under one device pixel are raised to one, so hairlines still show. The
        // horizontal scale is used for vertical edges too.
        pen.setWidthF(std::max(widthMm * dpx, 1.0));
        return pen;
    };
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    // Setting a font costs even when it is the same one; consecutive items mostly share theirs.
    const ReportFont* current = nullptr;
    for (const ReportDrawItem& item : page.items) {
        const QRectF r = toDevice(item.rect);
        switch (item.kind) {
        case ReportDrawItem::Kind::Text:
            if (!item.text.isEmpty()) {
                // Compares font values, not addresses. current points into page.items, which is
                // not modified during the loop.
                if (!current || !(*current == item.font)) {
                    painter.setFont(fontFor(item.font, zoom));
                    current = &item.font;
                }
                // The text is vertically centred and kept to a single line; it is never wrapped
                // onto a second line.
                painter.drawText(r, int(alignmentOf(item.align) | Qt::AlignVCenter | Qt::TextSingleLine),
                                 item.text);
            }
            // Frames are drawn even when the text is empty, so a blank framed cell still shows its
            // edges.
            if (item.frame.any()) {
                painter.setPen(penFor(item.frame.width));
                if (item.frame.top) painter.drawLine(r.topLeft(), r.topRight());
                if (item.frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
                if (item.frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
                if (item.frame.right) painter.drawLine(r.topRight(), r.bottomRight());
                // Restores the plain black pen so the next text item draws with it.
                painter.setPen(Qt::black);
            }
            break;
        case ReportDrawItem::Kind::Line:
            painter.setPen(penFor(item.frame.width));
            // A line runs from the rect's top left to its bottom right, so a horizontal line has
            // zero height and a vertical one has zero width.
            painter.drawLine(r.topLeft(), r.bottomRight());
            painter.setPen(Qt::black);
            break;
        case ReportDrawItem::Kind::Box:
            painter.setPen(penFor(item.frame.width));
            painter.drawRect(r);
            painter.setPen(Qt::black);
            break;
        case ReportDrawItem::Kind::Image: {
            // For image items, text holds a file path. The file is read again on every page where
            // the item appears, and a path that fails to load draws nothing.
            const QImage image(item.text);
            if (!image.isNull()) {
                // Scaled to fit inside the rect with the aspect ratio kept, and anchored at its
                // top left. For example, a 200×100 image in a 50×50 mm rect covers 50×25 mm.
                const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), fitted), image);
            }
            break;
        }
        }
    }
    painter.restore();
}

// Zero margins put the painter's origin at the paper's top left corner, which is where the items'
// millimetre coordinates start.
void setPageLayout(QPagedPaintDevice& device, const ReportPageSetup& page) {
    device.setPageLayout(QPageLayout(pageSizeOf(page),
                                     page.orientation == ReportOrientation::Landscape ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
}

} // namespace

void paintReportPage(QPainter& painter, const ReportDocument& document, int pageIndex, double zoom) {
    // An index outside the document paints nothing and reports nothing.
    if (pageIndex < 0 || pageIndex >= document.pageCount()) return;
    paintPage(painter, document.pages[size_t(pageIndex)], zoom);
}

bool paintReportDocument(QPagedPaintDevice& device, const ReportDocument& document) {
    setPageLayout(device, document.page);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int p = 0; p < document.pageCount(); ++p) {
        // The device already has its first page open after begin, so newPage is called only before
        // the second and later pages.
        if (p > 0) device.newPage();
        paintReportPage(painter, document, p);
    }
    // The result of end() becomes the function's result, so a failure while finishing the output
    // returns false.
    return painter.end();
}

ReportPdfResult exportReportPdf(const ReportDocument& document, const QString& path, const QString& title) {
    // Error messages show the absolute path, so the user sees where the write was attempted even
    // when path was relative.
    const QString shown = QFileInfo(path).absoluteFilePath();
    // The PDF goes to a temporary file beside the destination and takes its name only when every
    // byte reached the disk; a full disk or a failed write leaves no file, and an existing one
    // as it was. The explicit flush reports a failure of the last buffered write, which commit()
    // alone would let pass.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, QStringLiteral("No se pudo crear %1: %2").arg(shown, file.errorString()), 0, {}};
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title.isEmpty() ? document.title : title);
        writer.setCreator(QStringLiteral("KRV3 Compras"));
        // At 600 dpi a millimetre spans about 23.6 device units, which is fine enough for thin
        // frame lines.
        writer.setResolution(600);
        painted = paintReportDocument(writer, document);
    }
    // The writer was destroyed at the end of the block above, so nothing more goes into the file
    // from here on.
    if (!painted) return {false, QStringLiteral("No se pudo escribir ") + shown, 0, {}};
    // An uncommitted QSaveFile discards its temporary when it goes out of scope. That is how each
    // early return leaves the destination untouched.
    if (!file.flush() || !file.commit())
        return {false, QStringLiteral("No se pudo escribir %1: %2").arg(shown, file.errorString()), 0, {}};
    return {true, {}, document.pageCount(), document.warnings};
}

ReportPdfResult exportReportPdfStreamed(const ReportDefinition& report, const ReportSources& sources,
                                        const ReportLayoutOptions& options, const QString& path,
                                        const QString& title) {
    const QString shown = QFileInfo(path).absoluteFilePath();
    ReportPdfResult result;
    QSaveFile file(path); // as exportReportPdf: the file appears only when complete
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("No se pudo crear %1: %2").arg(shown, file.errorString());
        return result;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title.isEmpty() ? report.title : title);
        writer.setCreator(QStringLiteral("KRV3 Compras"));
        writer.setResolution(600);
        // Set before begin, as paintReportDocument does, so the first page already has the
        // report's size and orientation.
        setPageLayout(writer, report.page);
        QPainter painter;
        if (painter.begin(&writer)) {
            bool ok = true;
            // The callback receives each page with its zero-based index. Once a newPage call
            // fails, ok stays false and no further pages are painted. result.pages is passed by
            // pointer to receive the number of pages written.
            const ReportDocument doc = layoutReportPages(
                report, sources, options,
                [&](const ReportPage& page, int index) {
                    // Unlike paintReportDocument, this checks the bool that newPage returns.
                    if (index > 0) ok = writer.newPage();
                    if (ok) paintPage(painter, page, 1.0);
                    return ok;
                },
                &result.pages);
            // The layout's warnings are kept even when the export then fails.
            result.warnings = doc.warnings;
            // Either a failed end() or a failed page break makes the export fail.
            painted = painter.end() && ok;
        }
    }
    if (!painted) {
        result.error = QStringLiteral("No se pudo escribir ") + shown;
        return result;
    }
    if (!file.flush() || !file.commit()) {
        result.error = QStringLiteral("No se pudo escribir %1: %2").arg(shown, file.errorString());
        return result;
    }
    // Reached only after commit has moved the complete temporary file into place.
    result.ok = true;
    return result;
}

} // namespace krv3
