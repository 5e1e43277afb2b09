#pragma once

#include "core/orders/ClaveOrden.h"

#include <QString>

#include <vector>

namespace krv3 {

class AppContext;

// The operations of an order that the editor and the command line call. Each is one transaction:
// a refusal or a failure leaves the order, its lines, its distribution and every amount it feeds
// as they were. Refusals and questions go through ctx.ui with the order's own texts.

// Processing: reference, exchange rate, distribution equal to the total, not processed, total
// above zero and a reference not used by another processed order of the supplier; then the
// processed state, the lines' pending amounts and the committed amounts.
bool ProcesaOC(AppContext& ctx, const ClaveOrden& oc);

// Processing of several orders in a row, each in a transaction of its own, with progress: every
// order whose distribution equals its total and that is not processed and has a total is
// processed; the others are told and skipped. *procesadas receives how many were processed.
bool ProcesaOCPendientes(AppContext& ctx, const std::vector<ClaveOrden>& ordenes, int* procesadas = nullptr);

// Cancellation of a processed order that has received nothing, with the reason (a Motivo of
// KRVMotivoC).
bool CancelaOC(AppContext& ctx, const ClaveOrden& oc, const QString& motivo);

// Releasing the pending balance of one sub-sub-account row of a processed order: cancelled or
// saved. The released amount is shared out over the order's lines in proportion to what each
// still has pending, so the lines' cancelled and saved amounts add up to the order's.
enum class LiberaSaldo { Cancelar, Ahorrar };
bool LiberaSaldoOC(AppContext& ctx, const ClaveOrden& oc, const RenglonCuentaOC& renglon, LiberaSaldo como);

// Deleting an order that is not processed yet or was cancelled, with its lines and distribution.
bool BorraOC(AppContext& ctx, const ClaveOrden& oc);

// False (after telling the user) when another processed, not cancelled order of the same supplier,
// company and office has the same reference, or when that cannot be read.
bool ValidaReferenciaOC(AppContext& ctx, const ClaveOrden& oc);

} // namespace krv3
