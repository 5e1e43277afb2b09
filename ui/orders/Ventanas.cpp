// The purchase-order module's windows in the main window.
#include "ui/common/VentanasModulo.h"
#include "ui/orders/TfmOC.h"

namespace krv3 {

void registraVentanasOrdenes(VentanasModulo& v) {
    v.registra(Modulo::OrdenesCompra, [](AppContext& c, LiberaLocks* l, QWidget* p) { return new TfmOC(c, l, p); });
}

} // namespace krv3
