/*
 * Registers the core modules and then each module's windows in the global VentanasModulo, in a
 * fixed order. A static flag makes every call after the first do nothing.
 */
#include "ui/app/ListaVentanas.h"

#include "core/app/ListaModulos.h"
#include "ui/common/VentanasModulo.h"

namespace krv3 {

// One registration per module with windows, each in the module's own ui folder.
void registraVentanasCatalogos(VentanasModulo& v);
void registraVentanasObras(VentanasModulo& v);
void registraVentanasContratos(VentanasModulo& v);
void registraVentanasOrdenes(VentanasModulo& v);
void registraVentanasRecepciones(VentanasModulo& v);
void registraVentanasPagos(VentanasModulo& v);

void registraVentanas() {
    static bool done = false;
    if (done) return;
    // The flag is set before the registrations run, so a nested call made during registration also
    // returns at once.
    done = true;
    registraModulos();
    VentanasModulo& v = VentanasModulo::global();
    registraVentanasCatalogos(v);
    registraVentanasObras(v);
    registraVentanasContratos(v);
    registraVentanasOrdenes(v);
    registraVentanasRecepciones(v);
    registraVentanasPagos(v);
}

} // namespace krv3
