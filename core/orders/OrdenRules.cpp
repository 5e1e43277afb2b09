/*
 * Record rules of order headers in KRVOCC: defaults on a new order, checks and numbering before
 * post, a new number after a key clash, deletion of the order's lines and account rows, audit log
 * entries, and registration of the header, line and account rules. beforePost sets audit_ only on
 * insert and afterPost writes and clears it, so edits log nothing. EliminaOC runs the delete in a
 * transaction, so beforeDelete's row deletes and the header removal commit or roll back together.
 */
#include "core/orders/OrdenRules.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Folios.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RegistroReglas.h"
#include "core/data/Renumera.h"
#include "core/data/Sellos.h"
#include "core/orders/ClaveOrden.h"
#include "core/orders/CuentasOrdenRules.h"
#include "core/orders/LineaOrdenRules.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Shows the message, then throws Abort naming the column; callers never get control back.
[[noreturn]] void rechaza(AppContext& ctx, const QString& message, const char* campo) {
    ctx.ui.message(message);
    throw Abort(L(campo));
}

// With deleted set it reads the values the row held before deletion, which afterDelete needs for
// its log entry.
ClaveOrden claveDe(const Dataset& ds, bool deleted) {
    const auto v = [&](const char* c) { return deleted ? ds.deletedValue(L(c)) : ds.value(L(c)); };
    return {v("Cia").toString(), v("Oficina").toString(), v("NumOC").toInt()};
}

bool vacio(const Dataset& ds, const char* columna) {
    return ds.text(L(columna)).trimmed().isEmpty();
}

} // namespace

void OrdenRules::onNewRecord(Dataset& ds) {
    const Parametros& p = ctx_.parametros;
    // The session's company and office: the parameter row's defaults, already replaced by the
    // user's own when the login loaded them.
    ds.setValue(L("Cia"), p.CiaDefault);
    ds.setValue(L("Oficina"), p.OficinaDefault);
    // Zero marks an order not yet numbered; beforePost draws a number only while it is still zero.
    ds.setValue(L("NumOC"), 0);
    SellaAlta(ctx_, ds);
    // Copies FechaAlta, so it must follow SellaAlta, which sets it.
    ds.setValue(L("Fecha"), ds.value(L("FechaAlta")));
    ds.setValue(L("Moneda"), L("PESOS"));
    ds.setValue(L("Paridad"), 1.0);
    ds.setValue(L("Procesada"), 0);
    ds.setValue(L("Estatus"), L("NP"));
    ds.setValue(L("Tipo"), L("COTIZACION"));
    ds.setValue(L("Comprador"), L("NA"));
    ds.setValue(L("ProveedorNombre"), L("NA"));
    for (const char* c :
         {"SubTotal", "Iva", "Total", "MontoCuentas", "MontoAhorrado", "RetencionIVA", "RetencionISR"})
        ds.setMoney(L(c), Money());
    ds.setValue(L("Impresiones"), 0);
    ds.setValue(L("FacturarA"), p.FacturarA);
    ds.setValue(L("EnviarA"), p.EnviarA);
    ds.setValue(L("TipoRecepcion"), L("NORMAL"));
    ds.setValue(L("TipoDocumento"), L("FACTURA"));
    ds.setValue(L("Area"), ctx_.usuario.TipoObra);
    ds.setValue(L("TipoObra"), ctx_.usuario.TipoObra);
    ds.setValue(L("TipoCompra"), L("GENERAL"));
    ds.setValue(L("RequiereObra"), 1);
    ds.setValue(L("Liga"), L("OBRA"));
}

bool OrdenRules::numera(Dataset& ds) {
    // One atomic draw of the office's counter; an office without its counter row gives nothing
    // (the user has been told) and the order is not saved.
    const auto folio = FolioOficina(ctx_, ds.text(L("Oficina")), L("FolioOrdenCompra"), true);
    if (!folio) return false;
    ds.setValue(L("NumOC"), *folio);
    return true;
}

