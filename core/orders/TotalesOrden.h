#pragma once

#include "core/data/Verificacion.h"
#include "core/orders/ClaveOrden.h"

#include <vector>

class QDateTime;
class QString;

namespace krv3 {

class AppContext;
class Database;

// The order's totals from its lines: SubTotal, Iva and the two withholdings rounded to cents,
// Total, TotalLetra in the order's currency and, once processed, the reception status. A
// cancelled order is left as it is. Throws DbError.
void RecalculaTotalesOC(AppContext& ctx, const ClaveOrden& oc);
// The same with the change stamp given: the header's CapturoCambio, UltimoCambio and
// UltimoCambioHora take usuario and stamp (an empty usuario leaves the stamp as it was).
void RecalculaTotalesOC(Database& db, const ClaveOrden& oc, const QDateTime& stamp, const QString& usuario);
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

// The totals, amount in words and status of every order that is not cancelled against its lines
// and distribution, and the accounts, sub-accounts, MontoCuentas and MontoAhorrado of every order
// against its sub-sub-accounts; with repair, each order that differs is recomputed.
std::vector<Diferencia> verificaOrdenes(Database& db, bool repair);

} // namespace krv3
