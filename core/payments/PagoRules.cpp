/*
 * Keeps the payment rows of a reception consistent with the reception and with what depends on it.
 * A new row gets fixed defaults and its reception's values. beforePost checks the row, numbers an
 * insert from the office's counter and records what afterPost needs in audit_ and anterior_, so
 * the two must run in that order for a post. After a post or delete the audit row is written and
 * RecalculaPagosRecepcion recomputes the reception's balances and status, then the order, work and
 * contract amounts fed by them.
 */
#include "core/payments/PagoRules.h"

#include "core/contracts/TotalesContrato.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Dialect.h"
#include "core/data/Folios.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RegistroReglas.h"
#include "core/data/Renumera.h"
#include "core/orders/AcumuladosObra.h"
#include "core/payments/CalculosPago.h"

#include <QSqlQuery>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Shows the message, then throws Abort carrying the field's name. It never returns, so a check
// after a call runs only when the earlier one passed.
[[noreturn]] void rechaza(AppContext& ctx, const QString& message, const char* campo) {
    ctx.ui.message(message);
    throw Abort(L(campo));
}

// Picks the deleted values, else the pre-edit values when old is set, else the current ones;
// deleted wins over old. Cia and Oficina are trimmed so the key binds without padding.
ClaveRecepcion recepcionDe(const Dataset& ds, bool deleted, bool old = false) {
    const auto v = [&](const char* c) {
        return deleted ? ds.deletedValue(L(c)) : old ? ds.oldValue(L(c)) : ds.value(L(c));
    };
    return {v("Cia").toString().trimmed(), v("Oficina").toString().trimmed(), v("NumRec").toInt()};
}

QString clavePago(const Dataset& ds, bool deleted) {
    const QVariant pago = deleted ? ds.deletedValue(L("Pago")) : ds.value(L("Pago"));
    // Audit text: the reception's text form, a dash and the payment number.
    return recepcionDe(ds, deleted).texto() + L("-") + QString::number(pago.toInt());
}

Binds binds(const ClaveRecepcion& r) {
    return {r.Cia, r.Oficina, r.NumRec};
}

const char* const PorClave = "Cia = ? AND Oficina = ? AND NumRec = ?";

} // namespace

void PagoRules::onNewRecord(Dataset& ds) {
    // What does not depend on the reception first, so a row without one still has them.
    ds.setValue(L("Pago"), 0);
    ds.setValue(L("Estatus"), L("Programado"));
    ds.setValue(L("Tipo"), L("PAGO"));
    ds.setValue(L("Capturo"), ctx_.usuario.Usuario);
    ds.setMoney(L("Monto"), Money());
    ds.setValue(L("FormaPago"), L("Transferencia"));
    ValoresDeRecepcion(ctx_.db, ds);
}

void ValoresDeRecepcion(Database& db, Dataset& ds) {
    const ClaveRecepcion rec = recepcionDe(ds, false);
    // A key with an empty part or NumRec 0, or no matching reception, leaves the row's values
    // untouched. This is why a row appended before its key is set gets nothing here.
    if (rec.Cia.isEmpty() || rec.Oficina.isEmpty() || rec.NumRec == 0) return;
    QSqlQuery q = db.exec(L("SELECT Factura, NumOC, Proveedor, ProveedorNombre, Moneda, Comprador, Paridad, "
                            "Area, Fecha, Plazo, FacturaFecha FROM KRVRecC WHERE %1")
                              .arg(L(PorClave)),
                          binds(rec));
    if (!q.next()) return;
    ds.setValue(L("Factura"), q.value(0));
    ds.setValue(L("NumOC"), q.value(1).toInt());
    ds.setValue(L("Proveedor"), q.value(2));
    ds.setValue(L("ProveedorNombre"), q.value(3));
    ds.setValue(L("Moneda"), q.value(4));
    ds.setValue(L("Comprador"), q.value(5));
    // A NULL rate becomes 0.0, which beforePost refuses for every currency but PESOS.
    ds.setValue(L("Paridad"), q.value(6).toDouble());
    ds.setValue(L("TipoObra"), q.value(7));
    const QDate fecha = q.value(8).toDate();
    // The due date is the reception date plus Plazo days: a reception dated the 1st with Plazo 30
    // falls due 30 days later. With no valid reception date Fecha stays unset, and beforePost
    // refuses the row until one is given.
    if (fecha.isValid()) ds.setValue(L("Fecha"), fecha.addDays(q.value(9).toInt()));
    // The invoice's own date, not the date the invoice was received.
    ds.setValue(L("FacturaFecha"), q.value(10).toDate());
}

bool PagoRules::numera(Dataset& ds) {
    // One atomic draw of the office's counter; an office without its counter row gives nothing
    // (the user has been told) and the payment is not saved.
    const auto folio = FolioOficina(ctx_, ds.text(L("Oficina")).trimmed(), L("FolioRecepcionPago"), true);
    if (!folio) return false;
    ds.setValue(L("Pago"), *folio);
    return true;
}

