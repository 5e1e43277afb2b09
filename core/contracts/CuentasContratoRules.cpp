/*
 * Record rules for the works, the three account levels and the change orders of a contract. Each
 * class builds its audit text in beforePost, keeps it in audit_ and writes it in afterPost, so the
 * log is only written for a post that succeeded. After a delete, the deleted row's values are read
 * through valor and claveDe. Posts and deletes of sub-sub-accounts and change orders go through
 * refresca, which recomputes the contract's totals, warns about budgets and throws Abort when the
 * recompute fails. registraReglasCuentasContrato binds each table name to a factory for its rules.
 */
#include "core/contracts/CuentasContratoRules.h"

#include "core/common/Texto.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/RegistroReglas.h"
#include "core/data/Renumera.h"
#include "core/data/Sellos.h"
#include "core/session/Accesos.h"
#include "core/works/CodigosCuenta.h"

namespace krv3 {

namespace {

// Literals are read as UTF-8 so that accented texts such as SinInformacion keep their characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Shown when a delete is refused because rows still depend on the row; works and account levels
// both use it.
const QString SinInformacion =
    QStringLiteral("No Factible Eliminar porque tiene Información Asociada. Verificar...");

// Sets each listed column to Money(), the value the rest of this code treats as zero.
void ceros(Dataset& ds, std::initializer_list<const char*> columns) {
    for (const char* c : columns)
        ds.setMoney(L(c), Money());
}

// Throwing Abort cancels the insert or delete that called the check.
void verificaAcceso(AppContext& ctx, int posicion) {
    if (!VerificaAcceso(ctx.usuario, posicion, ctx.ui)) throw Abort();
}

// With deleted set, the value comes from deletedValue, because after a delete the current row no
// longer holds the removed record.
QString valor(const Dataset& ds, const char* column, bool deleted) {
    return deleted ? ds.deletedValue(L(column)).toString() : ds.text(L(column));
}

ClaveContrato claveDe(const Dataset& ds, bool deleted) {
    return {valor(ds, "Cia", deleted), valor(ds, "Oficina", deleted), valor(ds, "Contrato", deleted)};
}

// "Obra: 0001 Cta: 000100 SCta: 001 SSCta: 01" down to the level given.
QString codigosDe(const Dataset& ds, int nivel, bool deleted) {
    // Each level adds its own code, so level 0 gives only the work and level 3 gives all four
    // codes.
    QString t = L("Obra: ") + valor(ds, "Obra", deleted);
    if (nivel >= 1) t += L(" Cta: ") + valor(ds, "Cuenta", deleted);
    if (nivel >= 2) t += L(" SCta: ") + valor(ds, "SubCuenta", deleted);
    if (nivel >= 3) t += L(" SSCta: ") + valor(ds, "SubSubCuenta", deleted);
    return t;
}

// Pads the code column of the given level with '0' to that level's digit count in the parameters;
// for example, a sub-account "1" with three digits is stored as "001".
void rellena(AppContext& ctx, Dataset& ds, int nivel) {
    const QString c = L(columnaCodigo(nivel));
    ds.setValue(c, RellenaCaracter(true, ds.text(c), QLatin1Char('0'), digitosCodigo(ctx.parametros, nivel)));
}

// ds: the dataset whose rows the recompute rewrote (amounts, flags, stamps); it reads them again
// so that its next change is made over what is stored.
void refresca(AppContext& ctx, const ClaveContrato& k, Dataset* ds = nullptr) {
    // A recompute that fails undoes the change with it: the totals never miss a row.
    if (!ActualizaContratoConAvisos(ctx, k)) throw Abort();
    // Runs only after a successful recompute, so the refreshed rows already hold the new totals.
    if (ds) ds->refresh();
}

} // namespace

// Recomputes first. If that fails it returns false at once, and no budget query or warning
// follows.
bool ActualizaContratoConAvisos(AppContext& ctx, const ClaveContrato& k) {
    if (!ActualizaTotalesContrato(ctx, k)) return false;
    QSqlQuery q = ctx.db.exec(L("SELECT EstatusPresupuesto, EstatusPresupuestoG FROM KRVContrato WHERE Cia = ? AND "
                                "Oficina = ? AND Contrato = ?"),
                              {k.Cia, k.Oficina, k.Contrato});
    // A contract row that cannot be found is not an error: there is nothing to warn about.
    if (!q.next()) return true;
    // Only a stored 1 counts as within budget. Any other value, null included, gives a warning.
    const bool cuentas = q.value(0).toInt() == 1;
    const bool global = q.value(1).toInt() == 1;
    const auto avisa = [&](const char* cola) {
        const QString texto = L("El Contrato: ") + k.texto() + L(cola);
        ctx.ui.message(texto);
        ctx.RegistraLogUsuario(texto, false);
    };
    // Both warnings can appear for the same change, and each is shown and logged separately.
    if (!cuentas) avisa(" Excede al Presupuesto de Obra en Cuentas. Revisar...");
    if (!global) avisa(" Excede al Presupuesto Global de Obra. Revisar...");
    return true;
}

// ---------------------------------------------------------------- works of a contract

void ObraContratoRules::onNewRecord(Dataset& ds) {
    ceros(ds, {"Monto", "Ejercido", "MontoAgregado", "RetencionFG", "AmortizadoFG", "Comprometido", "RetencionIVA",
               "RetencionISR"});
    // A new work starts flagged as within the global budget.
    ds.setValue(L("EstatusPresupuestoG"), 1);
    SellaAlta(ctx_, ds);
}

void ObraContratoRules::beforeInsert(Dataset&) {
    verificaAcceso(ctx_, Acceso::CuentasContrato);
}

void ObraContratoRules::beforePost(Dataset& ds) {
    SellaCambio(ctx_, ds);
    // Insert and edit are told apart here, while the state still shows which one it is.
    audit_ = (ds.state() == Dataset::State::Insert ? L("Alta Obra: ") : L("Modificó Obra: ")) + ds.text(L("Obra")) +
             L(" en Contrato: ") + claveDe(ds, false).texto();
}

void ObraContratoRules::afterPost(Dataset&) {
    // Clearing the text means a later afterPost that had no beforePost writes nothing.
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_, false);
    audit_.clear();
}

