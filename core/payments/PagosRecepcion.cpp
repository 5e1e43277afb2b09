/*
 * Carries out the reception payments window's operations: schedule, process, modify, post-date and
 * cancel a payment, apply a credit note, reschedule, and delete. Each public function runs inside
 * unidad, a single transaction that is undone whole by a refusal (Abort) or a DbError. Each works
 * through a Pagos dataset holding the reception's rows ordered by Pago. Operations that change
 * what is owed end in reprograma, which deletes the scheduled rows and schedules the balance left
 * after the post-dated ones. Processing, cancelling a paid payment and credit notes also move the
 * supplier's balance through ActualizaSaldoProveedor, whose failure aborts the unit.
 */
#include "core/payments/PagosRecepcion.h"

#include "core/catalogs/ProveedorRules.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/payments/CalculosPago.h"

#include <QSqlQuery>

#include <optional>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

const char* const PorClave = "Cia = ? AND Oficina = ? AND NumRec = ?";

Binds binds(const ClaveRecepcion& r) {
    return {r.Cia, r.Oficina, r.NumRec};
}

[[noreturn]] void rechaza(AppContext& ctx, const QString& message) {
    ctx.ui.message(message);
    throw Abort();
}

// The operation as one unit: a refusal (already told) or a failure (reported with the message)
// leaves everything as it was.
template <typename F> bool unidad(AppContext& ctx, const QString& fallo, F&& f) {
    try {
        // The commit happens only after f returns; any exception leaves this scope without it.
        Transaction t(ctx.db);
        f();
        t.commit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, fallo, e);
        return false;
    }
}

// The reception columns the operations check: the processed flag (any nonzero integer), the
// trimmed status and the current balance.
struct Recepcion {
    bool procesada = false;
    QString estatus;
    Money saldo;
};

Recepcion leeRecepcion(AppContext& ctx, const ClaveRecepcion& rec) {
    QSqlQuery q =
        ctx.db.exec(L("SELECT Procesada, Estatus, Saldo FROM KRVRecC WHERE %1").arg(L(PorClave)), binds(rec));
    // A missing reception aborts the enclosing unit. Callers that only need the existence check
    // discard the result.
    if (!q.next()) rechaza(ctx, L("No Encontró Recepción: ") + rec.texto());
    return {q.value(0).toInt() != 0, q.value(1).toString().trimmed(), Money::fromVariant(q.value(2))};
}

// The payments of the reception, with the payment rules.
struct Pagos {
    Pagos(AppContext& ctx, const ClaveRecepcion& rec) : ds(ctx, L("KRVRecPago")), rec_(rec) {
        // Holds only this reception's rows, sorted by Pago, so indexes 0..recordCount-1 walk them
        // in number order.
        ds.open(L(PorClave), binds(rec), {L("Pago")});
    }
    // A new row of the reception with its defaults.
    void nuevo() {
        ds.append();
        ds.setValue(L("Cia"), rec_.Cia);
        ds.setValue(L("Oficina"), rec_.Oficina);
        ds.setValue(L("NumRec"), rec_.NumRec);
        // The key is set after append, so the reception's values are taken here, once the row
        // names it.
        ValoresDeRecepcion(ds.database(), ds);
    }
    Dataset ds;

  private:
    ClaveRecepcion rec_;
};

void localiza(AppContext& ctx, Pagos& p, const ClavePago& pago) {
    if (!p.ds.locate({L("Pago")}, {pago.Pago})) rechaza(ctx, L("No Encontró Pago: ") + pago.texto());
}

QString estatusDe(const Pagos& p) {
    return p.ds.text(L("Estatus")).trimmed();
}

// The new row keeps the default status Programado. An invalid date leaves the due date taken from
// the reception. The function returns the number the post assigned.
int programa(AppContext& ctx, const ClaveRecepcion& rec, Money monto, const QDate& fecha) {
    Pagos p(ctx, rec);
    p.nuevo();
    p.ds.setMoney(L("Monto"), monto);
    if (fecha.isValid()) p.ds.setValue(L("Fecha"), fecha);
    p.ds.post();
    return int(p.ds.integer(L("Pago")));
}