void PagoRules::beforePost(Dataset& ds) {
    // Cleared first, so a post aborted earlier cannot leave an insert text behind for this one.
    audit_.clear();
    const ClaveRecepcion rec = recepcionDe(ds, false);
    // On an edit the pre-edit key is kept, so afterPost can also recompute the reception the row
    // leaves. Otherwise both keys are equal and only one recompute happens.
    anterior_ = ds.state() == Dataset::State::Edit ? recepcionDe(ds, false, true) : rec;
    if (rec.Cia.isEmpty() || rec.Oficina.isEmpty() || rec.NumRec == 0)
        rechaza(ctx_, L("Falta Asignar la Recepción del Pago. No Factible..."), "NumRec");
    if (ctx_.db.scalar(L("SELECT COUNT(*) FROM KRVRecC WHERE %1").arg(L(PorClave)), binds(rec)).toInt() == 0)
        rechaza(ctx_, L("No Encontró Recepción: ") + rec.texto(), "NumRec");
    const QString moneda = ds.text(L("Moneda")).trimmed();
    if (!MonedaValida(moneda))
        rechaza(ctx_, L("Moneda No Válida: ") + moneda + L(". No Factible..."), "Moneda");
    // Every currency but the base one needs its rate: the base-currency amounts of the lists
    // multiply by it.
    if (moneda == QLatin1String("PESOS"))
        ds.setValue(L("Paridad"), 1.0);
    else if (!(ds.real(L("Paridad")) > 0))
        rechaza(ctx_, L("Paridad Debe ser Mayor a Cero. No Factible..."), "Paridad");
    // Only these four status texts pass, after trimming.
    const QString estatus = ds.text(L("Estatus")).trimmed();
    if (!QStringList{L("Programado"), L("Pagado"), L("Postfechado"), L("Cancelado")}.contains(estatus))
        rechaza(ctx_, L("Estatus de Pago No Válido: ") + estatus + L(". No Factible..."), "Estatus");
    const QString tipo = ds.text(L("Tipo")).trimmed();
    if (tipo != QLatin1String("PAGO") && tipo != QLatin1String("NOTA DE CREDITO"))
        rechaza(ctx_, L("Tipo de Pago No Válido: ") + tipo + L(". No Factible..."), "Tipo");
    // Zero and negative amounts are refused; a credit note is also a positive amount, and Tipo
    // marks it.
    if (!(ds.money(L("Monto")).sign() > 0))
        rechaza(ctx_, L("El Monto del Pago Debe ser Mayor a Cero. No Factible..."), "Monto");
    if (!ds.date(L("Fecha")).isValid())
        rechaza(ctx_, L("Falta Asignar la Fecha del Pago. No Factible..."), "Fecha");
    // Capturo is set to the current user on every post, edits included.
    ds.setValue(L("Capturo"), ctx_.usuario.Usuario);
    // From here on only inserts: a nonzero Pago is kept as given, while a zero one draws a folio.
    // A failed draw aborts on the Pago field.
    if (ds.state() != Dataset::State::Insert) return;
    if (ds.integer(L("Pago")) == 0 && !numera(ds)) throw Abort(L("Pago"));
    // Only inserts are audited; afterPost reads this text and clears it.
    audit_ = L("Alta Pago: ");
}

Rules::PostErrorAction PagoRules::onPostError(Dataset& ds, const DbError& e) {
    // The lambda is the retry step handed to reintentaConOtroNumero: it tells the user and draws a
    // fresh folio. It returns false when the office has no counter row.
    return reintentaConOtroNumero(ds, e, [&] {
        ctx_.ui.message(L("Asignando Folio Nuevo de Pagos de Recepción..."));
        return numera(ds);
    });
}

void PagoRules::afterPost(Dataset& ds) {
    // The audit row is written before the recompute. Clearing audit_ keeps a later edit through
    // the same rules object from being logged as an insert.
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_ + clavePago(ds, false), false);
    audit_.clear();
    const ClaveRecepcion rec = recepcionDe(ds, false);
    // A row moved to another reception changes both.
    if (!(anterior_ == rec) && !ActualizaPagosRecepcion(ctx_, anterior_)) throw Abort();
    // Old reception first, then the new one; a failure aborts, so the row's change goes back with
    // the rest of its unit.
    if (!ActualizaPagosRecepcion(ctx_, rec)) throw Abort();
}

void PagoRules::afterDelete(Dataset& ds) {
    ctx_.RegistraLogUsuario(L("Baja Pago: ") + clavePago(ds, true), false);
    // The key comes from the deleted values, since the row itself is gone.
    if (!ActualizaPagosRecepcion(ctx_, recepcionDe(ds, true))) throw Abort();
}

