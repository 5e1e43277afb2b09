#pragma once

#include "core/orders/ClaveOrden.h"
#include "core/receptions/ClaveRecepcion.h"

namespace krv3 {

class AppContext;

// A new, unprocessed reception of a processed order that is not cancelled: the header from the
// order (supplier, currency and rate, terms, buyer, types, area, link, contract, work), one line
// per order line with something still to receive, for the part not yet received, and the order's
// distribution over its work and accounts. Stored in one unit through the reception rules, so the
// number, the defaults and the totals are theirs. The new key, or an empty Cia after telling why.
ClaveRecepcion CreaRecepcionDeOrden(AppContext& ctx, const ClaveOrden& oc);

} // namespace krv3
