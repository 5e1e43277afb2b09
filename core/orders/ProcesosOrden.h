#pragma once

#include "core/orders/ClaveOrden.h"

#include <QString>

namespace krv3 {

class AppContext;

// The operations of an order that the editor and the command line call. Each is one transaction:
// a refusal or a failure leaves the order, its lines, its distribution and every amount it feeds
// as they were. Refusals and questions go through ctx.ui with the order's own texts.

// Processing: reference, exchange rate, distribution equal to the total, not processed, total
// above zero and a reference not used by another processed order of the supplier; then the
// processed state, the lines' pending amounts and the committed amounts.
bool ProcesaOC(AppContext& ctx, const ClaveOrden& oc);

// Cancellation of a processed order that has received nothing, with the reason (a Motivo of
// KRVMotivoC).
bool CancelaOC(AppContext& ctx, const ClaveOrden& oc, const QString& motivo);

// Releasing the pending balance of one sub-sub-account row of a processed order: cancelled or
// saved.
enum class LiberaSaldo { Cancelar, Ahorrar };
bool LiberaSaldoOC(AppContext& ctx, const ClaveOrden& oc, const RenglonCuentaOC& renglon, LiberaSaldo como);

// False (after telling the user) when another processed, not cancelled order of the same supplier
// has the same reference.
bool ValidaReferenciaOC(AppContext& ctx, const ClaveOrden& oc);

} // namespace krv3
