/*
 * Implements the pickers: a shared dialog with a name box and a code box over a ListGrid, and
 * subclasses that turn those boxes into a query. Showing the dialog and each keystroke in either
 * box call buildList, which copies the boxes and the grid's current order into the subclass's
 * filter, builds the query and reloads the grid. Selecciona, or activating a row, accepts only
 * when the list has rows; the caller then reads the current row through valor or seleccion. The
 * work picker also keeps its status filter in a function-local static, shared by every work picker
 * opened afterwards.
 */
#include "ui/works/TfmSelecObra.h"

#include "core/data/AppContext.h"
#include "ui/common/ListGrid.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
// The status a caller last asked for stays for the next work picker.
QString& ultimoEstatus() {
    static QString estatus;
    return estatus;
}
} // namespace

SelecObraBase::SelecObraBase(AppContext& ctx, const QString& objectName, const QString& caption,
                             const QString& codeCaption, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    edNombre_ = new QLineEdit(this);
    edNombre_->setObjectName(QStringLiteral("edNombre"));
    edNombre_->setAccessibleName(QStringLiteral("Nombre"));
    edCodigo_ = new QLineEdit(this);
    edCodigo_->setObjectName(QStringLiteral("edCodigo"));
    edCodigo_->setAccessibleName(codeCaption);
    auto* f1 = new QFormLayout;
    f1->addRow(QStringLiteral("Nombre"), edNombre_);
    auto* f2 = new QFormLayout;
    f2->addRow(codeCaption, edCodigo_);
    boxes->addLayout(f1, 3);
    boxes->addLayout(f2, 1);
    layout->addLayout(boxes);
    // Only the movement buttons: the picker never edits rows.
    grid_ = new ListGrid(ctx_, Navigator::Movement, this);
    layout->addWidget(grid_, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("Selecciona"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbSelecciona"));
    ok->setAccessibleName(QStringLiteral("Selecciona"));
    // Neither button is auto-default, so Enter in a box is not taken as Selecciona; Enter moves
    // focus to the list instead.
    ok->setAutoDefault(false);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancelar"));
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    cancel->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &SelecObraBase::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : {edNombre_, edCodigo_}) {
        // Each change rebuilds the query and reloads the list, so typing narrows it at once.
        connect(e, &QLineEdit::textChanged, this, [this] { buildList(); });
        connect(e, &QLineEdit::returnPressed, this, [this] { grid_->view()->setFocus(); });
    }
    // Goes through accept(), so an empty list still keeps the dialog open.
    connect(grid_, &ListGrid::activated, this, [this] { accept(); });
    connect(grid_, &ListGrid::orderChanged, this, [this] { grid_->view()->setFocus(); });
    resize(900, 520);
}

void SelecObraBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Built on every show, so inputs set by the caller before showing are applied.
    buildList();
    edNombre_->setFocus();
}

void SelecObraBase::accept() {
    // With no rows there is nothing to choose, and the dialog stays open.
    if (grid_->rowCount() == 0) return;
    QDialog::accept();
}

// An invalid QVariant when the list is empty; otherwise the field of the grid's current row.
QVariant SelecObraBase::valor(const QString& campo) const {
    return grid_->rowCount() == 0 ? QVariant() : grid_->value(campo);
}

QVariantMap SelecObraBase::seleccion() const {
    QVariantMap row;
    if (grid_->rowCount() == 0) return row;
    // Every field of the model, keyed by its name and taken from the current row.
    for (const QString& f : grid_->model()->fieldNames())
        row.insert(f, grid_->value(f));
    return row;
}

// ---------------------------------------------------------------- work picker

TfmSelecObra::TfmSelecObra(AppContext& ctx, QWidget* parent)
    : SelecObraBase(ctx, QStringLiteral("TfmSelecObra"), QStringLiteral("Selecciona Obra"),
                    QStringLiteral("Obra"), parent) {
    // Starts with the status of the last picker and with order 1.
    filtro_.estatus = ultimoEstatus();
    filtro_.orden = 1;
    grid_->setDefinicion(SelecObra::definicion());
    auto* menu = new QMenuBar(this);
    QAction* sql = menu->addMenu(QStringLiteral("&Funciones"))
                       ->addAction(QStringLiteral("Análisis de SQL Usado"), this, &TfmSelecObra::muestraSql);
    sql->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    layout()->setMenuBar(menu);
}

void TfmSelecObra::buildList() {
    ultimoEstatus() = filtro_.estatus;
    filtro_.obra = edCodigo_->text();
    filtro_.nombre = edNombre_->text();
    // Before the grid has any order (the first build) the filter's order stays, e.g. 1; after that
    // the grid's current order is used.
    filtro_.orden = grid_->query().ordenes().empty() ? filtro_.orden : grid_->query().orden();
    setWindowTitle(SelecObra::titulo(filtro_));
    // Works are filtered by the user as well as by the boxes and inputs.
    SelecObra::construye(grid_->query(), filtro_, ctx_.usuario);
    grid_->reload();
}

void TfmSelecObra::muestraSql() {
    ctx_.ui.message(grid_->sqlShown());
}

// ---------------------------------------------------------------- account pickers

namespace {
struct NivelInfo {
    const char* objectName;
    const char* caption;
    const char* codeCaption;
};
// SubSubCuenta breaks out to the return below, which also serves any value outside the three
// listed.
NivelInfo info(NivelCuenta n) {
    switch (n) {
    case NivelCuenta::Cuenta:
        return {"TfmSelecObraCta", "Selecciona Cuenta Contable de Obra", "Cuenta"};
    case NivelCuenta::SubCuenta:
        return {"TfmSelecObraSCta", "Selecciona SubCuenta Contable de Obra", "SubCta."};
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return {"TfmSelecObraSSCta", "Selecciona SubSubCuenta Contable de Obra", "SSubCta."};
}
} // namespace

TfmSelecObraCuenta::TfmSelecObraCuenta(AppContext& ctx, NivelCuenta nivel, QWidget* parent)
    : SelecObraBase(ctx, L(info(nivel).objectName), L(info(nivel).caption), L(info(nivel).codeCaption),
                    parent) {
    filtro_.nivel = nivel;
    grid_->setDefinicion(SelecCuentaObra::definicion(nivel));
}

void TfmSelecObraCuenta::buildList() {
    filtro_.codigo = edCodigo_->text();
    filtro_.nombre = edNombre_->text();
    // Same rule as the work picker: the filter keeps its order until the grid has one.
    if (!grid_->query().ordenes().empty()) filtro_.orden = grid_->query().orden();
    setWindowTitle(SelecCuentaObra::titulo(filtro_));
    // Account lists depend on the application parameters instead of the user.
    SelecCuentaObra::construye(grid_->query(), filtro_, ctx_.parametros);
    grid_->reload();
}

TfmSelecObraCta::TfmSelecObraCta(AppContext& ctx, QWidget* parent)
    : TfmSelecObraCuenta(ctx, NivelCuenta::Cuenta, parent) {}
TfmSelecObraSCta::TfmSelecObraSCta(AppContext& ctx, QWidget* parent)
    : TfmSelecObraCuenta(ctx, NivelCuenta::SubCuenta, parent) {}
TfmSelecObraSSCta::TfmSelecObraSSCta(AppContext& ctx, QWidget* parent)
    : TfmSelecObraCuenta(ctx, NivelCuenta::SubSubCuenta, parent) {}

} // namespace krv3