// Deletes the scheduled payments and schedules what the balance still owes beyond the
// post-dated ones, when it is above the tolerance.
Reprogramacion reprograma(AppContext& ctx, const ClaveRecepcion& rec) {
    {
        Pagos p(ctx, rec);
        // Numbers are collected first and removed after the scan, because removing while indexing
        // by i would shift the rows.
        QList<int> programados;
        for (int i = 0; i < p.ds.recordCount(); ++i)
            if (p.ds.valueAt(i, L("Estatus")).toString().trimmed() == QLatin1String("Programado"))
                programados << p.ds.valueAt(i, L("Pago")).toInt();
        // Each row is relocated by its number; one already gone is skipped.
        for (int n : programados)
            if (p.ds.locate({L("Pago")}, {n})) p.ds.remove();
    }
    Money postfechados;
    {
        // A fresh dataset after the deletions, so the sum reads the rows as they now stand.
        Pagos p(ctx, rec);
        for (int i = 0; i < p.ds.recordCount(); ++i)
            if (p.ds.valueAt(i, L("Estatus")).toString().trimmed() == QLatin1String("Postfechado"))
                postfechados += Money::fromVariant(p.ds.valueAt(i, L("Monto")));
    }
    // For example, a balance of 1000 with 300 post-dated schedules 700. With 1000 post-dated, or a
    // rest not above ToleranciaSaldo, nothing is scheduled and the result is Saldada.
    const Money resto = leeRecepcion(ctx, rec).saldo - postfechados;
    if (!(resto > ToleranciaSaldo)) return Reprogramacion::Saldada;
    // An invalid date keeps the due date that ValoresDeRecepcion gave.
    programa(ctx, rec, resto, QDate());
    return Reprogramacion::Programado;
}

// Builds the supplier-ledger entry from the payment row. The reception number is zero-padded to
// six (7 gives "000007"), and the concept ends with the payment number and the reception key.
MovimientoSaldo movimiento(const Pagos& p, const ClavePago& pago, Money monto, const QString& concepto) {
    MovimientoSaldo m;
    m.tipo = L("PAGO");
    m.cia = pago.rec.Cia;
    m.pago = pago.Pago;
    m.factura = p.ds.text(L("Factura"));
    m.recepcion = QString::number(pago.rec.NumRec).rightJustified(6, QLatin1Char('0'));
    m.tipoCambio = p.ds.real(L("Paridad"));
    m.moneda = p.ds.text(L("Moneda")).trimmed();
    m.monto = monto;
    m.concepto = concepto + QString::number(pago.Pago) + L(" de Recepción: ") + pago.rec.texto();
    m.proveedor = p.ds.text(L("Proveedor"));
    m.oficina = pago.rec.Oficina;
    return m;
}

// Date, reference and rate of a payment being edited.
void datosDePago(Pagos& p, const QDate& fecha, const QString& referencia, double paridad) {
    if (fecha.isValid()) p.ds.setValue(L("Fecha"), fecha);
    p.ds.setValue(L("Referencia"), referencia);
    // An invalid date or a nonpositive rate keeps the row's value, while the reference is always
    // replaced, even by an empty one.
    if (paridad > 0) p.ds.setValue(L("Paridad"), paridad);
}

// Only these two statuses may be processed or modified; Pagado and Cancelado rows are final here.
bool programable(const QString& estatus) {
    return estatus == QLatin1String("Programado") || estatus == QLatin1String("Postfechado");
}

} // namespace

int ProgramaPago(AppContext& ctx, const ClaveRecepcion& rec, Money monto, const QDate& fecha) {
    int numero = 0;
    unidad(ctx, L("No Fue Factible Programar Pago..."), [&] {
        // Only the reception's existence is checked; the amount is not compared with the balance.
        leeRecepcion(ctx, rec);
        numero = programa(ctx, rec, monto, fecha);
    });
    return numero;
}

