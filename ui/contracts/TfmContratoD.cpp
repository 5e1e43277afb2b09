#include "ui/contracts/TfmContratoD.h"

#include "core/data/AppContext.h"

#include <QCloseEvent>

namespace krv3 {

TfmContratoD::TfmContratoD(AppContext& ctx, ListCursor* lista, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), lista_(lista), contratos_(ctx, QStringLiteral("KRVContrato")),
      obras_(ctx, QStringLiteral("KRVContratoObra")), cuentas_(ctx, QStringLiteral("KRVContratoCuenta")),
      subCuentas_(ctx, QStringLiteral("KRVContratoSubCuenta")),
      subSubCuentas_(ctx, QStringLiteral("KRVContratoSubSubCuenta")),
      cambios_(ctx, QStringLiteral("KRVContratoSubSubCuentaA")), anticipos_(ctx, QStringLiteral("KRVRecC")),
      estimaciones_(ctx, QStringLiteral("KRVRecC")) {
    setObjectName(QStringLiteral("TfmContratoD"));
    setWindowTitle(QStringLiteral("Detalle de Contrato"));
}

TfmContratoD::~TfmContratoD() = default;

bool TfmContratoD::muestra(const ClaveContrato&) { return false; }
bool TfmContratoD::nuevo(const QString&, const QString&) { return false; }
bool TfmContratoD::graba() { return false; }
void TfmContratoD::mueve(Navigator::Button) {}
ClaveContrato TfmContratoD::clave() const { return {}; }
void TfmContratoD::aplicaProveedor(bool) {}
void TfmContratoD::seleccionaProveedor() {}
bool TfmContratoD::insertaNivel(int) { return false; }
void TfmContratoD::borraNivel(int) {}
bool TfmContratoD::grabaNivel(int) { return false; }
TfmContratoAD* TfmContratoD::agregaOrdenCambio() { return nullptr; }
TfmContratoAD* TfmContratoD::abreOrdenCambio() { return nullptr; }
void TfmContratoD::borraContrato() {}
void TfmContratoD::asignaAbierto() {}
void TfmContratoD::recalculaComprometido() {}
void TfmContratoD::recalculaComprometidoTodos() {}
void TfmContratoD::recalculaEjercido() {}
void TfmContratoD::actualizaEstatusPresupuesto() {}
void TfmContratoD::disponibleContrato() {}
void TfmContratoD::documentos() {}
void TfmContratoD::anexos() {}
void TfmContratoD::consultaSaldo() {}
void TfmContratoD::reportesEspeciales() {}
void TfmContratoD::exporta() {}
Dataset& TfmContratoD::nivel(int n) {
    switch (n) {
    case 0: return obras_;
    case 1: return cuentas_;
    case 2: return subCuentas_;
    default: return subSubCuentas_;
    }
}
void TfmContratoD::closeEvent(QCloseEvent* event) { event->accept(); }
void TfmContratoD::construye() {}
void TfmContratoD::evalua() {}
void TfmContratoD::refresca() {}
bool TfmContratoD::ejecuta(QDialog&) { return false; }
bool TfmContratoD::enInsercion() { return false; }
bool TfmContratoD::editaEncabezado() { return false; }
void TfmContratoD::relee() {}

} // namespace krv3
