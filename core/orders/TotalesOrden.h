#pragma once

#include "core/orders/ClaveOrden.h"

class QDateTime;

namespace krv3 {

class AppContext;
class Database;

// The order's totals from its lines: SubTotal, Iva and the two withholdings rounded to cents,
// Total, TotalLetra in the order's currency and, once processed, the reception status. A
// cancelled order is left as it is. Throws DbError.
void RecalculaTotalesOC(AppContext& ctx, const ClaveOrden& oc);
// The same, reporting a failure with the order's messages ("Error 1 al Actualizar Totales de
// Ord.Compra: ", "Error 2 …"); false when it failed and nothing of it is kept.
bool ActualizaTotalesOC(AppContext& ctx, const ClaveOrden& oc);

// Rolls the order's sub-sub-accounts up into its accounts, sub-accounts and header
// (MontoCuentas, MontoAhorrado): the amounts while the order is not processed, the cancelled and
// saved balances once it is. Throws DbError.
void RecalculaMontoCuentasOC(Database& db, const ClaveOrden& oc, const QDateTime& stamp);
// The same, reporting "Error al Actualizar Totales de O.C.: " (or "Error 2 …" for a processed
// order); false when it failed.
bool ActualizaMontoCuentasOC(AppContext& ctx, const ClaveOrden& oc);

} // namespace krv3
