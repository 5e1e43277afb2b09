// The payments module's windows in the main window.
#include "ui/common/VentanasModulo.h"
#include "ui/payments/TfmPagos1.h"

namespace krv3 {

void registraVentanasPagos(VentanasModulo& v) {
    v.registra(Modulo::Pagos, [](AppContext& c, LiberaLocks* l, QWidget* p) { return new TfmPagos1(c, l, p); });
}

} // namespace krv3
