/*
 * Carries out the work editor's operations on the current work row of a KRVObra dataset, and the
 * deletion of a budget entry. Each operation checks the user's position and that a usable row is
 * selected, then asks for confirmation before changing anything. Changes run inside a Transaction
 * that is committed only after the post and the audit row. An Abort from a rule or a DbError
 * leaves the pending edit dropped, and only the database text of a DbError is shown. Deleting a
 * closed work goes through EliminaObra, which applies the rules' guards and removes the child
 * rows.
 */
#include "core/works/OperacionesObra.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/session/Accesos.h"
#include "core/works/ObraRules.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Joins office and work with a hyphen, e.g. office "01" and work "123" give "01-123", the key used
// in audit texts.
QString clave(const Dataset& obras) {
    return obras.text(L("Oficina")) + L("-") + obras.text(L("Obra"));
}

// A row counts only when the dataset is open, positioned and not empty; callers then return false
// without a message.
bool hayObra(const Dataset& obras) {
    return obras.state() != Dataset::State::Inactive && obras.recNo() >= 0 && !obras.isEmpty();
}

// A failed operation leaves the work as stored: the pending edit is dropped and re-read.
void descarta(AppContext& ctx, Dataset& obras, const QString& error) {
    obras.cancel();
    // Cancel comes first so the refresh shows the stored values; a failing refresh is swallowed so
    // the original error still reaches the user.
    try {
        obras.refresh();
    } catch (const DbError&) {
    }
    if (error.isEmpty()) return; // a rule refused and already said why
    ctx.ui.beep();
    ctx.ui.error(error);
}

} // namespace

// Issues one UPDATE per level, with the table from CuentaObraRules::tabla; each row copies its own
// Presupuesto, so the frozen amount is whatever that column holds when this runs.
void CongelaCuentasObra(Database& db, const QString& oficina, const QString& obra, const QDate& fecha) {
    for (NivelCuenta n : {NivelCuenta::Cuenta, NivelCuenta::SubCuenta, NivelCuenta::SubSubCuenta})
        db.execute(L("UPDATE %1 SET PresupuestoOriginal = Presupuesto, PresupuestoOriginalFecha = ? "
                     "WHERE Oficina = ? AND Obra = ?")
                       .arg(CuentaObraRules::tabla(n)),
                   {fecha, oficina, obra});
}

bool AutorizaObra(AppContext& ctx, Dataset& obras) {
    if (!VerificaAcceso(ctx.usuario, Acceso::AutorizarPresupuesto, ctx.ui)) return false;
    // A work still being inserted is refused, since the accounts are frozen by the stored office
    // and work key.
    if (!hayObra(obras) || obras.state() == Dataset::State::Insert) return false;
    if (!ctx.ui.confirm(L("¿ Desea Autorizar Presupuesto de Obra ?"), L("Autoriza Obra"))) return false;
    // One server date is used for the work and for all account levels, so every frozen amount
    // carries the same date.
    const QDate hoy = ctx.reloj.FechaServidor();
    const QString oficina = obras.text(L("Oficina"));
    const QString obra = obras.text(L("Obra"));
    try {
        Transaction t(ctx.db);
        obras.setValue(L("Autorizado"), 1);
        obras.setValue(L("AutorizadoFecha"), hoy);
        obras.setValue(L("AutorizadoCapturo"), ctx.usuario.Usuario);
        obras.setValue(L("PresupuestoOriginal"), obras.value(L("Presupuesto")));
        obras.setValue(L("PresupuestoOriginalFecha"), hoy);
        // The work is posted before the accounts are frozen; if a rule refuses the post, no
        // account row has been touched yet.
        obras.post();
        CongelaCuentasObra(ctx.db, oficina, obra, hoy);
        ctx.RegistraLogUsuario(L("Autorizó Obra: ") + oficina + L("-") + obra, false);
        t.commit();
    } catch (const Abort&) {
        descarta(ctx, obras, QString());
        return false;
    } catch (const DbError& e) {
        descarta(ctx, obras, e.text());
        return false;
    }
    ctx.ui.message(L("Presupuesto Autorizado"));
    return true;
}

