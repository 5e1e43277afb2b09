#pragma once

#include "core/common/Money.h"
#include "core/orders/PresupuestoOrden.h"

class QSqlQuery;
class QString;

namespace krv3 {

class AppContext;
class DbError;

// What the budget checks of orders and receptions share.

// A failing row: beep, the message, and its audit row as an error.
void avisaPresupuesto(AppContext& ctx, const QString& texto);

// The database failed in the middle of a check: its message is shown and traced, and what was
// not checked is not taken as within budget nor valid.
void fallaPresupuesto(AppContext& ctx, const DbError& e, ResultadoPresupuesto& r);

// Over budget when what is available, with one cent of tolerance, does not cover the amount.
bool excedePresupuesto(Money disponible, Money aEjercer);

// The columns of a work node that say what it has left, not counting what is committed, to be
// selected first; disponibleObra reads them back.
extern const char* const ColumnasDisponibleObra;
Money disponibleObra(const QSqlQuery& q);

} // namespace krv3
