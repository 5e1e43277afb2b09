#pragma once

#include "core/orders/ClaveOrden.h"

#include <optional>

class QString;

namespace krv3 {

class AppContext;

// The outcome of a budget check: within budget, and valid (every row was found in the work, and
// in the contract when the order is linked to one, and there was something to check).
struct ResultadoPresupuesto {
    bool dentro = false;
    bool valido = false;
};

// Every sub-sub-account row of the order (or the one given) against the available amount of the
// work's sub-sub-account and, for an order linked to a contract, of the contract's. Rows of the
// same sub-sub-account are taken together. Each failing row is told (beep, message, audit).
ResultadoPresupuesto ValidaPresupuestoCuentasOC(AppContext& ctx, const ClaveOrden& oc,
                                                const std::optional<RenglonCuentaOC>& renglon = std::nullopt);

// The order's MontoCuentas against the work's available amount.
ResultadoPresupuesto ValidaPresupuestoObraOC(AppContext& ctx, const ClaveOrden& oc);

// Going over budget: the user must hold the access position (else its access message) and
// confirm the question (box "Validación Presupuesto"); the authorization is then audited with
// the given text. False when refused.
bool AutorizaExceso(AppContext& ctx, int posicion, const QString& pregunta, const QString& auditoria);

} // namespace krv3
