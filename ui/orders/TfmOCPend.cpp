/*
 * Lists purchase orders awaiting receipt in three stacked grids. The top grid holds processed
 * orders whose status is 'No Recibido' or 'Parc.Recibido'. The middle grid holds the lines of the
 * current order, and the bottom grid holds every line, of any order, with something still pending.
 * Only the middle grid follows the selection: each change of the top grid's current row rebuilds
 * its query from that row's Cia, Oficina and NumOC. The bottom grid is loaded once at
 * construction, and its model is what the special reports menu hands to the report window.
 * Searching by number moves the top grid and refreshes the lines.
 */
#include "ui/orders/TfmOCPend.h"

#include "core/data/AppContext.h"
#include "core/data/ReporteModulo.h"
#include "core/orders/ListaOrdenes.h"
#include "core/session/Accesos.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/HabilitacionOC.h"
#include "ui/common/dialogs/TfmVLMValor2.h"
#include "ui/reports/AbreReportes.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TfmOCPend::TfmOCPend(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TfmOCPend"));
    setWindowTitle(QStringLiteral("Ord.Compra Pendientes de Recibir"));
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* consultas = menu->addMenu(QStringLiteral("C&onsultas"));
    consultas->addAction(L("Búsqueda de Ord.Compra por Número"), this, &TfmOCPend::searchByNumber)
        ->setShortcut(QKeySequence(Qt::Key_F5));
    QMenu* reportes = menu->addMenu(QStringLiteral("&Reportes"));
    // The reports run over whatever rows the pending grid holds at that moment, and only after the
    // user's print right for orders is checked.
    reportes->addAction(QStringLiteral("&Reportes Especiales"), this, [this] {
        if (VerificaAcceso(ctx_.usuario, AccesoOC::Imprimir, ctx_.ui))
            abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::OrdenesCompraPendientes,
                                *todas_->model());
    });
    layout->setMenuBar(menu);

    auto* split = new QSplitter(Qt::Vertical, this);
    ordenes_ = new ListGrid(ctx_, Navigator::Movement, split);
    ordenes_->setObjectName(QStringLiteral("gridOrdenes"));
    ordenes_->setDefinicion(PendientesOC::encabezados());
    ordenes_->setCamposClave(PendientesOC::encabezados().claves);
    lineas_ = new ListGrid(ctx_, Navigator::Movement, split);
    lineas_->setObjectName(QStringLiteral("gridLineas"));
    lineas_->setDefinicion(PendientesOC::lineas());
    todas_ = new ListGrid(ctx_, Navigator::Movement, split);
    todas_->setObjectName(QStringLiteral("gridPendientes"));
    todas_->setDefinicion(PendientesOC::todas());
    layout->addWidget(split, 1);
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setAutoDefault(false);
    layout->addWidget(cerrar, 0, Qt::AlignRight);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);

    // Each grid's query is prepared from its definition first, then narrowed by a condition, and
    // only then reloaded. So the first load already shows only processed, not fully received
    // orders, and only lines with Pending above zero.
    PendientesOC::encabezados().prepara(ordenes_->query());
    ordenes_->query().add(L("Procesada=1 AND (Estatus='No Recibido' OR Estatus='Parc.Recibido')"));
    ordenes_->reload();
    PendientesOC::todas().prepara(todas_->query());
    todas_->query().add(L("Pendiente > 0"));
    todas_->reload();
    // The explicit call below fills the lines for the row that is current after the first load,
    // without waiting for a row change.
    connect(ordenes_, &ListGrid::currentRowChanged, this, [this] { buildLineas(); });
    buildLineas();
    resize(1000, 700);
}

void TfmOCPend::buildLineas() {
    // With no orders, the lines query is built from empty Cia and Oficina and a null NumOC rather
    // than from values of a row that does not exist.
    const bool hay = ordenes_->rowCount() > 0;
    PendientesOC::construyeLineas(lineas_->query(), hay ? ordenes_->value(L("Cia")) : QVariant(QString()),
                                  hay ? ordenes_->value(L("Oficina")) : QVariant(QString()),
                                  hay ? ordenes_->value(L("NumOC")) : QVariant());
    lineas_->reload();
}

void TfmOCPend::searchByNumber() {
    TfmVLMValor2 dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Busca Ord.Compra"));
    dialog.setEtiqueta(QStringLiteral("Ord.Compra"));
    // Cancelling the number dialog ends the search with no message.
    if (dialog.exec() != QDialog::Accepted) return;
    buscaOrden(dialog.texto());
}

// A text that is not an integer after trimming, such as "12a" or an empty one, fails the same way
// as a number not in the grid: a beep, a "No Existe" message, and false. On success the lines are
// rebuilt explicitly for the located order.
bool TfmOCPend::buscaOrden(const QString& numeroTecleado) {
    bool ok = false;
    const int n = numeroTecleado.trimmed().toInt(&ok);
    if (!ok || !ordenes_->locate(L("NumOC"), n)) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("La Ord.Compra ") + numeroTecleado.trimmed() + QStringLiteral(" No Existe..."));
        return false;
    }
    buildLineas();
    return true;
}

} // namespace krv3
