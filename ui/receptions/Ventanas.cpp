// The receptions module's windows in the main window.
#include "ui/common/VentanasModulo.h"
#include "ui/receptions/TfmRecC.h"

namespace krv3 {

void registraVentanasRecepciones(VentanasModulo& v) {
    v.registra(Modulo::Recepciones,
               [](AppContext& c, LiberaLocks* l, QWidget* p) { return new TfmRecC(c, l, p); });
}

} // namespace krv3
