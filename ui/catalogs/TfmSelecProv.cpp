/*
 * Builds the modal picker of suppliers: a ProveedorBusqueda filter over a grid with the
 * ListaSelecProveedor columns and Selecciona and Cancelar buttons. buildList merges three things:
 * the search widget's filter, a forced active-only flag and the office kept in oficina_. It
 * applies the result to the grid's query and reloads the grid. buildList runs on every search
 * change, on setOficina and once in the constructor. accept keeps the dialog open on an empty
 * list, and seleccion then reads the chosen row.
 */
#include "ui/catalogs/TfmSelecProv.h"

#include "core/catalogs/ProveedorLista.h"
#include "core/data/AppContext.h"
#include "ui/catalogs/ProveedorBusqueda.h"
#include "ui/catalogs/ProveedorGrid.h"
#include "ui/common/ListGrid.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

TfmSelecProv::TfmSelecProv(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TfmSelecProv"));
    setWindowTitle(QStringLiteral("Selecciona Proveedor (Activos)"));
    auto* layout = new QVBoxLayout(this);
    busqueda_ = new ProveedorBusqueda(false, this);
    layout->addWidget(busqueda_);
    grid_ = new ListGrid(ctx_, Navigator::Movement, this);
    grid_->setDefinicion(ListaSelecProveedor());
    layout->addWidget(grid_, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("Selecciona"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbSelecciona"));
    ok->setAccessibleName(QStringLiteral("Selecciona"));
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancelar"));
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    // Enter in the search box moves focus to the list through enterPressed rather than choosing a
    // supplier.
    ok->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TfmSelecProv::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(busqueda_, &ProveedorBusqueda::changed, this, &TfmSelecProv::buildList);
    connect(busqueda_, &ProveedorBusqueda::enterPressed, this, [this] { grid_->view()->setFocus(); });
    connect(grid_, &ListGrid::activated, this, [this] { accept(); });
    resize(900, 560);
    buildList();
}

void TfmSelecProv::setOficina(const QString& oficina) {
    // Text that is only blanks is stored empty, and the title goes back to the unrestricted one.
    oficina_ = oficina.trimmed();
    setWindowTitle(oficina_.isEmpty() ? QStringLiteral("Selecciona Proveedor (Activos)")
                                      : QStringLiteral("Selecciona Proveedor. Oficina: ") + oficina_);
    // Rebuilt at once, so a picker that is already open shows the new office's list.
    buildList();
}

void TfmSelecProv::buildList() {
    FiltroProveedor f = busqueda_->filtro();
    // Both flags are set after filtro(), so the search widget can never bring in inactive
    // suppliers or another office.
    f.soloActivos = true;
    f.oficina = oficina_;
    // The supplier digit count from the loaded parameters is passed along with the filter.
    AplicaFiltroProveedor(grid_->query(), f, ctx_.parametros.ProveedorDigitos);
    grid_->reload();
}

void TfmSelecProv::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the company field each time the picker is shown.
    busqueda_->empresa()->setFocus();
}

void TfmSelecProv::accept() {
    // An empty list keeps the picker open, so seleccion after OK always has a row.
    if (grid_->rowCount() == 0) return;
    QDialog::accept();
}

QVariantMap TfmSelecProv::seleccion() const {
    QVariantMap row;
    // An empty list gives an empty map; otherwise the map has one entry per name in
    // ColumnasSelecProveedor.
    if (grid_->rowCount() == 0) return row;
    for (const QString& c : ColumnasSelecProveedor())
        row.insert(c, grid_->value(c));
    return row;
}

} // namespace krv3
