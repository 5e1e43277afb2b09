/*
 * Shows a rendered report page by page in a modal dialog, with a toolbar of page buttons, a page
 * label and a zoom combo above a scroll area that holds a ReportPageView drawing doc_. Page moves
 * go through irA and zoom changes through setZoom or setAjuste, and each one ends in actualiza,
 * which makes the label, the combo and the button states match the view. While a fit mode is
 * chosen, aplicaAjuste works the zoom out again whenever the dialog or the scroll area is resized.
 * Printing and PDF use the rendered document, while the other export formats go back to the
 * definition and its sources.
 */
#include "ui/reports/TfmVistaPreliminar.h"

#include "core/data/AppContext.h"
#include "core/reports/ReportDetailExport.h"
#include "core/reports/ReportRenderer.h"
#include "ui/reports/ReportPageView.h"
#include "ui/reports/ReportPrinting.h"
#include "ui/reports/ReportShell.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace krv3 {

namespace {
// Zoom steps in ascending order, which acerca and aleja walk through. The combo lists them after
// the two fit entries, so combo index i maps to kZooms[i - 2]; for example, index 2 is 25%.
const double kZooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// The fit entries take combo indexes 0 and 1, and actualiza relies on that order.
const QString kAncho = QStringLiteral("Ancho de Página");
const QString kCompleta = QStringLiteral("Página Completa");
} // namespace

// shell_ starts as the desktop shell until setShell replaces it. The window title falls back on
// the job title when the document has none.
TfmVistaPreliminar::TfmVistaPreliminar(AppContext& ctx, ReportDocument document, ReportDefinition definition,
                                       ReportSources sources, const QString& jobTitle, QWidget* parent)
    : QDialog(parent), ctx_(ctx), doc_(std::move(document)), def_(std::move(definition)),
      sources_(std::move(sources)), jobTitle_(jobTitle), shell_(&ReportShell::escritorio()) {
    setObjectName(QStringLiteral("TfmVistaPreliminar"));
    setWindowTitle(QStringLiteral("Vista Preliminar. ") + (doc_.title.isEmpty() ? jobTitle_ : doc_.title));
    setAccessibleName(windowTitle());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    connect(boton(QStringLiteral("sbPrimera"), QStringLiteral("|<"), QStringLiteral("Primera Página")),
            &QToolButton::clicked, this, &TfmVistaPreliminar::primera);
    bar->addWidget(findChild<QToolButton*>(QStringLiteral("sbPrimera")));
    // actualiza later looks up each toolbar button by its object name, so these names must not
    // change.
    const auto add = [&](const char* name, const QString& text, const QString& hint, auto slot) {
        QToolButton* b = boton(QString::fromLatin1(name), text, hint);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
    };
    add("sbAnterior", QStringLiteral("<"), QStringLiteral("Página Anterior"), &TfmVistaPreliminar::anterior);
    lbPagina_ = new QLabel(this);
    lbPagina_->setObjectName(QStringLiteral("lbPagina"));
    lbPagina_->setAccessibleName(QStringLiteral("Página"));
    bar->addWidget(lbPagina_);
    add("sbSiguiente", QStringLiteral(">"), QStringLiteral("Página Siguiente"),
        &TfmVistaPreliminar::siguiente);
    add("sbUltima", QStringLiteral(">|"), QStringLiteral("Ultima Página"), &TfmVistaPreliminar::ultima);
    cbZoom_ = new QComboBox(this);
    cbZoom_->setObjectName(QStringLiteral("cbZoom"));
    cbZoom_->setAccessibleName(QStringLiteral("Zoom"));
    // Each zoom step becomes a percentage text, for example 0.25 becomes "25%". actualiza selects
    // entries by this same text.
    cbZoom_->addItems({kAncho, kCompleta});
    for (double z : kZooms)
        cbZoom_->addItem(QStringLiteral("%1%").arg(int(z * 100)));
    bar->addWidget(cbZoom_);
    add("sbImprime", QStringLiteral("Imprime"), QStringLiteral("Imprime Reporte"), [this] { imprime(); });
    add("sbExporta", QStringLiteral("Exporta"), QStringLiteral("Exporta a PDF, CSV, HTML o Excel"),
        &TfmVistaPreliminar::exportaConDialogo);
    bar->addStretch(1);
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("saPagina"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new ReportPageView(doc_, scroll_);
    scroll_->setWidget(view_);
    // The viewport filter catches Ctrl+wheel zooming before the scroll area scrolls.
    scroll_->viewport()->installEventFilter(this);
    // The fit follows the scroll area's own size, which is known only once the window is laid
    // out on screen.
    scroll_->installEventFilter(this);
    layout->addWidget(scroll_, 1);

    // Index 0 or 1 picks a fit mode, and any other index is a fixed zoom step, which also leaves
    // fitting.
    connect(cbZoom_, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setAjuste(Ajuste::AnchoPagina);
        else if (index == 1)
            setAjuste(Ajuste::PaginaCompleta);
        else
            setZoom(kZooms[index - 2]);
    });
    resize(900, 700);
    // Lays the children out now so the first aplicaAjuste has a frame to measure. The fit starts
    // as AnchoPagina, the member's initial value.
    layout->activate();
    aplicaAjuste();
    actualiza();
}

