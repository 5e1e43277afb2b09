/*
 * Picks one placed purchase order. A combo of indices chooses how the orders grid is built, a
 * search box moves to a row matching the typed text in that index's field, and a second grid shows
 * every line of the current order. Rebuilding the list or changing its row always rebuilds the
 * lines. Accepting, by button or by activating a grid row, closes the dialog only when the list
 * has rows. After that the caller reads cia(), oficina() and numOC() from the current row.
 */
#include "ui/orders/TfmSelecOC.h"

#include "core/data/AppContext.h"
#include "core/orders/ListaOrdenes.h"
#include "ui/common/ListGrid.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TfmSelecOC::TfmSelecOC(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TfmSelecOC"));
    setWindowTitle(QStringLiteral("Ordenes de Compra Colocadas"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    indice_ = new QComboBox(this);
    indice_->setObjectName(QStringLiteral("cbIndice"));
    indice_->setAccessibleName(L("Índice"));
    indice_->addItems(SelecOrden::indices());
    form->addRow(L("Índice"), indice_);
    top->addLayout(form);
    auto* form2 = new QFormLayout;
    busqueda_ = new QLineEdit(this);
    busqueda_->setObjectName(QStringLiteral("edBusqueda"));
    busqueda_->setAccessibleName(L("Búsqueda"));
    form2->addRow(L("Búsqueda"), busqueda_);
    top->addLayout(form2, 1);
    layout->addLayout(top);
    grid_ = new ListGrid(ctx_, Navigator::Movement, this);
    grid_->setDefinicion(SelecOrden::definicion());
    grid_->setCamposClave(SelecOrden::definicion().claves);
    layout->addWidget(grid_, 3);
    lineas_ = new ListGrid(ctx_, Navigator::Movement, this);
    lineas_->setObjectName(QStringLiteral("gridLineas"));
    lineas_->setDefinicion(SelecOrden::lineas());
    layout->addWidget(lineas_, 2);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&Selecciona"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbSelecciona"));
    auto* cancel = buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancelar"));
    ok->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TfmSelecOC::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activation goes through TfmSelecOC::accept, so the empty-list guard applies here too.
    connect(grid_, &ListGrid::activated, this, [this] { accept(); });
    connect(grid_, &ListGrid::currentRowChanged, this, [this] { buildLineas(); });
    // Clearing the search with signals blocked keeps textChanged from reaching busca while the
    // grid still holds the old index. buildList then reloads by the new one.
    connect(indice_, &QComboBox::currentIndexChanged, this, [this] {
        busqueda_->blockSignals(true);
        busqueda_->clear();
        busqueda_->blockSignals(false);
        buildList();
    });
    connect(busqueda_, &QLineEdit::textChanged, this, &TfmSelecOC::busca);
    resize(1000, 620);
    buildList();
}

void TfmSelecOC::buildList() {
    SelecOrden::construye(grid_->query(), indice_->currentIndex());
    grid_->reload();
    buildLineas();
}

void TfmSelecOC::buildLineas() {
    const bool hay = grid_->rowCount() > 0;
    // construyeLineas still sets up the lines query. Only its conditions are replaced below, so
    // the rest of what it prepares is kept.
    PendientesOC::construyeLineas(lineas_->query(), hay ? grid_->value(L("Cia")) : QVariant(QString()),
                                  hay ? grid_->value(L("Oficina")) : QVariant(QString()),
                                  hay ? grid_->value(L("NumOC")) : QVariant());
    // The picker shows every line of the order, not only the pending ones.
    lineas_->query().clearConditions();
    // The three parameters are always bound. With an empty list they are two empty strings and -1
    // for NumOC.
    lineas_->query().add(L("Cia = ? AND Oficina = ? AND NumOC = ?"),
                         {hay ? grid_->value(L("Cia")).toString() : QString(),
                          hay ? grid_->value(L("Oficina")).toString() : QString(),
                          hay ? grid_->value(L("NumOC")).toInt() : -1});
    lineas_->reload();
}

void TfmSelecOC::busca(const QString& texto) {
    // An emptied search box leaves the current row where it is.
    if (texto.isEmpty()) return;
    // The field searched is the one camposIndice lists at the combo's current position. With no
    // matching row, the current row does not change.
    const QString campo = SelecOrden::camposIndice().value(indice_->currentIndex());
    const int row = grid_->findRow(campo, texto, -1);
    if (row >= 0) grid_->setCurrentRow(row);
}

// Each of these three getters reads the current row of the orders grid. With an empty list they
// give an empty string, or 0 for NumOC.
QString TfmSelecOC::cia() const {
    return grid_->rowCount() ? grid_->value(L("Cia")).toString() : QString();
}

QString TfmSelecOC::oficina() const {
    return grid_->rowCount() ? grid_->value(L("Oficina")).toString() : QString();
}

int TfmSelecOC::numOC() const {
    return grid_->rowCount() ? grid_->value(L("NumOC")).toInt() : 0;
}

// With no rows nothing can be chosen, so the dialog stays open and exec() does not report
// Accepted.
void TfmSelecOC::accept() {
    if (grid_->rowCount() == 0) return;
    QDialog::accept();
}

} // namespace krv3
