/*
 * Keeps one process-wide table, indexed by module number, of the functions that build each
 * module's window. The table is created on the first call to global(); crea returns null for any
 * slot that was never filled.
 */
#include "ui/common/VentanasModulo.h"

namespace krv3 {

VentanasModulo& VentanasModulo::global() {
    static VentanasModulo v;
    return v;
}

void VentanasModulo::registra(Modulo m, Fabrica fabrica) { fabricas_[size_t(m)] = std::move(fabrica); }

bool VentanasModulo::existe(Modulo m) const { return bool(fabricas_[size_t(m)]); }

QWidget* VentanasModulo::crea(Modulo m, AppContext& ctx, LiberaLocks* locks, QWidget* parent) const {
    const Fabrica& f = fabricas_[size_t(m)];
    return f ? f(ctx, locks, parent) : nullptr;
}

} // namespace krv3
