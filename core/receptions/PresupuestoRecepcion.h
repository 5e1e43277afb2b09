#pragma once

#include "core/orders/PresupuestoOrden.h"
#include "core/receptions/ClaveRecepcion.h"

namespace krv3 {

class AppContext;

// The budget checks of a reception before it is processed, over all its distribution rows
// together (rows of the same sub-sub-account summed): against the works' available amounts, the
// contract's when the reception is linked to one, and the order's distribution when it answers to
// an order. Each failing row is told (beep, message, audit).
ResultadoPresupuesto ValidaPresupuestoRecepcion(AppContext& ctx, const ClaveRecepcion& rec);

// The checks and, for each one exceeded, the authorization of the user who holds the access
// position that allows it (question and audit, as for orders). False when the reception may not
// be processed: not valid, or over budget and not authorized.
bool AutorizaPresupuestoRecepcion(AppContext& ctx, const ClaveRecepcion& rec);

} // namespace krv3
