/*
 * Writes the creation and last-change stamps into the dataset's current row, with the session's
 * user as author and the session clock as the source of date and time.
 */
#include "core/data/Sellos.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"

namespace krv3 {

void SellaAlta(AppContext& ctx, Dataset& ds) {
    // One reading of the clock feeds both columns, so the date and the time never straddle
    // midnight between two readings.
    const QDateTime now = ctx.reloj.ahora();
    ds.setValue(QStringLiteral("Capturo"), ctx.usuario.Usuario);
    ds.setValue(QStringLiteral("FechaAlta"), now.date());
    ds.setValue(QStringLiteral("FechaAltaHora"), now.time());
}

void SellaCambio(AppContext& ctx, Dataset& ds) {
    const QDateTime now = ctx.reloj.ahora();
    ds.setValue(QStringLiteral("CapturoCambio"), ctx.usuario.Usuario);
    ds.setValue(QStringLiteral("UltimoCambio"), now.date());
    ds.setValue(QStringLiteral("UltimoCambioHora"), now.time());
}

} // namespace krv3
