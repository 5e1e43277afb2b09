// The works module's windows in the main window.
#include "ui/common/VentanasModulo.h"
#include "ui/works/TfmObra.h"

namespace krv3 {

void registraVentanasObras(VentanasModulo& v) {
    v.registra(Modulo::Obras, [](AppContext& c, LiberaLocks* l, QWidget* p) { return new TfmObra(c, l, p); });
}

} // namespace krv3