bool ProcesaPago(AppContext& ctx, const ClavePago& pago, const DatosProceso& datos) {
    return unidad(ctx, L("Error al Procesar Pago: ") + pago.texto(), [&] {
        const Recepcion r = leeRecepcion(ctx, pago.rec);
        // Processing needs a processed reception that is neither fully paid nor cancelled.
        if (!r.procesada || r.estatus == QLatin1String("Tot.Pagada") ||
            r.estatus == QLatin1String("Cancelada"))
            rechaza(ctx, L("La Recepción ") + pago.rec.texto() +
                             L(" No Está Procesada o Ya Está Pagada. No Factible..."));
        Pagos p(ctx, pago.rec);
        localiza(ctx, p, pago);
        if (!programable(estatusDe(p)))
            rechaza(ctx, L("Sólo se Procesan Pagos Programados o Postfechados. No Factible..."));
        // The check is against the whole balance, without taking off other post-dated payments as
        // ModificaPago does.
        if (datos.monto > r.saldo) rechaza(ctx, L("Monto de Pago > Saldo. No Factible..."));
        QString forma = datos.formaPago;
        // With no form given, the supplier's own form is used when it is Cheque or Efectivo.
        // Anything else, including an empty value or an unknown supplier, becomes Transferencia.
        if (forma.isEmpty()) {
            forma = ctx.db
                        .scalar(L("SELECT FormaPago FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                                {pago.rec.Oficina, p.ds.text(L("Proveedor"))})
                        .toString()
                        .trimmed();
            if (forma != QLatin1String("Cheque") && forma != QLatin1String("Efectivo"))
                forma = L("Transferencia");
        }
        p.ds.edit();
        p.ds.setValue(L("Fecha"), datos.fecha.isValid() ? datos.fecha : ctx.reloj.FechaServidor());
        p.ds.setValue(L("FormaPago"), forma);
        p.ds.setValue(L("Banco"), datos.banco);
        p.ds.setValue(L("Referencia"), datos.referencia);
        if (datos.paridad > 0) p.ds.setValue(L("Paridad"), datos.paridad);
        p.ds.setMoney(L("Monto"), datos.monto);
        p.ds.setValue(L("Estatus"), L("Pagado"));
        p.ds.post();
        // A negative movement lowers the supplier's balance by the paid amount; a ledger failure
        // aborts, undoing the post as well.
        if (!ActualizaSaldoProveedor(ctx, movimiento(p, pago, -datos.monto, L("Pago: ")))) throw Abort();
        // This runs after the post: the processed row is now Pagado, so it is kept, and the
        // reduced balance less post-dated payments replaces the scheduled rows.
        reprograma(ctx, pago.rec);
    });
}

bool ModificaPago(AppContext& ctx, const ClavePago& pago, const QDate& fecha, const QString& referencia,
                  double paridad, Money monto) {
    return unidad(ctx, L(MensajeErrorGrabar), [&] {
        Pagos p(ctx, pago.rec);
        localiza(ctx, p, pago);
        const QString estatus = estatusDe(p);
        if (!programable(estatus))
            rechaza(ctx, L("Sólo se Modifican Pagos Programados o Postfechados. No Factible..."));
        // Zero keeps the current amount, while a negative one is refused.
        if (monto < Money()) rechaza(ctx, L("El Monto de Pago debe ser Mayor que Cero. No Factible..."));
        if (monto > Money()) {
            // What the reception owes beyond the other post-dated payments is all this one may take.
            Money otros;
            for (int i = 0; i < p.ds.recordCount(); ++i)
                if (p.ds.valueAt(i, L("Pago")).toInt() != pago.Pago &&
                    p.ds.valueAt(i, L("Estatus")).toString().trimmed() == QLatin1String("Postfechado"))
                    otros += Money::fromVariant(p.ds.valueAt(i, L("Monto")));
            // For example, with a balance of 1000 and another post-dated payment of 400, this one
            // may take at most 600.
            if (monto > leeRecepcion(ctx, pago.rec).saldo - otros)
                rechaza(ctx, L("Monto de Pago > Saldo. No Factible..."));
        }
        p.ds.edit();
        datosDePago(p, fecha, referencia, paridad);
        if (monto > Money()) p.ds.setMoney(L("Monto"), monto);
        p.ds.post();
        // A scheduled payment's new amount stands as entered. Only a post-dated change reschedules
        // what remains.
        if (estatus == QLatin1String("Postfechado")) reprograma(ctx, pago.rec);
    });
}

bool PostfechaPago(AppContext& ctx, const ClavePago& pago, const QDate& fecha, const QString& referencia,
                   double paridad) {
    return unidad(ctx, L(MensajeErrorGrabar), [&] {
        Pagos p(ctx, pago.rec);
        localiza(ctx, p, pago);
        // Only scheduled payments can be post-dated. The rescheduling then replaces the other
        // scheduled rows with the balance less every post-dated payment, this one included.
        if (estatusDe(p) != QLatin1String("Programado"))
            rechaza(ctx, L("Sólo se Postfechan Pagos Programados. No Factible..."));
        p.ds.edit();
        datosDePago(p, fecha, referencia, paridad);
        p.ds.setValue(L("Estatus"), L("Postfechado"));
        p.ds.post();
        reprograma(ctx, pago.rec);
    });
}

bool CancelaPago(AppContext& ctx, const ClavePago& pago, const QString& motivo) {
    return unidad(ctx, L("Error al Cancelar Pago: ") + pago.texto(), [&] {
        Pagos p(ctx, pago.rec);
        localiza(ctx, p, pago);
        const QString estatus = estatusDe(p);
        const bool pagado = estatus == QLatin1String("Pagado");
        if (!pagado && !programable(estatus))
            rechaza(ctx, L("Sólo se Cancelan Pagos Pagados, Programados o Postfechados. No Factible..."));
        // A paid payment's amount goes back to the supplier's balance as a positive movement,
        // before the row changes. Scheduled and post-dated payments send no movement here.
        if (pagado &&
            !ActualizaSaldoProveedor(ctx, movimiento(p, pago, p.ds.money(L("Monto")), L("Cancela Pago: "))))
            throw Abort();
        p.ds.edit();
        p.ds.setValue(L("Estatus"), L("Cancelado"));
        p.ds.setValue(L("CancelacionFecha"), ctx.reloj.FechaServidor());
        // The reason is cut to 25 characters and the user to 20 before they are stored.
        p.ds.setValue(L("CancelacionMotivo"), motivo.left(25));
        p.ds.setValue(L("CancelacionCapturo"), ctx.usuario.Usuario.left(20));
        p.ds.post();
        // Only cancelling a paid payment changes the balance, so only that case reschedules.
        if (pagado) reprograma(ctx, pago.rec);
    });
}

Reprogramacion ReprogramaPagos(AppContext& ctx, const ClaveRecepcion& rec) {
    std::optional<Reprogramacion> r;
    unidad(ctx, L("No Fue Factible Programar Pago..."), [&] {
        leeRecepcion(ctx, rec);
        r = reprograma(ctx, rec);
    });
    // An empty optional means the unit was undone. Saldada also tells the user the invoice is
    // settled.
    if (!r) return Reprogramacion::Fallo;
    if (*r == Reprogramacion::Saldada) ctx.ui.message(L("Factura Saldada..."));
    return *r;
}

int AplicaNotaCredito(AppContext& ctx, const ClaveRecepcion& rec, Money monto, const QString& referencia,
                      const QDate& fecha) {
    int numero = 0;
    // A note whose unit of work was undone was not stored, whatever number it had taken.
    const bool ok = unidad(ctx, L(MensajeErrorGrabar), [&] {
        // Checked before anything is written: the ledger keeps the note's number in six characters.
        if (referencia.size() > AnchoNotaCredito)
            rechaza(ctx, L("El Número de Nota de Crédito Admite %1 Caracteres como Máximo: ").arg(AnchoNotaCredito) +
                             referencia + L(". No Factible..."));
        if (monto <= Money()) rechaza(ctx, L("El Monto de la Nota de Crédito debe ser Mayor que Cero. No Factible..."));
        const Recepcion r = leeRecepcion(ctx, rec);
        if (r.estatus == QLatin1String("Cancelada"))
            rechaza(ctx, L("La Recepción ") + rec.texto() + L(" Está Cancelada. No Factible..."));
        // Until it is processed the invoice is not in the supplier's balance: nothing to lower.
        if (!r.procesada) rechaza(ctx, L("La Recepción ") + rec.texto() + L(" No Está Procesada. No Factible..."));
        // The note may not exceed the current balance.
        if (monto > r.saldo) rechaza(ctx, L("Monto de Nota de Crédito > Saldo. No Factible..."));
        Pagos p(ctx, rec);
        p.nuevo();
        p.ds.setMoney(L("Monto"), monto);
        p.ds.setValue(L("Tipo"), L("NOTA DE CREDITO"));
        p.ds.setValue(L("Estatus"), L("Pagado"));
        p.ds.setValue(L("FormaPago"), L("Nota de Crédito"));
        p.ds.setValue(L("Referencia"), referencia);
        p.ds.setValue(L("Fecha"), fecha.isValid() ? fecha : ctx.reloj.FechaServidor());
        p.ds.post();
        numero = int(p.ds.integer(L("Pago")));
        // The entry is built as a payment under the note's number, then retyped NCREDITO and given
        // the note's reference.
        MovimientoSaldo m = movimiento(p, {rec, numero}, -monto, L("Nota de Crédito: "));
        m.tipo = L("NCREDITO");
        m.ncredito = referencia;
        if (!ActualizaSaldoProveedor(ctx, m)) throw Abort();
        // The scheduled payments were for the balance before the note: what is owed now replaces them.
        reprograma(ctx, rec);
    });
    return ok ? numero : 0;
}

bool EliminaPago(AppContext& ctx, const ClavePago& pago) {
    return unidad(ctx, L("Error al Eliminar Pago: ") + pago.texto(), [&] {
        Pagos p(ctx, pago.rec);
        localiza(ctx, p, pago);
        // Deleting goes through the dataset's remove alone: no status check, no supplier-ledger
        // movement and no rescheduling here.
        p.ds.remove();
    });
}

} // namespace krv3
