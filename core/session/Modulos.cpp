/*
 * Keeps a process-wide list of the module commands that manifests register, with a fixed table of
 * disabled launcher entries as a fallback, and decides whether a module window may open.
 * infoModulo() searches the registered commands before the fixed table, so a registration shadows
 * the pending entry for the same module. puedeAbrir() first checks the access position and then
 * the exclusions between open windows.
 */
#include "core/session/Modulos.h"

#include "core/data/UiPort.h"
#include "core/data/RegUsuario.h"
#include "core/session/Accesos.h"

namespace krv3 {

namespace {

// A function-local static is constructed on its first call, so registration works from any point
// at which it is called, including other static initializers.
std::vector<ComandoModulo>& registrados() {
    static std::vector<ComandoModulo> all;
    return all;
}

// The launcher's buttons of the modules still to be built, shown disabled until their manifest
// registers the command (which then replaces the entry here).
const ComandoModulo Pendientes[] = {
    {int(Modulo::Contratos), "&Contratos", "Contratos Registrados", Acceso::Contratos, nullptr},
    {int(Modulo::OrdenesCompra), "&Ord.Compra", "Módulo de Ordenes de Compra (Montos Comprometidos de Obras)", Acceso::OrdenesCompra,
     nullptr},
    {int(Modulo::Recepciones), "&Recepciones",
     "Recepciones de Facturas de Proveedores de Productos y Servicios (Montos Ejercidos de Obras)", Acceso::Recepciones, nullptr},
    {int(Modulo::Pagos), "P&agos", "Pagos a Proveedores", Acceso::Pagos, nullptr},
};

} // namespace

const ModuloInfo& infoModulo(Modulo m) {
    for (const ComandoModulo& c : registrados())
        if (c.modulo == int(m)) return c;
    for (const ComandoModulo& c : Pendientes)
        if (c.modulo == int(m)) return c;
    // For a module found in neither list, a static sentinel is returned with modulo -1, empty
    // captions, position 0 and a null action; being static, the reference stays valid.
    static const ComandoModulo nada{-1, "", "", 0, nullptr};
    return nada;
}

// Re-registering a module overwrites its entry in place and keeps its original place in the order;
// a new module is appended.
void registraComando(const ComandoModulo& comando) {
    for (ComandoModulo& c : registrados())
        if (c.modulo == comando.modulo) {
            c = comando;
            return;
        }
    registrados().push_back(comando);
}

bool comandoRegistrado(Modulo m) {
    for (const ComandoModulo& c : registrados())
        if (c.modulo == int(m)) return true;
    return false;
}

// Returns a copy, so callers cannot change the registry through it.
std::vector<ComandoModulo> comandosRegistrados() { return registrados(); }

void quitaComando(Modulo m) {
    std::erase_if(registrados(), [m](const ComandoModulo& c) { return c.modulo == int(m); });
}

// A refused access is reported by VerificaAcceso through ui. For example, Pagos while Recepciones
// is open only beeps, while Recepciones while Pagos is open is allowed.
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
