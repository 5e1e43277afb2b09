/*
 * Turns a reception's totals into its balance and payment status, ages one payment row against a
 * day into five buckets per currency, and writes an amount in words with its currency suffix. The
 * three functions are independent and share only the list of accepted currencies.
 */
#include "core/payments/CalculosPago.h"

#include "core/common/Importes.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

bool MonedaValida(const QString& moneda) {
    return moneda == QLatin1String("PESOS") || moneda == QLatin1String("DOLARES") ||
           moneda == QLatin1String("EUROS");
}

SaldoRecepcion CalculaSaldoRecepcion(Money total, Money pagado, Money ncredito) {
    SaldoRecepcion s;
    s.ncredito = ncredito;
    s.pagado = pagado;
    // Credit notes and payments both reduce the balance. Example: total 1000, credit 100 and paid
    // 950 give -50, so the balance becomes zero and the paid amount is capped at 900.
    s.saldo = total - ncredito - pagado;
    if (s.saldo.sign() < 0) {
        s.saldo = Money();
        s.pagado = total - ncredito;
    }
    // A balance of exactly one cent is not above the tolerance, so it reads "Tot.Pagada".
    if (s.saldo > ToleranciaSaldo)
        s.estatus = s.pagado.isZero() ? L("No Pagada") : L("Parc.Pagada");
    else
        s.estatus = L("Tot.Pagada");
    return s;
}

AntiguedadPago CalculaAntiguedad(const DatosPago& p, const QDate& hoy) {
    AntiguedadPago a;
    const QString moneda = p.moneda.trimmed();
    const bool pesos = moneda == QLatin1String("PESOS");
    if (!MonedaValida(moneda) || (!pesos && !(p.paridad > 0)) || !p.fecha.isValid() || !hoy.isValid())
        return a;
    const QString estatus = p.estatus.trimmed();
    const double factor = pesos ? 1.0 : p.paridad;
    const bool pagado = estatus == QLatin1String("Pagado");
    const bool vence = !pagado && p.tipo.trimmed() != QLatin1String("NOTA DE CREDITO");
    if (vence) {
        a.diasVencidos = std::max<qint64>(0, p.fecha.daysTo(hoy));
        const int d = a.diasVencidos;
        // Example: a date 45 days before hoy gives d=45 and bucket 2 (31-60). A date on or after
        // hoy is clamped to 0 and lands in the not-yet-due bucket.
        const int i = d == 0 ? 0 : d < 31 ? 1 : d < 61 ? 2 : d < 91 ? 3 : 4;
        a.buckets[size_t(i)] = p.monto;
        for (size_t k = 0; k < a.buckets.size(); ++k)
            a.bucketsMonedaBase[k] = a.buckets[k].times(factor);
    }
    a.montoMonedaBase = p.monto.times(factor);
    if (pesos) {
        a.montoPesos = p.monto;
        if (vence) a.bucketsPesos = a.buckets;
    } else if (moneda == QLatin1String("DOLARES")) {
        a.montoDolares = p.monto;
        if (vence) a.bucketsDolares = a.buckets;
    }
    a.estatusPago = pagado || estatus == QLatin1String("Cancelado");
    return a;
}

QString MontoLetra(Money monto, const QString& moneda) {
    const QString m = moneda.trimmed();
    QString suffix;
    if (m == QLatin1String("PESOS"))
        suffix = L("M.N.");
    else if (m == QLatin1String("DOLARES"))
        suffix = L("U.S.");
    else if (m != QLatin1String("EUROS"))
        return QString();
    const QString letra = ImporteConLetra(monto, m, suffix);
    if (letra.isEmpty()) return QString();
    return L("(") + letra + L(")");
}

} // namespace krv3
