#pragma once

#include "core/common/Money.h"
#include "core/payments/PagoRules.h"

#include <QDate>
#include <QString>

namespace krv3 {

class AppContext;

// The operations on the payments of one reception that the payment windows and the
// administration tool run. Each one is a single unit of work: the payment rows, the reception's
// balance and status, the amounts of its works and order and the supplier's balance are all
// stored, or none of them is (a refusal or a failure has been told to the user; false then).

struct ClavePago {
    ClaveRecepcion rec;
    int Pago = 0;
    QString texto() const { return rec.texto() + QLatin1Char('-') + QString::number(Pago); }
};

// A new scheduled payment ("Programado", type "PAGO") of the reception for the amount, with the
// defaults the reception gives (due on its date plus its term, unless a date is given).
// Returns its number, 0 when it was not stored.
int ProgramaPago(AppContext& ctx, const ClaveRecepcion& rec, Money monto, const QDate& fecha = QDate());

// What a payment is processed with.
struct DatosProceso {
    Money monto;
    QDate fecha;       // invalid: today
    QString formaPago; // empty: the supplier's own, else "Transferencia"
    QString banco;
    QString referencia;
    double paridad = 0; // 0: the payment's own
};
// Pays a scheduled or post-dated payment: the reception must be processed and not paid in full,
// and the amount may not exceed its balance ("Monto de Pago > Saldo. No Factible..."). The
// payment becomes "Pagado", the supplier's balance goes down by it, and what is still owed is
// scheduled again.
bool ProcesaPago(AppContext& ctx, const ClavePago& pago, const DatosProceso& datos);

// Changes the date, reference and rate of a scheduled or post-dated payment, and its amount when
// one above zero is given (it may not exceed what the reception still owes beyond its other
// post-dated payments); a post-dated one then has the rest scheduled again.
bool ModificaPago(AppContext& ctx, const ClavePago& pago, const QDate& fecha, const QString& referencia,
                  double paridad = 0, Money monto = Money());

// Post-dates a scheduled payment to the date and schedules the rest again.
bool PostfechaPago(AppContext& ctx, const ClavePago& pago, const QDate& fecha, const QString& referencia,
                   double paridad = 0);

// Cancels a scheduled, post-dated or paid payment with the reason; a paid one first gives its
// amount back to the supplier's balance and then has the reception's balance scheduled again.
bool CancelaPago(AppContext& ctx, const ClavePago& pago, const QString& motivo);

// Re-schedules the reception: every scheduled payment is deleted and, when the balance less the
// post-dated payments is above the balance tolerance, one scheduled payment is made for it.
enum class Reprogramacion { Programado, Saldada, Fallo };
Reprogramacion ReprogramaPagos(AppContext& ctx, const ClaveRecepcion& rec);

// A supplier's credit note applied to a processed reception: a paid row of type "NOTA DE CREDITO"
// dated `fecha` (invalid: today) that lowers the reception's balance and the supplier's; what is
// still owed is then scheduled again. The note's number (the reference) is kept in the supplier's
// ledger, which holds six characters of it: a longer one is refused. Returns the row's number, 0
// when not stored.
int AplicaNotaCredito(AppContext& ctx, const ClaveRecepcion& rec, Money monto, const QString& referencia,
                      const QDate& fecha = QDate());

// Width of the credit-note number in the supplier's ledger.
constexpr int AnchoNotaCredito = 6;

// Deletes a payment row; the reception is recomputed without it.
bool EliminaPago(AppContext& ctx, const ClavePago& pago);

} // namespace krv3
