/*
 * A generic picker wraps a ListGrid loaded from a list definition, sizes its visible columns from
 * a width table, and returns one named column (devuelve_) of the current row. The Acepta button,
 * activation in the grid and a double click all close it, but only Acepta consults the virtual
 * aceptaVacio when the list is empty. The subclasses set the caption, list, returned column and
 * widths. The cancellation-reason picker refuses an empty list with a message, and the work-type
 * picker adds a static check meant to run before it opens.
 */
#include "ui/session/TfmSeleccion.h"

#include "core/catalogs/Catalogos.h"
#include "core/data/AppContext.h"
#include "ui/common/ListGrid.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

TfmSeleccion::TfmSeleccion(AppContext& ctx, const QString& caption, const DefinicionLista& lista,
                           const QString& devuelve, const std::vector<int>& anchos, QWidget* parent)
    : QDialog(parent), ctx_(ctx), devuelve_(devuelve) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    grid_ = new ListGrid(ctx_, Navigator::Movement, this);
    grid_->setDefinicion(lista);
    grid_->reload();
    // The visible columns can be set only after reload has made the columns known.
    grid_->setVisibleColumns(lista.visibles); // now that the columns are known
    int width = 40;
    // Columns and names only: the rows are counted after the first paint, like any list.
    const QueryTableModel* model = grid_->modeloActual();
    const QStringList names = model->fieldNames();
    // Columns are matched to the visible names without regard to case, and anchos is indexed by
    // position in visibles. Visible names beyond anchos keep their default width. Example:
    // TfmSeleccCia's {54, 270} gives width = 40 + 54 + 270 = 364, so the dialog is 404 wide.
    for (int i = 0; i < model->columnCount(); ++i)
        for (qsizetype c = 0; c < lista.visibles.size() && c < qsizetype(anchos.size()); ++c)
            if (names.at(i).compare(lista.visibles.at(c), Qt::CaseInsensitive) == 0) {
                grid_->view()->setColumnWidth(i, anchos[size_t(c)]);
                width += anchos[size_t(c)];
            }
    grid_->view()->viewport()->installEventFilter(this);
    layout->addWidget(grid_, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("Acepta"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbAcepta"));
    ok->setAccessibleName(QStringLiteral("Acepta"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancelar"));
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    connect(ok, &QPushButton::clicked, this, &TfmSeleccion::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Grid activation calls QDialog::accept directly, which skips the empty-list check.
    connect(grid_, &ListGrid::activated, this, [this] { QDialog::accept(); });
    layout->addWidget(buttons);
    resize(std::max(width + 40, 320), 380);
}

void TfmSeleccion::posiciona(const QVariant& value) {
    grid_->locate(devuelve_, value);
}

// Returns null for an empty list so that callers never read a nonexistent row.
QVariant TfmSeleccion::valor() const {
    return grid_->rowCount() == 0 ? QVariant() : grid_->value(devuelve_);
}

void TfmSeleccion::accept() {
    // With an empty list, aceptaVacio decides: true closes the picker with nothing chosen, false
    // keeps it open.
    if (grid_->rowCount() == 0 && !aceptaVacio()) return;
    QDialog::accept();
}

bool TfmSeleccion::eventFilter(QObject* watched, QEvent* event) {
    // A double click anywhere on the list chooses, even on an empty one.
    if (watched == grid_->view()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        QDialog::accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TfmSeleccCia::TfmSeleccCia(AppContext& ctx, QWidget* parent)
    : TfmSeleccion(ctx, QStringLiteral("Selecciona Compañía"), SeleccionCatalogo::companias(),
                   QStringLiteral("Clave"), {6 * 9, 30 * 9}, parent) {
    setObjectName(QStringLiteral("TfmSeleccCia"));
}

TfmSeleccOficina::TfmSeleccOficina(AppContext& ctx, QWidget* parent)
    : TfmSeleccion(ctx, QStringLiteral("Selecciona Oficina"), SeleccionCatalogo::oficinas(),
                   QStringLiteral("Clave"), {6 * 9, 60 * 7}, parent) {
    setObjectName(QStringLiteral("TfmSeleccOficina"));
}

TfmSeleccTipoObra::TfmSeleccTipoObra(AppContext& ctx, QWidget* parent)
    : TfmSeleccion(ctx, QStringLiteral("Selecciona Tipo de Obra"), SeleccionCatalogo::tiposObra(),
                   QStringLiteral("Nombre"), {60 * 7}, parent) {
    setObjectName(QStringLiteral("TfmSeleccTipoObra"));
}

// A case-sensitive match on OPERADOR or SUPERVISOR together with a non-blank work type blocks the
// choice with a beep and a message. Every other user is allowed.
bool TfmSeleccTipoObra::permitido(AppContext& ctx) {
    const QString tipo = ctx.usuario.Tipo;
    const bool bound = (tipo == QLatin1String("OPERADOR") || tipo == QLatin1String("SUPERVISOR")) &&
                       !ctx.usuario.TipoObra.trimmed().isEmpty();
    if (bound) {
        ctx.ui.beep();
        ctx.ui.message(QStringLiteral("No Factible Seleccionar Tipo de Obra"));
    }
    return !bound;
}

TfmSelecMotivoC::TfmSelecMotivoC(AppContext& ctx, QWidget* parent)
    : TfmSeleccion(ctx, QStringLiteral("Motivo de Cancelación"), SeleccionCatalogo::motivosCancelacion(),
                   QStringLiteral("Motivo"), {180}, parent) {
    setObjectName(QStringLiteral("TfmSelecMotivoC"));
}

// Always refuses, after telling the user where cancellation reasons are entered.
bool TfmSelecMotivoC::aceptaVacio() {
    ctx_.ui.beep();
    ctx_.ui.message(QStringLiteral(
        "No Existen Motivos Capturados. En Configuración se alimentan Motivos de Cancelación..."));
    return false;
}

} // namespace krv3