void ObraContratoRules::beforeDelete(Dataset& ds) {
    verificaAcceso(ctx_, Acceso::CuentasContrato);
    // Any account row under this work in this contract refuses the delete.
    const QVariant cuentas = ctx_.db.scalar(
        L("SELECT COUNT(*) FROM KRVContratoCuenta WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ?"),
        {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("Contrato")), ds.value(L("Obra"))});
    if (cuentas.toLongLong() > 0) {
        ctx_.ui.beep();
        ctx_.ui.message(SinInformacion);
        throw Abort();
    }
}

void ObraContratoRules::afterDelete(Dataset& ds) {
    const ClaveContrato k = claveDe(ds, true);
    ctx_.RegistraLogUsuario(L("Baja Obra: ") + valor(ds, "Obra", true) + L(" en Contrato: ") + k.texto(), false);
    // Calls ActualizaTotalesContrato directly, so removing a work shows no budget warnings. A
    // failed recompute aborts.
    if (!ActualizaTotalesContrato(ctx_, k)) throw Abort();
    ds.refresh();
}

void ObraContratoRules::calcFields(Dataset& ds) {
    // Example: Monto 100, MontoAgregado 20, Comprometido 30, Ejercido 50, IVA 5, ISR 3 give
    // MontoRevisado 120, Disponible 40, ComprometidoSRet 22, EjercidoSRet 58, DisponibleSRet 62.
    const Money revisado = ds.money(L("Monto")) + ds.money(L("MontoAgregado"));
    const Money comprometido = ds.money(L("Comprometido"));
    const Money ejercido = ds.money(L("Ejercido"));
    const Money retenciones = ds.money(L("RetencionIVA")) + ds.money(L("RetencionISR"));
    ds.setCalc(L("MontoRevisado"), QVariant::fromValue(revisado));
    ds.setCalc(L("Disponible"), QVariant::fromValue(revisado - comprometido - ejercido));
    ds.setCalc(L("ComprometidoSRet"), QVariant::fromValue(comprometido - retenciones));
    ds.setCalc(L("EjercidoSRet"), QVariant::fromValue(ejercido + retenciones));
    ds.setCalc(L("DisponibleSRet"), QVariant::fromValue(revisado - ejercido - retenciones));
}

// ---------------------------------------------------------------- account levels

QString CuentaContratoRules::tabla(int nivel) {
    // Any level other than 1 or 2 maps to the sub-sub-account table.
    return nivel == 1 ? L("KRVContratoCuenta") : nivel == 2 ? L("KRVContratoSubCuenta") : L("KRVContratoSubSubCuenta");
}

