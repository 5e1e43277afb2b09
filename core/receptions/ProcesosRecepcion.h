#pragma once

#include "core/receptions/ClaveRecepcion.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace krv3 {

class AppContext;

// The operations of a reception that the editor and the command line call. Each is one
// transaction: a refusal or a failure leaves the reception, its payments, the supplier's balance
// and ledger, the products' last costs, the order lines and every amount of works, orders and
// contracts as they were. Refusals and questions go through ctx.ui with the reception's texts.

// How a reception is paid when processed to cash.
struct DatosContado {
    QString formaPago; // "Transferencia", "Cheque", "Efectivo", …
    QString banco;
    QString referencia;
};

enum class FormaProceso { Contado, Credito };

// Processing: every check (invoice unique for the supplier, order not cancelled, distribution,
// budget with its authorizations), then every effect: the processed header, the supplier's
// movement and ledger, the payment (credit: scheduled on the reception's date plus its term;
// cash: paid), the last costs, the order lines' received and pending amounts and the order's
// status, the committed/payable/exercised refreshes, the contract retentions and the audit.
// A reception is processed once: a second attempt, from this client or another, is refused.
bool ProcesaRecepcion(AppContext& ctx, const ClaveRecepcion& rec, FormaProceso forma,
                      const DatosContado& contado = {});

// The same, with the cash payment asked for only once every check has passed: pideContado
// fills in the form of payment, bank and reference, and false from it ends without change.
bool ProcesaRecepcionPidiendoPago(AppContext& ctx, const ClaveRecepcion& rec, FormaProceso forma,
                                  const std::function<bool(DatosContado*)>& pideContado);

// The forms of payment a cash reception is paid with, and whether a form takes bank and reference.
QStringList FormasPagoContado();
bool FormaPagoLlevaBanco(const QString& forma);

// Cancellation of a processed reception that is not paid ("No Pagada"), with the reason (a
// Motivo of KRVMotivoC): reverses every effect of processing.
bool CancelaRecepcion(AppContext& ctx, const ClaveRecepcion& rec, const QString& motivo);

// False (after telling the user) when the invoice is "NA" or another processed, not cancelled
// reception of the same supplier has the same invoice number; a failing query refuses too.
bool ValidaFacturaUnica(AppContext& ctx, const ClaveRecepcion& rec);

} // namespace krv3
