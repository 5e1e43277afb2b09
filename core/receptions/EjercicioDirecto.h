#pragma once

#include "core/common/Money.h"
#include "core/orders/ClaveOrden.h"
#include "core/receptions/ClaveRecepcion.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace krv3 {

class AppContext;

// The direct exercise of a processed order ("Asignar Ejercido"): a purchase invoiced and paid
// when it is bought. The whole order, or one sub-sub-account of it, becomes a reception of the
// supplier's invoice processed to cash with one paid payment of its total; the supplier's ledger,
// the products' last costs, the received amounts of the order lines and the amounts of works,
// contracts and the order follow as for any cash reception.

// What the "Asignar como Ejercido" dialog collects.
struct DatosEjercicio {
    QString total;      // the amount to exercise, as typed
    QString formaPago;  // "Transferencia", "Cheque", "Efectivo", …
    QString banco;      // only for a form that goes through a bank
    QString referencia; // the supplier's invoice number
    QDate fecha;        // invoice and payment date
    QString proveedor;  // supplier key
};

// What the dialog starts with.
struct PropuestaEjercicio {
    DatosEjercicio datos;
    QString moneda;             // the order's currency, shown only
    QString oficina;            // the order's office: the supplier picker offers its suppliers
    bool totalEditable = false; // the whole order's total is fixed; a sub-sub-account's is not
};

// The dialog: the data accepted, or nothing when cancelled.
using PideDatosEjercicio = std::function<std::optional<DatosEjercicio>(const PropuestaEjercicio&)>;
// Each step's text while the exercise runs ("-" at the end).
using AvanceEjercicio = std::function<void(const QString&)>;

// What is exercised: the whole order, or one sub-sub-account row with the order line whose
// product the reception takes.
struct AlcanceEjercicio {
    std::optional<RenglonCuentaOC> renglon;
    int lineaOC = 0; // Orden of the order line (sub-sub-account only; 0: the first line)
};

// The dialog's checks: the total present, a number, above zero, and a payment form of the list.
// False after telling (beep and message); *total takes the amount when it is accepted.
bool RevisaDatosEjercicio(AppContext& ctx, const DatosEjercicio& d, Money* total);

// Whether a payment form is paid through a bank (every one but "Efectivo" and "Dólares").
bool FormaConBanco(const QString& formaPago);

// The exercise with its checks and questions (right 116; the order processed, not cancelled and,
// for the whole order, not received at all; the sub-sub-account still open; the budget with the
// authorizations 53 and 54; the confirmations) and the dialog through pide. Everything it writes
// is one transaction: a refusal or a failure at any step leaves no reception, no payment and
// every amount as it was. The new reception's key, or NumRec 0 when nothing was done.
ClaveRecepcion AsignaEjercido(AppContext& ctx, const ClaveOrden& oc, const AlcanceEjercicio& alcance,
                              const PideDatosEjercicio& pide, const AvanceEjercicio& avance = {});

} // namespace krv3