void CuentaContratoRules::onNewRecord(Dataset& ds) {
    ceros(ds, {"Monto", "MontoAgregado", "Ejercido"});
    // Only level 3 has dollar columns. Its rate starts at 1.0.
    if (nivel_ == 3) {
        ceros(ds, {"Dolares", "DolaresAgregado"});
        ds.setValue(L("TipoCambio"), 1.0);
    }
    ds.setValue(L("EstatusPresupuesto"), 1);
    SellaAlta(ctx_, ds);
}

void CuentaContratoRules::beforeInsert(Dataset&) {
    verificaAcceso(ctx_, Acceso::CuentasContrato);
}

void CuentaContratoRules::beforePost(Dataset& ds) {
    rellena(ctx_, ds, nivel_);
    if (nivel_ == 3) {
        // An amount typed in dollars only: its pesos at the row's rate.
        const Money dolares = ds.money(L("Dolares"));
        const double tipoCambio = ds.real(L("TipoCambio"));
        // The peso amount is only filled in when Monto is zero, the dollars are positive and the
        // rate is positive. 100 dollars at 17.5 give a Monto of 1750. A Monto typed by the user is
        // kept.
        if (ds.money(L("Monto")).isZero() && dolares > Money() && tipoCambio > 0)
            ds.setMoney(L("Monto"), dolares.times(tipoCambio));
    }
    SellaCambio(ctx_, ds);
    audit_ = (ds.state() == Dataset::State::Insert ? L("Alta ") : L("Modificó ")) + codigosDe(ds, nivel_, false) +
             L(" en Contrato: ") + claveDe(ds, false).texto();
}

void CuentaContratoRules::afterPost(Dataset& ds) {
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_, false);
    audit_.clear();
    // Only level 3 affects the contract totals, so posts at levels 1 and 2 recompute nothing.
    if (nivel_ == 3) refresca(ctx_, claveDe(ds, false), &ds);
}

void CuentaContratoRules::beforeDelete(Dataset& ds) {
    verificaAcceso(ctx_, Acceso::CuentasContrato);
    if (nivel_ == 3) return; // deleted with its change orders
    // The child table is the next level down. Level 1 matches children by Cuenta, and level 2 also
    // matches SubCuenta.
    QString sql = L("SELECT COUNT(*) FROM %1 WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ? AND Cuenta = ?")
                      .arg(tabla(nivel_ + 1));
    Binds binds = {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("Contrato")), ds.value(L("Obra")),
                   ds.value(L("Cuenta"))};
    if (nivel_ == 2) {
        sql += L(" AND SubCuenta = ?");
        binds << ds.value(L("SubCuenta"));
    }
    if (ctx_.db.scalar(sql, binds).toLongLong() > 0) {
        ctx_.ui.beep();
        ctx_.ui.message(SinInformacion);
        throw Abort();
    }
}

void CuentaContratoRules::afterDelete(Dataset& ds) {
    const ClaveContrato k = claveDe(ds, true);
    ctx_.RegistraLogUsuario(L("Baja ") + codigosDe(ds, nivel_, true) + L(" en Contrato: ") + k.texto(), false);
    // Levels 1 and 2 only audit the delete, since their children were already checked to be
    // absent.
    if (nivel_ != 3) return;
    // Its change orders go with it, in the same unit: none is left behind to be summed nowhere.
    ctx_.db.execute(L("DELETE FROM KRVContratoSubSubCuentaA WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND "
                      "Obra = ? AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?"),
                    {k.Cia, k.Oficina, k.Contrato, ds.deletedValue(L("Obra")), ds.deletedValue(L("Cuenta")),
                     ds.deletedValue(L("SubCuenta")), ds.deletedValue(L("SubSubCuenta"))});
    refresca(ctx_, k, &ds);
}

void CuentaContratoRules::calcFields(Dataset& ds) {
    ds.setCalc(L("Disponible"),
               QVariant::fromValue(ds.money(L("Monto")) + ds.money(L("MontoAgregado")) - ds.money(L("Ejercido"))));
}

// ---------------------------------------------------------------- change orders

