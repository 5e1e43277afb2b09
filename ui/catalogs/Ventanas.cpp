// The catalogs module's windows in the main window.
#include "ui/catalogs/TfmProducto.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/common/VentanasModulo.h"

namespace krv3 {

void registraVentanasCatalogos(VentanasModulo& v) {
    v.registra(Modulo::Productos, [](AppContext& c, LiberaLocks* l, QWidget* p) { return new TfmProducto(c, l, p); });
    v.registra(Modulo::Proveedores, [](AppContext& c, LiberaLocks*, QWidget* p) { return new TfmProv(c, p); });
}

} // namespace krv3