bool ReactivaObra(AppContext& ctx, Dataset& obras) {
    if (!VerificaAcceso(ctx.usuario, Acceso::EditarObra, ctx.ui)) return false;
    if (!hayObra(obras) || obras.text(L("Estatus")) != QLatin1String("TERMINADA")) return false;
    if (!ctx.ui.confirm(L("¿ Desea Re-Activar Obra ?"), L("Obras"))) return false;
    try {
        Transaction t(ctx.db);
        obras.setValue(L("Estatus"), L("ACTIVA"));
        obras.post();
        // The key is read after the post, so the log names the row as stored.
        ctx.RegistraLogUsuario(L("Obra: ") + clave(obras) + L(" cambió a Estatus: ACTIVA"), false);
        t.commit();
    } catch (const Abort&) {
        // A refused post only drops the edit; the rule has already reported why.
        obras.cancel();
        return false;
    } catch (const DbError& e) {
        descarta(ctx, obras, e.text());
        return false;
    }
    return true;
}

bool BorraObraTerminada(AppContext& ctx, Dataset& obras) {
    if (!VerificaAcceso(ctx.usuario, Acceso::BorrarObra, ctx.ui)) return false;
    if (!hayObra(obras) || obras.state() == Dataset::State::Insert) return false;
    // Accounts are counted before the status is checked, so a work with any KRVObraCuenta row gets
    // the associated-information message even when it is not TERMINADA.
    const qint64 cuentas = ctx.db
                               .scalar(L("SELECT COUNT(*) FROM KRVObraCuenta WHERE Oficina = ? AND Obra = ?"),
                                       {obras.value(L("Oficina")), obras.value(L("Obra"))})
                               .toLongLong();
    if (cuentas > 0) {
        ctx.ui.beep();
        ctx.ui.message(L("No Factible Eliminar porque tiene Información Asociada. Verificar..."));
        return false;
    }
    if (obras.text(L("Estatus")) != QLatin1String("TERMINADA")) {
        ctx.ui.message(L("No Factible Borrar Obra. Debe estar en Estatus TERMINADA..."));
        return false;
    }
    if (!ctx.ui.confirm(L("¿ Desea Borrar Obra ?"), L("Obras"))) return false;
    // The confirmation is taken here; EliminaObra then runs the guards and deletes the children.
    return EliminaObra(ctx, obras);
}

bool BorraPresupuestoObra(AppContext& ctx, bool obraAutorizada, Dataset& entradas) {
    if (!VerificaAcceso(ctx.usuario, Acceso::PresupuestoObra, ctx.ui)) return false;
    if (entradas.isEmpty() || entradas.state() == Dataset::State::Insert) return false;
    try {
        // VerificaObraNoTerminada beeps and shows its own message before throwing Abort, so the
        // catch only returns.
        VerificaObraNoTerminada(ctx, entradas.value(L("Oficina")), entradas.value(L("Obra")));
    } catch (const Abort&) {
        return false;
    }
    // Comparison is strictly above zero: e.g. Presupuesto 0 with PresupuestoAgregado 10.00 blocks
    // the delete in an authorized work, while both at 0 allow it.
    if (obraAutorizada &&
        (entradas.money(L("Presupuesto")) > Money() || entradas.money(L("PresupuestoAgregado")) > Money())) {
        ctx.ui.beep();
        ctx.ui.message(
            L("No Factible Borrar Presupuesto. Existen Monto en Presupuesto o Agregado. Verificar..."));
        return false;
    }
    if (!ctx.ui.confirm(L("¿ Desea Borrar Presupuesto de Cuenta ?"), L("Obras"))) return false;
    try {
        Transaction t(ctx.db);
        entradas.remove();
        t.commit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        ctx.ui.beep();
        ctx.ui.error(e.text());
        // This refresh is not guarded, unlike the one in descarta, so a DbError raised by it
        // propagates to the caller.
        entradas.refresh();
        return false;
    }
}

} // namespace krv3
