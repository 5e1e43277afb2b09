#include "core/session/Modulos.h"

#include "core/data/UiPort.h"
#include "core/session/RegUsuario.h"

namespace krv3 {

const ModuloInfo& infoModulo(Modulo m) {
    static const ModuloInfo all[ModuloCount] = {
        {Modulo::Proveedores, "&Proveedores", "Catálogo de Proveedores", 30},
        {Modulo::Obras, "O&bras", "Obras Registradas", 40},
        {Modulo::Contratos, "&Contratos", "Contratos Registrados", 60},
        {Modulo::OrdenesCompra, "&Ord.Compra", "Módulo de Ordenes de Compra (Montos Comprometidos de Obras)",
         111},
        {Modulo::Recepciones, "&Recepciones",
         "Recepciones de Facturas de Proveedores de Productos y Servicios (Montos Ejercidos de Obras)", 121},
        {Modulo::Pagos, "P&agos", "Pagos a Proveedores", 151},
        {Modulo::Productos, "Productos", "Catálogo de Productos y Servicios", 20},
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
