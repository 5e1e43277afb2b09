/*
 * Shared steps of the order and reception budget checks: how a failing row or database error is
 * reported, the one-cent tolerance test, and what a work node has available.
 */
#include "core/orders/ChequeoPresupuesto.h"

#include "core/data/AppContext.h"
#include "core/data/DbError.h"
#include "core/data/GrabaRegistro.h"

#include <QSqlQuery>

namespace krv3 {

void avisaPresupuesto(AppContext& ctx, const QString& texto) {
    ctx.ui.beep();
    ctx.ui.error(texto);
    ctx.RegistraLogUsuario(texto, true);
}

void fallaPresupuesto(AppContext& ctx, const DbError& e, ResultadoPresupuesto& r) {
    ctx.rastreo.EscribeRastreo(e.text());
    ctx.ui.beep();
    ctx.ui.error(DescribeErrorBD(e));
    r.dentro = false;
    r.valido = false;
}

bool excedePresupuesto(Money disponible, Money aEjercer) {
    // Example: with 100.00 available, 100.01 gives 0 and passes, while 100.02 gives -0.01 and
    // exceeds.
    return (disponible + Money::fromCents(1) - aEjercer).sign() < 0;
}

const char* const ColumnasDisponibleObra =
    "COALESCE(Presupuesto, 0), COALESCE(PresupuestoAgregado, 0), COALESCE(PorPagar, 0), COALESCE(Ejercido, 0), "
    "COALESCE(Potencial, 0)";

Money disponibleObra(const QSqlQuery& q) {
    const auto m = [&](int i) { return Money::fromVariant(q.value(i)); };
    // Values are read by position, so ColumnasDisponibleObra must be the query's first five
    // columns in this order.
    return m(0) + m(1) - m(2) - m(3) - m(4);
}

} // namespace krv3
