/*
 * Builds the modal product picker: a ProductoBusqueda filter, a Servicios check box and a grid of
 * ListaProductos::selector() columns, with Selecciona and Cancelar buttons. A change in the filter
 * or the check box calls buildList, which rebuilds the grid's query and reloads it. The
 * constructor calls buildList once, so the picker opens already filled. A row activation and
 * Selecciona both go through accept, which keeps the dialog open while the list is empty. After
 * the dialog is accepted, the caller reads seleccion().
 */
#include "ui/catalogs/TfmSelecProd.h"

#include "core/catalogs/ProductoLista.h"
#include "core/data/AppContext.h"
#include "core/data/LiberaLocks.h"
#include "ui/catalogs/ProductoBusqueda.h"
#include "ui/common/ListGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

TfmSelecProd::TfmSelecProd(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : QDialog(parent), ctx_(ctx), locks_(locks) {
    setObjectName(QStringLiteral("TfmSelecProd"));
    setWindowTitle(QStringLiteral("Selección de Producto. "));
    auto* layout = new QVBoxLayout(this);
    busqueda_ = new ProductoBusqueda(ctx_, this);
    layout->addWidget(busqueda_);
    ckServicios_ = new QCheckBox(QStringLiteral("Servicios"), this);
    ckServicios_->setObjectName(QStringLiteral("ckServicios"));
    ckServicios_->setAccessibleName(QStringLiteral("Servicios"));
    layout->addWidget(ckServicios_);
    grid_ = new ListGrid(ctx_, Navigator::Movement, this);
    grid_->setDefinicion(ListaProductos::selector());
    layout->addWidget(grid_, 1);
    QMenu* menu = grid_->contextMenu();
    menu->addSeparator();
    // Both clipboard actions copy the text of the grid's value for that field, added below the
    // grid's own context menu entries after a separator.
    menu->addAction(QStringLiteral("Copiar Código a Memoria \"Clipboard\""), this, [this] {
        QApplication::clipboard()->setText(grid_->value(QStringLiteral("Codigo")).toString());
    });
    menu->addAction(QStringLiteral("Copiar Modelo a Memoria \"Clipboard\""), this, [this] {
        QApplication::clipboard()->setText(grid_->value(QStringLiteral("Modelo")).toString());
    });

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("Selecciona"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbSelecciona"));
    ok->setAccessibleName(QStringLiteral("Selecciona"));
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancelar"));
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    // Enter in the search box moves focus to the list through enterPressed, so taking a product is
    // a separate step.
    ok->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TfmSelecProd::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(busqueda_, &ProductoBusqueda::changed, this, &TfmSelecProd::buildList);
    connect(busqueda_, &ProductoBusqueda::enterPressed, this, [this] { grid_->view()->setFocus(); });
    connect(ckServicios_, &QCheckBox::toggled, this, &TfmSelecProd::buildList);
    // Activating a row passes through the same empty-list guard as the Selecciona button.
    connect(grid_, &ListGrid::activated, this, [this] { accept(); });
    resize(900, 560);
    // The first build runs before the dialog is shown, so the picker opens already filled from the
    // empty filter.
    buildList();
}

void TfmSelecProd::buildList() {
    FiltroProducto f;
    // The check box is applied after llena, so it wins over any soloServicios value llena set.
    busqueda_->llena(f);
    f.soloServicios = ckServicios_->isChecked();
    // construye rewrites the grid's query in place; nothing is shown until reload runs.
    ListaProductos::construye(grid_->query(), f);
    grid_->reload();
}

void TfmSelecProd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // locks_ may be null; when it is set, run is called on every showing, after the base handler.
    if (locks_) locks_->run();
    busqueda_->nombre()->setFocus();
}

void TfmSelecProd::accept() {
    // On an empty list Selecciona does nothing, so an accepted picker always has a row to read.
    if (grid_->rowCount() == 0) return;
    QDialog::accept();
}

QVariantMap TfmSelecProd::seleccion() const {
    QVariantMap row;
    // An empty list gives an empty map; otherwise the map has one entry per name in
    // columnasSelector.
    if (grid_->rowCount() == 0) return row;
    for (const QString& c : ListaProductos::columnasSelector())
        row.insert(c, grid_->value(c));
    return row;
}

} // namespace krv3
