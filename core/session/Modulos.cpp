#include "core/session/Modulos.h"

#include "core/data/UiPort.h"
#include "core/session/Accesos.h"
#include "core/session/RegUsuario.h"

namespace krv3 {

const ModuloInfo& infoModulo(Modulo m) {
    static const ModuloInfo all[ModuloCount] = {
        {Modulo::Proveedores, "&Proveedores", "Catálogo de Proveedores", Acceso::Proveedores},
        {Modulo::Obras, "O&bras", "Obras Registradas", Acceso::Obras},
        {Modulo::Contratos, "&Contratos", "Contratos Registrados", Acceso::Contratos},
        {Modulo::OrdenesCompra, "&Ord.Compra", "Módulo de Ordenes de Compra (Montos Comprometidos de Obras)",
         Acceso::OrdenesCompra},
        {Modulo::Recepciones, "&Recepciones",
         "Recepciones de Facturas de Proveedores de Productos y Servicios (Montos Ejercidos de Obras)",
         Acceso::Recepciones},
        {Modulo::Pagos, "P&agos", "Pagos a Proveedores", Acceso::Pagos},
        {Modulo::Productos, "Productos", "Catálogo de Productos y Servicios", Acceso::Productos},
    };
    return all[size_t(m)];
}

bool RegistroModulos::puedeAbrir(Modulo m, const RegUsuario& usuario, UiPort& ui) const {
    if (!VerificaAcceso(usuario, infoModulo(m).posicion, ui)) return false;
    const bool blocked = (m == Modulo::OrdenesCompra && existe(Modulo::Recepciones)) ||
                         (m == Modulo::Recepciones && existe(Modulo::OrdenesCompra)) ||
                         (m == Modulo::Pagos && existe(Modulo::Recepciones));
    if (blocked) {
        ui.beep();
        return false;
    }
    return true;
}

} // namespace krv3