void PagoRules::calcFields(Dataset& ds) {
    ds.setCalc(L("MontoLetra"), MontoLetra(ds.money(L("Monto")), ds.text(L("Moneda"))));
}

void RecalculaPagosRecepcion(Database& db, const ClaveRecepcion& rec, const QDateTime& stamp) {
    // Everything runs in one transaction: each normal return commits explicitly, and a DbError
    // thrown on the way leaves without a commit.
    Transaction t(db);
    // The reception row is locked before the payments are summed: a client that changes payments
    // of the same reception meanwhile waits here, and its sums then read the rows of the other.
    db.execute(L("UPDATE KRVRecC SET Pagado = Pagado WHERE %1").arg(L(PorClave)), binds(rec));
    QSqlQuery q = db.exec(
        L("SELECT Estatus, Total, NumOC, Contrato FROM KRVRecC WHERE %1").arg(L(PorClave)), binds(rec));
    if (!q.next()) {
        t.commit();
        return;
    }
    // A cancelled reception keeps its stored balances and status, and nothing dependent on it is
    // recomputed.
    if (q.value(0).toString().trimmed() == QLatin1String("Cancelada")) {
        t.commit();
        return;
    }
    const Money total = Money::fromVariant(q.value(1));
    const int numOC = q.value(2).toInt();
    const QString contrato = q.value(3).toString().trimmed();
    const Dialect& d = db.dialect();
    // Only rows with Estatus 'Pagado' are summed, so scheduled, post-dated and cancelled rows
    // never move the balance. The type is a literal from this file placed in the text, while the
    // key stays bound.
    const auto suma = [&](const char* tipo) {
        return Money::fromVariant(
            db.scalar(L("SELECT %1 FROM KRVRecPago WHERE %2 AND Tipo = '%3' AND Estatus = 'Pagado'")
                          .arg(d.amount(L("COALESCE(SUM(Monto), 0)")), L(PorClave), L(tipo)),
                      binds(rec)));
    };
    const SaldoRecepcion s = CalculaSaldoRecepcion(total, suma("PAGO"), suma("NOTA DE CREDITO"));
    // Money is written as SQL text, bound in the order of the SET list, followed by the key.
    db.execute(
        L("UPDATE KRVRecC SET NCredito = ?, Pagado = ?, Saldo = ?, Estatus = ? WHERE %1").arg(L(PorClave)),
        {s.ncredito.toSqlText(), s.pagado.toSqlText(), s.saldo.toSqlText(), s.estatus, rec.Cia, rec.Oficina,
         rec.NumRec});
    // The order key takes the reception's Cia and Oficina with its NumOC; a reception without an
    // order (0) skips this.
    if (numOC > 0) RecalculaOCMontoEjercido(db, {rec.Cia, rec.Oficina, numOC}, stamp);
    const QStringList obras =
        db.column(L("SELECT Obra FROM KRVRecObra WHERE %1 ORDER BY Obra").arg(L(PorClave)), binds(rec));
    for (const QString& obra : obras) {
        // The committed amount depends on the work's own type; the reception's area is a
        // purchasing area.
        const QString tipoObra =
            db.scalar(L("SELECT TipoObra FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {rec.Oficina, obra})
                .toString()
                .trimmed();
        // For each work, the committed, payable and exercised amounts are recomputed in turn, all
        // with the same stamp.
        RecalculaOCMontoComprometido(db, rec.Oficina, obra, contrato, rec.Cia, tipoObra, stamp);
        RecalculaRecMontoPorPagar(db, rec.Oficina, obra, stamp);
        RecalculaRecMontoEjercido(db, rec.Oficina, obra, rec.Cia, contrato, stamp);
    }
    // What a paid reception exercises of its contract is no longer committed: the contract's own
    // amounts, and the committed amounts it gives its works, follow as after processing.
    if (!contrato.isEmpty() &&
        db.scalar(L("SELECT COUNT(*) FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                  {rec.Cia, rec.Oficina, contrato})
                .toLongLong() > 0)
        RecalculaTotalesContrato(db, {rec.Cia, rec.Oficina, contrato}, stamp);
    t.commit();
}

bool ActualizaPagosRecepcion(AppContext& ctx, const ClaveRecepcion& rec) {
    try {
        // The clock's current time becomes the stamp. Only DbError is caught here, so an Abort
        // reaches the caller unchanged.
        RecalculaPagosRecepcion(ctx.db, rec, ctx.reloj.ahora());
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Estatus de Recepción: ") + rec.texto(), e);
        return false;
    }
}

void registraReglasPagos(RegistroReglas& r) {
    // The factory makes a new PagoRules on each call, so audit_ and anterior_ belong to the
    // instance it builds.
    r.registra(L("KRVRecPago"), [](AppContext& c) { return std::make_unique<PagoRules>(c); });
}

} // namespace krv3