void OrdenRules::beforePost(Dataset& ds) {
    // Cleared first so a rejected post leaves nothing for afterPost to log.
    audit_.clear();
    const bool pesos = ds.text(L("Moneda")).trimmed() == QLatin1String("PESOS");
    // A non-peso currency needs a positive parity; !(x > 0) also rejects NaN. E.g. "DOLARES" with
    // parity 0 is refused, while pesos are forced to 1.0.
    if (!pesos && !(ds.real(L("Paridad")) > 0))
        rechaza(ctx_, L("Paridad Debe ser Mayor a Cero. No Factible..."), "Paridad");
    if (pesos) ds.setValue(L("Paridad"), 1.0);
    if (vacio(ds, "Cia")) rechaza(ctx_, L("Falta Asignar la Compañía de OC. No Factible..."), "Cia");
    if (vacio(ds, "Oficina")) rechaza(ctx_, L("Falta Asignar la Oficina de OC. No Factible..."), "Oficina");
    if (vacio(ds, "Obra")) rechaza(ctx_, L("Falta Asignar la Obra de OC. No Factible..."), "Obra");
    if (ds.text(L("Liga")).trimmed() == QLatin1String("CONTRATO") && vacio(ds, "Contrato"))
        rechaza(ctx_, L("Falta Asignar el Contrato de OC. No Factible..."), "Contrato");
    SellaCambio(ctx_, ds);
    // Edits end here; numbering and the audit text apply only to a new order.
    if (ds.state() != Dataset::State::Insert) return;
    // A nonzero NumOC already on the record is kept as is.
    if (ds.integer(L("NumOC")) == 0 && !numera(ds)) throw Abort(L("NumOC"));
    audit_ = L("Alta OC: ");
}

Rules::PostErrorAction OrdenRules::onPostError(Dataset& ds, const DbError& e) {
    // Another order holds the number already (one stored past the counter): the next one.
    return reintentaConOtroNumero(ds, e, [&] {
        ctx_.ui.message(L("Asignando Folio Nuevo de Ord.Compra..."));
        return numera(ds);
    });
}

void OrdenRules::afterPost(Dataset& ds) {
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_ + claveDe(ds, false).texto(), false);
    audit_.clear();
}

void OrdenRules::beforeDelete(Dataset& ds) {
    // The order's rows go in the same unit as the header: a failure keeps all of them.
    const Binds k = {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumOC"))};
    // Lines first, then the three levels of the account distribution, all keyed by the order.
    for (const char* tabla : {"KRVOCD", "KRVOCCuenta", "KRVOCSubCuenta", "KRVOCSubSubCuenta"})
        ctx_.db.execute(L("DELETE FROM %1 WHERE Cia = ? AND Oficina = ? AND NumOC = ?").arg(L(tabla)), k);
}

void OrdenRules::afterDelete(Dataset& ds) {
    ctx_.RegistraLogUsuario(L("Baja OC: ") + claveDe(ds, true).texto(), false);
}

void OrdenRules::calcFields(Dataset& ds) {
    ds.setCalc(L("EsPedido"), ds.flag(L("Procesada")));
}

bool EliminaOC(AppContext& ctx, Dataset& ordenes) {
    // No current record: nothing is deleted.
    if (ordenes.recNo() < 0) return false;
    const QString failure =
        L("Error al Eliminar Tablas Asociadas a KRVOCC de O.C.: ") + claveDe(ordenes, false).texto();
    try {
        Transaction t(ctx.db);
        ordenes.remove();
        t.commit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        // Reported once the delete is undone, so the audit rows of the failure are kept.
        reportaErrorBD(ctx, failure, e, &ordenes);
        // Reloads the dataset after the rollback; a database error while reloading is ignored.
        try {
            ordenes.refresh();
        } catch (const DbError&) {
        }
        return false;
    }
}

void registraReglasOrdenes(RegistroReglas& r) {
    r.registra(L("KRVOCC"), [](AppContext& c) { return std::make_unique<OrdenRules>(c); });
    r.registra(L("KRVOCD"), [](AppContext& c) { return std::make_unique<LineaOrdenRules>(c); });
    // Each of the levels 1 to 3 has its own table and its own rules object.
    for (int nivel = 1; nivel <= 3; ++nivel)
        r.registra(CuentaOrdenRules::tabla(nivel),
                   [nivel](AppContext& c) { return std::make_unique<CuentaOrdenRules>(c, nivel); });
}

} // namespace krv3
