// The contracts module's windows in the main window.
#include "ui/common/VentanasModulo.h"
#include "ui/contracts/TfmContrato.h"

namespace krv3 {

void registraVentanasContratos(VentanasModulo& v) {
    v.registra(Modulo::Contratos, [](AppContext& c, LiberaLocks* l, QWidget* p) { return new TfmContrato(c, l, p); });
}

} // namespace krv3
