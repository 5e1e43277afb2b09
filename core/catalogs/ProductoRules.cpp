/*
 * Enforces the product record rules and records product goods movements. A new record starts with
 * the placeholder code "NA" and default values. beforePost checks the required fields, stamps the
 * change, and then, for an insert still marked "NA", draws the next number from the product
 * counter. If the save then hits a key violation, onPostError draws another number and asks for a
 * retry. RegistraMovimientoProducto is separate from the rules: it reads the product and, on an
 * exact "ENTRADA", writes the discounted last cost in one transaction.
 */
#include "core/catalogs/ProductoRules.h"

#include "core/common/Money.h"
#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Folios.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/Sellos.h"
#include "core/session/Accesos.h"

namespace krv3 {

void ProductoRules::beforeInsert(Dataset&) {
    // Throwing Abort stops the insert before any record is added.
    if (!VerificaAcceso(ctx_.usuario, Acceso::AgregarProducto, ctx_.ui)) throw Abort();
}

void ProductoRules::beforeDelete(Dataset&) {
    if (!VerificaAcceso(ctx_.usuario, Acceso::BorrarProducto, ctx_.ui)) throw Abort();
}

void ProductoRules::onNewRecord(Dataset& ds) {
    // "NA" is the marker beforePost tests before drawing a number. A code the user types over it
    // is kept as typed.
    ds.setValue(QStringLiteral("Codigo"), QStringLiteral("NA"));
    SellaAlta(ctx_, ds);
    // The int cast truncates the parameter, so 16.0 gives 16 and 15.5 gives 15.
    ds.setValue(QStringLiteral("PorcIva"), int(ctx_.parametros.PorcIva));
    ds.setValue(QStringLiteral("Unidad"), QString());
    ds.setValue(QStringLiteral("Moneda"), ctx_.parametros.MonedaBase);
    ds.setMoney(QStringLiteral("Costo"), Money());
    ds.setMoney(QStringLiteral("UltimoCosto"), Money());
    ds.setValue(QStringLiteral("Existencia"), 0.0);
    ds.setValue(QStringLiteral("Servicio"), 0);
    ds.setValue(QStringLiteral("Modelo"), QString());
    ds.setValue(QStringLiteral("UltimoCostoDolares"), 0.0);
    ds.setValue(QStringLiteral("TipoProducto"), QStringLiteral("NA"));
}

bool ProductoRules::asignaCodigo(Dataset& ds) {
    // When the counter yields no value, false is returned and Codigo is left untouched.
    const auto folio = SiguienteFolio(ctx_, QStringLiteral("FolioProducto"));
    if (!folio) return false;
    // Stored as the six-digit code, so folio 42 becomes "000042".
    ds.setValue(QStringLiteral("Codigo"), RellenaCeros(*folio, 6));
    return true;
}

void ProductoRules::beforePost(Dataset& ds) {
    static const struct {
        const char* campo;
        const char* mensaje;
    } requeridos[] = {
        {"Nombre", "Falta Alimentar el Nombre del Producto. No Factible..."},
        {"Modelo", "Falta Alimentar el Modelo del Producto. No Factible..."},
    };
    // The fields are checked in table order, and a text of only blanks counts as missing. The
    // first missing field stops the save, so a record lacking both fields reports only Nombre.
    for (const auto& r : requeridos) {
        if (!ds.text(QLatin1String(r.campo)).trimmed().isEmpty()) continue;
        ctx_.ui.beep();
        ctx_.ui.message(QString::fromUtf8(r.mensaje));
        throw Abort(QString::fromLatin1(r.campo));
    }
    // Stamping and drawing a number come after validation, so a rejected record uses up no number
    // from the counter.
    SellaCambio(ctx_, ds);
    // Only inserts still marked "NA" draw a number. Edits and typed codes keep their code.
    if (ds.state() == Dataset::State::Insert && ds.text(QStringLiteral("Codigo")) == QLatin1String("NA") &&
        !asignaCodigo(ds))
        throw Abort(); // no number could be drawn: nothing is saved
}

Rules::PostErrorAction ProductoRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user took the same code meanwhile: draw the next one and try again.
    if (e.kind() != DbError::Kind::KeyViolation || ds.state() != Dataset::State::Insert)
        return PostErrorAction::Fail;
    // If the redraw itself fails, the save fails instead of retrying with the same code.
    return asignaCodigo(ds) ? PostErrorAction::Retry : PostErrorAction::Fail;
}

bool RegistraMovimientoProducto(AppContext& ctx, const MovimientoProducto& m) {
    try {
        QSqlQuery q = ctx.db.exec(
            QStringLiteral(
                "SELECT Codigo, Costo, UltimoCosto, Servicio, Modelo FROM KRVProducto WHERE Codigo = ?"),
            {m.codigo});
        // A missing product is reported and returns false before anything is written.
        if (!q.next()) {
            ctx.reportaError(QStringLiteral("Error 1 al Registrar Movimiento ") + m.tipo +
                                 QStringLiteral(". No Encontró el Producto: ") + m.codigo,
                             QStringLiteral("No existe el producto."));
            return false;
        }
        // Column 3 is Servicio, so a service returns success without touching any cost.
        if (q.value(3).toInt() != 0) return true; // services carry no stock
        const double costo =
            m.costoUnitario == 0 ? Money::fromVariant(q.value(2)).toDouble() : m.costoUnitario;
        // finish releases the read before the transaction opens.
        q.finish();
        // The comparison is exact, so "ENTRADA-INT", "SALIDA" and "SALIDA PEND" all return true
        // without writing.
        if (m.tipo != QLatin1String("ENTRADA")) return true;
        try {
            Transaction t(ctx.db);
            // Both discounts apply one after the other. For example, a cost of 100 with 10 and 5
            // percent gives 0.90 × 0.95 × 100 = 85.50.
            const Money neto = Money::fromDouble((1 - m.porcDesc / 100) * (1 - m.porcDesc2 / 100) * costo);
            ctx.db.execute(
                QStringLiteral("UPDATE QALProducto SET UltimoCosto = ?, UltimaEntrada = ? WHERE Codigo = ?"),
                {neto.toSqlText(), QDateTime(m.fecha, QTime(0, 0)), m.codigo});
            // The dollar cost is written only when positive, inside the same transaction, so both
            // updates commit together.
            if (m.costoUnitarioDolares > 0)
                ctx.db.execute(QStringLiteral("UPDATE QALProducto SET UltimoCostoDolares = ?, "
                                              "UltimaEntradaDolares = ? WHERE Codigo = ?"),
                               {Money::fromDouble(m.costoUnitarioDolares).toSqlText(),
                                QDateTime(m.fecha, QTime(0, 0)), m.codigo});
            t.commit();
        } catch (const DbError& e) {
            // An update failure gets the "QueryUPP" message. The outer catch reports failures of
            // the initial read.
            reportaErrorBD(ctx,
                           QStringLiteral("Error 1 al Registrar Movimiento ") + m.tipo +
                               QStringLiteral(". QueryUPP"),
                           e);
            return false;
        }
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx,
                       QStringLiteral("Error al Iniciar Registro de Movimiento ") + m.tipo +
                           QStringLiteral(" para Producto: ") + m.codigo,
                       e);
        return false;
    }
}

} // namespace krv3
