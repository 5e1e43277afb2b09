#pragma once

#include "core/common/Money.h"

#include <QDate>
#include <QString>

#include <array>

namespace krv3 {

// The one tolerance of a reception's balance: a balance up to one cent counts as paid, and a
// remainder above it is what a new scheduled payment is made for. Using the same amount for
// both means a reception is never left partly paid with nothing scheduled for the rest.
inline constexpr Money ToleranciaSaldo = Money::fromCents(1);

// What a reception's payment rows make of its header.
struct SaldoRecepcion {
    Money pagado;
    Money ncredito;
    Money saldo;
    QString estatus; // "No Pagada", "Parc.Pagada" or "Tot.Pagada"
};

// From the reception's Total and the sums of its paid payments and paid credit notes: the
// balance, never negative (what was paid beyond it does not count), and the payment status.
SaldoRecepcion CalculaSaldoRecepcion(Money total, Money pagado, Money ncredito);

// A row of the payment lists, as the ageing reads it.
struct DatosPago {
    QString estatus;
    QString tipo;
    QString moneda;
    Money monto;
    double paridad = 0;
    QDate fecha; // due or payment date
};

// The ageing of one payment row on a day: five buckets (not yet due, 1-30, 31-60, 61-90 and
// 91 or more days overdue), each also in the base currency and split into PESOS and DOLARES.
struct AntiguedadPago {
    bool estatusPago = false; // paid or cancelled
    int diasVencidos = 0;
    Money montoMonedaBase;
    Money montoPesos;
    Money montoDolares;
    // [0] not yet due, [1..4] the overdue buckets
    std::array<Money, 5> buckets{};
    std::array<Money, 5> bucketsMonedaBase{};
    std::array<Money, 5> bucketsPesos{};
    std::array<Money, 5> bucketsDolares{};
};

// A row whose currency is not PESOS, DOLARES or EUROS, whose exchange rate is not positive
// in a foreign currency or that has no date, gives an empty result (estatusPago false).
AntiguedadPago CalculaAntiguedad(const DatosPago& pago, const QDate& hoy);

// The amount in words in parentheses: "(UN MIL ... PESOS 00/100 M.N.)"; empty for a currency
// other than PESOS, DOLARES or EUROS.
QString MontoLetra(Money monto, const QString& moneda);

// True for "PESOS", "DOLARES" and "EUROS".
bool MonedaValida(const QString& moneda);

} // namespace krv3