void OrdenCambioRules::onNewRecord(Dataset& ds) {
    // OrdenCambio stays 0 until numera assigns the real number when an insert is posted.
    ds.setValue(L("Fecha"), ctx_.reloj.FechaServidor());
    ceros(ds, {"MontoAgregado", "Dolares"});
    ds.setValue(L("TipoCambio"), 1.0);
    ds.setValue(L("Tipo"), L("NA"));
    ds.setValue(L("OrdenCambio"), 0);
    SellaAlta(ctx_, ds);
}

void OrdenCambioRules::beforeInsert(Dataset&) {
    verificaAcceso(ctx_, Acceso::OrdenesCambio);
}

void OrdenCambioRules::numera(Dataset& ds) {
    const QVariant max = ctx_.db.scalar(
        L("SELECT MAX(OrdenCambio) FROM KRVContratoSubSubCuentaA WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND "
          "Obra = ? AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?"),
        {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("Contrato")), ds.value(L("Obra")),
         ds.value(L("Cuenta")), ds.value(L("SubCuenta")), ds.value(L("SubSubCuenta"))});
    // With no change orders yet, MAX is null, toLongLong gives 0, and the first number is 1.
    ds.setValue(L("OrdenCambio"), max.toLongLong() + 1);
}

void OrdenCambioRules::beforePost(Dataset& ds) {
    // Cleared first, so an edit that leaves the amount at zero writes no audit line.
    audit_.clear();
    // A change order carries the codes of all three levels, and each is padded.
    for (int nivel = 1; nivel <= 3; ++nivel)
        rellena(ctx_, ds, nivel);
    // An amount typed in dollars only: its pesos at the rate; a negative one deducts.
    const Money dolares = ds.money(L("Dolares"));
    const double tipoCambio = ds.real(L("TipoCambio"));
    // Unlike level 3 of the accounts, negative dollars count here: -10 at a rate of 20 give -200,
    // which is then marked DEDUCTIVA.
    if (ds.money(L("MontoAgregado")).isZero() && !dolares.isZero() && tipoCambio > 0)
        ds.setMoney(L("MontoAgregado"), dolares.times(tipoCambio));
    const int signo = ds.money(L("MontoAgregado")).sign();
    ds.setValue(L("Tipo"), signo > 0 ? L("ADITIVA") : signo < 0 ? L("DEDUCTIVA") : L("NA"));
    SellaCambio(ctx_, ds);
    // Only an insert is numbered, so an edit keeps its number. An edit is only audited when the
    // amount is not zero.
    if (ds.state() == Dataset::State::Insert) {
        numera(ds);
        audit_ = L("Alta Tipo: ");
    } else if (signo != 0) {
        audit_ = L("Modificó Tipo: ");
    }
}

Rules::PostErrorAction OrdenCambioRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user numbered a change order of the same sub-sub-account meanwhile: take the next.
    return reintentaConOtroNumero(ds, e, [&] {
        numera(ds);
        return true;
    });
}

namespace {
QString textoOrden(const Dataset& ds, bool deleted) {
    return codigosDe(ds, 3, deleted) + L(" Ord.Cambio: ") + valor(ds, "OrdenCambio", deleted) + L(" Contrato: ") +
           claveDe(ds, deleted).texto();
}
} // namespace

void OrdenCambioRules::afterPost(Dataset& ds) {
    // The Tipo is read after the post, so the log shows the Tipo that was stored.
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_ + ds.text(L("Tipo")) + L(" ") + textoOrden(ds, false), false);
    audit_.clear();
    // No dataset is passed, so the change-order rows are not read again after the recompute.
    refresca(ctx_, claveDe(ds, false));
}

void OrdenCambioRules::afterDelete(Dataset& ds) {
    ctx_.RegistraLogUsuario(L("Baja  ") + textoOrden(ds, true), false);
    refresca(ctx_, claveDe(ds, true));
}

// The three account levels share one class, and each factory captures its own level.
void registraReglasCuentasContrato(RegistroReglas& r) {
    r.registra(L("KRVContratoObra"), [](AppContext& c) { return std::make_unique<ObraContratoRules>(c); });
    for (int nivel = 1; nivel <= 3; ++nivel)
        r.registra(CuentaContratoRules::tabla(nivel),
                   [nivel](AppContext& c) { return std::make_unique<CuentaContratoRules>(c, nivel); });
    r.registra(L("KRVContratoSubSubCuentaA"), [](AppContext& c) { return std::make_unique<OrdenCambioRules>(c); });
}

} // namespace krv3
