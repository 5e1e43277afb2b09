/*
 * Provides picker dialogs built on SelecObraBase. The contract picker shows the contracts matching
 * its filter and, below them, the works of the current contract, read again each time the current
 * contract row changes. The account pickers show one level of a contract work's accounts, or its
 * change orders. Each picker copies its code and name boxes into its filter in buildList() before
 * building the grid's query. Each also gets a Funciones menu whose Shift+F8 action shows the
 * grid's SQL.
 */
#include "ui/contracts/TfmSelecContrato.h"

#include "core/data/AppContext.h"
#include "ui/common/ListGrid.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// "&Funciones" › "Análisis de SQL Usado" (Shift+F8).
template <typename W> void menuSql(W* w) {
    auto* menu = new QMenuBar(w);
    QAction* sql = menu->addMenu(L("&Funciones"))->addAction(L("Análisis de SQL Usado"), w, &W::muestraSql);
    sql->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    w->layout()->setMenuBar(menu);
}

// Renames the box's caption: it sets the box's accessible name and the text of every label in the
// same parent whose buddy is this box.
void rotulo(QLineEdit* e, const QString& texto) {
    e->setAccessibleName(texto);
    for (QLabel* l : e->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == e) l->setText(texto);
}
} // namespace

// ---------------------------------------------------------------- contract picker

TfmSelecContrato::TfmSelecContrato(AppContext& ctx, QWidget* parent)
    : SelecObraBase(ctx, L("TfmSelecContrato"), L("Selecciona Contrato"), L("Contrato"), parent) {
    rotulo(edNombre_, L("Nombre de Contrato"));
    grid_->setDefinicion(SelecContrato::definicion());
    grid_->setAccessibleName(L("Contratos"));
    obras_ = new ListGrid(ctx_, Navigator::Movement, this);
    obras_->setObjectName(L("gridObras"));
    obras_->setAccessibleName(L("Obras de Contrato"));
    obras_->setDefinicion(SelecContrato::definicionObras());
    // The works grid is placed right below the contracts grid with stretch 1, when the base layout
    // is a vertical box layout.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->insertWidget(v->indexOf(grid_) + 1, obras_, 1);
    // The works follow the current contract, and activating a work row tries to accept the dialog.
    connect(grid_, &ListGrid::currentRowChanged, this, [this] { buildObras(); });
    connect(obras_, &ListGrid::activated, this, [this] { accept(); });
    menuSql(this);
}

// The works list is rebuilt last, because reloading the contracts can change which contract is
// current.
void TfmSelecContrato::buildList() {
    filtro_.contrato = edCodigo_->text();
    filtro_.nombre = edNombre_->text();
    setWindowTitle(SelecContrato::titulo(filtro_));
    SelecContrato::construye(grid_->query(), filtro_, ctx_.usuario);
    grid_->reload();
    buildObras();
}

void TfmSelecContrato::buildObras() {
    // Cia, Oficina and Contrato come from the current contract row, and filtro_.obra further
    // restricts the works listed.
    SelecContrato::construyeObras(obras_->query(), grid_->value(L("Cia")), grid_->value(L("Oficina")),
                                  grid_->value(L("Contrato")), filtro_.obra);
    obras_->reload();
}

QVariant TfmSelecContrato::obra(const QString& campo) const {
    // Returns a null QVariant when the current contract has no works.
    return obras_->rowCount() == 0 ? QVariant() : obras_->value(campo);
}

void TfmSelecContrato::accept() {
    // Both lists must have a row. Otherwise the user gets a beep and a message, and the dialog
    // stays open.
    if (grid_->rowCount() == 0 || obras_->rowCount() == 0) {
        ctx_.ui.beep();
        ctx_.ui.message(SelecContrato::mensajeSinSeleccion());
        return;
    }
    QDialog::accept();
}

void TfmSelecContrato::muestraSql() {
    ctx_.ui.message(grid_->sqlShown());
}

// ---------------------------------------------------------------- account and change-order pickers

namespace {
struct Info {
    const char* objectName;
    const char* caption;
    const char* codeCaption;
};
// ordenCambio takes precedence over the level. SubSubCuenta falls through to the last return,
// which also covers any level not named in the switch.
Info info(NivelCuenta n, bool ordenCambio) {
    if (ordenCambio) return {"TfmSelecContratoSSCtaA", "Selecciona Orden de Cambio de Contrato", "SSubCta."};
    switch (n) {
    case NivelCuenta::Cuenta:
        return {"TfmSelecContratoCta", "Selecciona Cuenta Contable de Contrato", "Cuenta"};
    case NivelCuenta::SubCuenta:
        return {"TfmSelecContratoSCta", "Selecciona SubCuenta Contable de Contrato", "SubCuenta"};
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return {"TfmSelecContratoSSCta", "Selecciona SubSubCuenta Contable de Contrato", "SubSubCuenta"};
}
} // namespace

TfmSelecContratoCuenta::TfmSelecContratoCuenta(AppContext& ctx, NivelCuenta nivel, bool ordenCambio,
                                               QWidget* parent)
    : SelecObraBase(ctx, L(info(nivel, ordenCambio).objectName), L(info(nivel, ordenCambio).caption),
                    L(info(nivel, ordenCambio).codeCaption), parent),
      ordenCambio_(ordenCambio) {
    filtro_.nivel = nivel;
    grid_->setDefinicion(ordenCambio ? SelecOrdenCambioContrato::definicion()
                                     : SelecCuentaContrato::definicion(nivel));
    menuSql(this);
}

void TfmSelecContratoCuenta::buildList() {
    filtro_.codigo = edCodigo_->text();
    filtro_.nombre = edNombre_->text();
    // The grid's current sort is copied into the filter only when the query has one, so rebuilding
    // the query keeps it.
    if (!grid_->query().ordenes().empty()) filtro_.orden = grid_->query().orden();
    if (ordenCambio_) {
        setWindowTitle(SelecOrdenCambioContrato::titulo(filtro_));
        SelecOrdenCambioContrato::construye(grid_->query(), filtro_, ctx_.parametros);
    } else {
        setWindowTitle(SelecCuentaContrato::titulo(filtro_));
        SelecCuentaContrato::construye(grid_->query(), filtro_, ctx_.parametros);
    }
    grid_->reload();
}

void TfmSelecContratoCuenta::accept() {
    QDialog::accept();
}

void TfmSelecContratoCuenta::muestraSql() {
    ctx_.ui.message(grid_->sqlShown());
}

// Each subclass fixes one level and whether it picks change orders. SSCtaA is the change-order
// picker, working at the sub-sub-account level.
TfmSelecContratoCta::TfmSelecContratoCta(AppContext& ctx, QWidget* parent)
    : TfmSelecContratoCuenta(ctx, NivelCuenta::Cuenta, false, parent) {}
TfmSelecContratoSCta::TfmSelecContratoSCta(AppContext& ctx, QWidget* parent)
    : TfmSelecContratoCuenta(ctx, NivelCuenta::SubCuenta, false, parent) {}
TfmSelecContratoSSCta::TfmSelecContratoSSCta(AppContext& ctx, QWidget* parent)
    : TfmSelecContratoCuenta(ctx, NivelCuenta::SubSubCuenta, false, parent) {}
TfmSelecContratoSSCtaA::TfmSelecContratoSSCtaA(AppContext& ctx, QWidget* parent)
    : TfmSelecContratoCuenta(ctx, NivelCuenta::SubSubCuenta, true, parent) {}

} // namespace krv3