QToolButton* TfmVistaPreliminar::boton(const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
}

int TfmVistaPreliminar::page() const {
    return view_->page();
}

// Does nothing for a document with no pages. Otherwise it clamps, so with 5 pages irA(7) shows
// page index 4, then scrolls back to the top.
void TfmVistaPreliminar::irA(int p) {
    if (pageCount() == 0) return;
    view_->setPage(std::clamp(p, 0, pageCount() - 1));
    scroll_->verticalScrollBar()->setValue(0);
    actualiza();
}

double TfmVistaPreliminar::zoom() const {
    return view_->zoom();
}

// Any explicit zoom leaves fitting, and the value is clamped, so 5.0 becomes 4.0 and 0.05 becomes
// 0.1.
void TfmVistaPreliminar::setZoom(double zoom) {
    ajuste_ = Ajuste::Libre;
    view_->setZoom(std::clamp(zoom, 0.1, 4.0));
    actualiza();
}

void TfmVistaPreliminar::setAjuste(Ajuste ajuste) {
    ajuste_ = ajuste;
    aplicaAjuste();
    actualiza();
}

// Keeps the current zoom when there is no fit mode, no paper size or no room. Example: with
// 800×600 of room and 1000×1400 paper, AnchoPagina first gets 0.8; the 1120-pixel height
// overflows, so with a 16-pixel bar the zoom becomes (800−16)/1000 = 0.784. PaginaCompleta gets
// min(0.8, 600/1400) ≈ 0.43.
void TfmVistaPreliminar::aplicaAjuste() {
    if (ajuste_ == Ajuste::Libre) return;
    const QSizeF paper = view_->paperPixels();
    if (paper.isEmpty()) return;
    // The room inside the scroll area's frame, whatever scroll bars it shows now: measuring
    // the viewport would read a size from before the window was laid out (a thumbnail) and
    // would change with the scroll bars the zoom itself brings.
    const QSizeF room = QSizeF(scroll_->contentsRect().size() - QSize(4, 4));
    if (room.width() <= 0 || room.height() <= 0) return;
    double z = room.width() / paper.width();
    if (ajuste_ == Ajuste::PaginaCompleta)
        z = std::min(z, room.height() / paper.height());
    else if (paper.height() * z > room.height()) // the page scrolls: leave room for the bar
        z = (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / paper.width();
    view_->setZoom(std::clamp(z, 0.1, 4.0));
}

// Goes to the first step above the current zoom by more than 1e-6, so from 0.8 it goes to 1.0, and
// from exactly 1.0 it goes to 1.25. At 4.0 or more it stays at 4.0. Because it goes through
// setZoom, it leaves fitting.
void TfmVistaPreliminar::acerca() {
    for (double z : kZooms)
        if (z > zoom() + 1e-6) return setZoom(z);
    setZoom(kZooms[std::size(kZooms) - 1]);
}

// Works like acerca in reverse: from 0.8 it goes to 0.75, and below 0.25 it stays at 0.25.
void TfmVistaPreliminar::aleja() {
    for (auto it = std::rbegin(kZooms); it != std::rend(kZooms); ++it)
        if (*it < zoom() - 1e-6) return setZoom(*it);
    setZoom(kZooms[0]);
}

// With no pages the label reads "Página 0 de 0". The blocker keeps the combo updates here from
// sending any of its signals.
void TfmVistaPreliminar::actualiza() {
    lbPagina_->setText(QStringLiteral("Página %1 de %2").arg(pageCount() ? page() + 1 : 0).arg(pageCount()));
    const QSignalBlocker block(cbZoom_);
    if (ajuste_ == Ajuste::AnchoPagina)
        cbZoom_->setCurrentIndex(0);
    else if (ajuste_ == Ajuste::PaginaCompleta)
        cbZoom_->setCurrentIndex(1);
    else {
        // A zoom that is not one of the steps, for example 0.784 rounding to "78%", is not found,
        // and the combo then shows no entry.
        const QString text = QStringLiteral("%1%").arg(int(std::lround(zoom() * 100)));
        const int i = cbZoom_->findText(text);
        if (i >= 0)
            cbZoom_->setCurrentIndex(i);
        else {
            cbZoom_->setEditable(false);
            cbZoom_->setCurrentIndex(-1);
        }
    }
    // At the ends of the document, the buttons that would go past them are disabled.
    findChild<QToolButton*>(QStringLiteral("sbPrimera"))->setEnabled(page() > 0);
    findChild<QToolButton*>(QStringLiteral("sbAnterior"))->setEnabled(page() > 0);
    findChild<QToolButton*>(QStringLiteral("sbSiguiente"))->setEnabled(page() + 1 < pageCount());
    findChild<QToolButton*>(QStringLiteral("sbUltima"))->setEnabled(page() + 1 < pageCount());
}

// Fitting to the window follows every resize; aplicaAjuste returns at once when the zoom is free.
void TfmVistaPreliminar::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    aplicaAjuste();
}

