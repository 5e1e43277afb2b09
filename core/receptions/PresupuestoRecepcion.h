#pragma once

#include "core/orders/PresupuestoOrden.h"
#include "core/receptions/ClaveRecepcion.h"

namespace krv3 {

class AppContext;

// The budget checks of a reception before it is processed. Each one answers within budget and
// valid (there was something to check and every work, account and contract was found); each
// failing row is told (beep, message, audit as an error), and every row is checked even after a
// failure. A database error is shown and answers neither within budget nor valid.

// Every sub-sub-account row against the available amount of the work's sub-sub-account and, for
// a reception linked to a contract ("CONTRATO"), of the contract's. Rows of the same work and
// sub-sub-account are taken together: two charges that fit each on its own may not fit both.
ResultadoPresupuesto ValidaPresupuestoCuentas(AppContext& ctx, const ClaveRecepcion& rec);

// Every work row's amount against the work's available amount.
ResultadoPresupuesto ValidaPresupuestoObras(AppContext& ctx, const ClaveRecepcion& rec);

// For a reception linked to a contract, its MontoCuentas against the contract's available amount;
// nothing to check (within budget and valid) for any other link.
ResultadoPresupuesto ValidaPresupuestoContrato(AppContext& ctx, const ClaveRecepcion& rec);

// The three checks above in that order, answered together: within budget when all three are,
// valid when all three are.
ResultadoPresupuesto ValidaPresupuestoRecepcion(AppContext& ctx, const ClaveRecepcion& rec);

// The three checks in order and, after each one exceeded, the authorization of the user who holds
// the access position that allows it (accounts, works, contract), with its question and audit.
enum class AutorizacionPresupuesto {
    Autorizada, // within budget or every excess authorized, and the distribution complete
    Rechazada,  // an excess not authorized: processing stops without a further message
    Incompleta, // every excess authorized, but something was missing (not valid)
};
AutorizacionPresupuesto EvaluaPresupuestoRecepcion(AppContext& ctx, const ClaveRecepcion& rec);

// The same, true only when the reception may be processed: valid and within budget or authorized.
bool AutorizaPresupuestoRecepcion(AppContext& ctx, const ClaveRecepcion& rec);

} // namespace krv3