bool TfmVistaPreliminar::eventFilter(QObject* watched, QEvent* event) {
    // The scroll area's own resize also fits again, because its size is settled only once the
    // window is laid out.
    if (watched == scroll_ && event->type() == QEvent::Resize) aplicaAjuste();
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Ctrl+wheel zooms one step and is consumed, even with no vertical delta, so the page does
        // not scroll. Without Ctrl the wheel scrolls as usual.
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0)
                acerca();
            else if (wheel->angleDelta().y() < 0)
                aleja();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// PageDown and PageUp always change page. Home, End, +, = (the + key without Shift), - and 0 act
// only with Ctrl. Every other key goes to QDialog.
void TfmVistaPreliminar::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
        return siguiente();
    case Qt::Key_PageUp:
        return anterior();
    case Qt::Key_Home:
        if (ctrl) return primera();
        break;
    case Qt::Key_End:
        if (ctrl) return ultima();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (ctrl) return acerca();
        break;
    case Qt::Key_Minus:
        if (ctrl) return aleja();
        break;
    case Qt::Key_0:
        if (ctrl) return setZoom(1.0);
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Without a printer given, it uses its own high-resolution printer and asks through the shell;
// declining returns false with no message. Either printer is prepared with the job title before
// use. A print failure is shown, and the method returns false.
bool TfmVistaPreliminar::imprime(QPrinter* given) {
    QPrinter own(QPrinter::HighResolution);
    QPrinter& printer = given ? *given : own;
    preparaImpresora(printer, doc_, jobTitle_);
    if (!given && !shell_->configuraImpresora(this, printer)) return false;
    QString error;
    if (!imprimeReporte(printer, doc_, &error)) {
        ctx_.ui.error(error);
        return false;
    }
    return true;
}

bool TfmVistaPreliminar::exporta(const QString& path) {
    // The extension is compared in lower case, so "Informe.PDF" takes the PDF path.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf")) {
        const ReportPdfResult r = exportReportPdf(doc_, path, jobTitle_);
        if (!r.ok) ctx_.ui.error(r.error);
        return r.ok;
    }
    // Other formats export the detail rows from the definition and sources. A cancellation returns
    // false without an error message.
    const ExportResult r = exportReportDetail(def_, sources_, formatForFileName(path), path, ctx_.ui);
    if (!r.ok && !r.cancelled) ctx_.ui.error(r.error);
    return r.ok;
}

// The choices list PDF first, then the grid export formats. An empty path means the dialog was
// cancelled.
void TfmVistaPreliminar::exportaConDialogo() {
    QString filter;
    const QString filters = QStringLiteral("PDF (*.pdf);;") + exportFileFilters().join(QStringLiteral(";;"));
    QString path = shell_->eligeArchivoGuardar(this, QStringLiteral("Exporta Reporte"), ctx_.dataFolder(),
                                               filters, &filter);
    if (path.isEmpty()) return;
    // A name typed without an extension gets one from the chosen filter: ".pdf" for the PDF entry,
    // otherwise the one for the chosen grid format.
    if (QFileInfo(path).suffix().isEmpty())
        path = filter.startsWith(QLatin1String("PDF"))
                   ? path + QStringLiteral(".pdf")
                   : fileNameWithSuffix(path, formatForFileName(path, filter));
    // The confirmation appears only after a successful export; exporta has already shown any
    // error.
    if (exporta(path)) ctx_.ui.message(QStringLiteral("El Reporte ha sido Generado en ") + path);
}

} // namespace krv3
