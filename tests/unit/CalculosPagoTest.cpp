/*
 * Tests the payment calculations that turn stored amounts into a reception's balance and status, a
 * payment row's ageing, and an amount written out in words. Each test keeps its cases in a table
 * of text literals. M() turns those literals into Money, and the results of CalculaSaldoRecepcion,
 * CalculaAntiguedad and MontoLetra are compared field by field. The ageing tests fix "today" at
 * 15/06/2026, so the day counts and buckets do not depend on when the suite runs.
 */
#include "core/payments/CalculosPago.h"
#include "core/common/Importes.h"

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// Converts a UTF-8 literal, so the expected Spanish texts and codes can be written inline in the
// tables.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Parses a decimal literal into Money. A literal that does not parse is reported as a non-fatal
// failure naming the text, so a typo in a table shows up instead of passing silently.
Money M(const char* text) {
    Money m;
    EXPECT_TRUE(Money::parse(S(text), &m)) << text;
    return m;
}

} // namespace

// The reception's balance and status from its paid payments and credit notes, around the
// one-cent tolerance.
TEST(CalculosPago, ReceptionBalanceAndStatusAroundTheTolerance) {
    // One case gives the reception total, the paid payments and the credit notes, and what they
    // should become. Paid is capped at total minus credit: 900 paid against 1000 with 200 credit
    // gives paid 800 and balance 0. Balance is total minus credit minus paid. The status turns on
    // a 0.01 tolerance. A balance of 0.01 counts as "Tot.Pagada", while 0.0101 counts as
    // "Parc.Pagada". With nothing paid and a balance left, the status is "No Pagada". A zero total
    // is fully paid.
    struct Caso {
        const char* total;
        const char* pagado;
        const char* ncredito;
        const char* pagadoEsperado;
        const char* saldo;
        const char* estatus;
    } casos[] = {
        {"1000", "0", "0", "0", "1000", "No Pagada"},
        {"1000", "999.995", "0", "999.995", "0.005", "Tot.Pagada"},
        {"1000", "999.99", "0", "999.99", "0.01", "Tot.Pagada"},
        {"1000", "999.9899", "0", "999.9899", "0.0101", "Parc.Pagada"},
        {"1000", "999.95", "0", "999.95", "0.05", "Parc.Pagada"},
        {"1000", "600", "0", "600", "400", "Parc.Pagada"},
        {"1000", "900", "200", "800", "0", "Tot.Pagada"},
        {"1000", "0", "200", "0", "800", "No Pagada"},
        {"1000", "0", "1000", "0", "0", "Tot.Pagada"},
        {"1000", "1500", "0", "1000", "0", "Tot.Pagada"},
        {"0", "0", "0", "0", "0", "Tot.Pagada"},
    };
    // The credit notes come back unchanged. The label joins the three inputs so a failing row can
    // be found in the table.
    for (const Caso& c : casos) {
        const SaldoRecepcion s = CalculaSaldoRecepcion(M(c.total), M(c.pagado), M(c.ncredito));
        const std::string what = std::string(c.total) + " " + c.pagado + " " + c.ncredito;
        EXPECT_EQ(s.pagado, M(c.pagadoEsperado)) << what;
        EXPECT_EQ(s.ncredito, M(c.ncredito)) << what;
        EXPECT_EQ(s.saldo, M(c.saldo)) << what;
        EXPECT_EQ(s.estatus, S(c.estatus)) << what;
    }
}

// Ageing of a payment row on 15/06/2026: days overdue, the bucket that takes the amount, the
// base-currency amounts and the split by currency.
TEST(CalculosPago, AgeingBucketsBaseCurrencyAndCurrencySplit) {
    // A fixed date, so addDays offsets give exact day counts.
    const QDate hoy(2026, 6, 15);
    // The expected ageing is estatusPago, days overdue, the index of the one bucket that takes the
    // amount (-1 for none), and the amounts in base currency, pesos and dollars. The table bears
    // out these buckets: today or later is 0, 1-30 days is 1, 31-60 is 2, 61-90 is 3, and 91 or
    // more is 4. "Pagado" rows are marked paid with no days and no bucket. "Cancelado" rows are
    // marked too but still aged. Credit notes take no bucket. A foreign row is converted at its
    // rate: 100 DOLARES at 17.5 gives 1750 base, 0 pesos and 100 dollars. EUROS count only in base
    // currency.
    struct Caso {
        const char* estatus;
        const char* tipo;
        const char* moneda;
        const char* monto;
        double paridad;
        QDate fecha;
        bool estatusPago;
        int dias;
        int bucket; // -1: none
        const char* base;
        const char* pesos;
        const char* dolares;
    } casos[] = {
        {"Programado", "PAGO", "PESOS", "500", 1, hoy.addDays(-1), false, 1, 1, "500", "500", "0"},
        {"Programado", "PAGO", "PESOS", "500", 1, hoy.addDays(10), false, 0, 0, "500", "500", "0"},
        {"Programado", "PAGO", "PESOS", "500", 1, hoy, false, 0, 0, "500", "500", "0"},
        {"Programado", "PAGO", "PESOS", "500", 1, hoy.addDays(-30), false, 30, 1, "500", "500", "0"},
        {"Programado", "PAGO", "PESOS", "500", 1, hoy.addDays(-31), false, 31, 2, "500", "500", "0"},
        {"Postfechado", "PAGO", "PESOS", "500", 1, hoy.addDays(-60), false, 60, 2, "500", "500", "0"},
        {"Programado", "PAGO", "PESOS", "500", 1, hoy.addDays(-61), false, 61, 3, "500", "500", "0"},
        {"Programado", "PAGO", "PESOS", "500", 1, hoy.addDays(-90), false, 90, 3, "500", "500", "0"},
        {"Programado", "PAGO", "PESOS", "500", 1, hoy.addDays(-91), false, 91, 4, "500", "500", "0"},
        {"Cancelado", "PAGO", "PESOS", "500", 1, hoy.addDays(-5), true, 5, 1, "500", "500", "0"},
        {"Pagado", "PAGO", "PESOS", "500", 1, hoy.addDays(-45), true, 0, -1, "500", "500", "0"},
        {"Programado", "NOTA DE CREDITO", "PESOS", "500", 1, hoy.addDays(-45), false, 0, -1, "500", "500",
         "0"},
        {"Programado", "PAGO", "DOLARES", "100", 17.5, hoy.addDays(-3), false, 3, 1, "1750", "0", "100"},
        {"Pagado", "PAGO", "DOLARES", "100", 17.5, hoy, true, 0, -1, "1750", "0", "100"},
        {"Programado", "PAGO", "EUROS", "100", 20, hoy.addDays(-100), false, 100, 4, "2000", "0", "0"},
        // The base currency is always at rate 1, whatever the row holds.
        {"Programado", "PAGO", "PESOS", "500", 3, hoy.addDays(2), false, 0, 0, "500", "500", "0"},
    };
    // Each row goes through CalculaAntiguedad with the same fixed date.
    for (const Caso& c : casos) {
        const AntiguedadPago a =
            CalculaAntiguedad({S(c.estatus), S(c.tipo), S(c.moneda), M(c.monto), c.paridad, c.fecha}, hoy);
        const std::string what = std::string(c.estatus) + " " + c.tipo + " " + c.moneda + " " +
                                 c.fecha.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(a.estatusPago, c.estatusPago) << what;
        EXPECT_EQ(a.diasVencidos, c.dias) << what;
        EXPECT_EQ(a.montoMonedaBase, M(c.base)) << what;
        EXPECT_EQ(a.montoPesos, M(c.pesos)) << what;
        EXPECT_EQ(a.montoDolares, M(c.dolares)) << what;
        // The filled bucket in base currency must hold the same figure as the row's whole base
        // amount.
        const Money factor = M(c.base); // the amount in base currency is also the filled bucket's
        // All five slots of each bucket array are checked: only the expected index holds the
        // amounts and the rest are zero. With bucket -1, all five must be empty.
        for (int i = 0; i < 5; ++i) {
            const bool lleno = i == c.bucket;
            EXPECT_EQ(a.buckets[size_t(i)], lleno ? M(c.monto) : Money()) << what << " bucket " << i;
            EXPECT_EQ(a.bucketsMonedaBase[size_t(i)], lleno ? factor : Money()) << what << " bucket " << i;
            EXPECT_EQ(a.bucketsPesos[size_t(i)], lleno ? M(c.pesos) : Money()) << what << " bucket " << i;
            EXPECT_EQ(a.bucketsDolares[size_t(i)], lleno ? M(c.dolares) : Money()) << what << " bucket " << i;
        }
    }
}

// A row the ageing cannot read gives nothing at all rather than amounts at a wrong rate.
TEST(CalculosPago, AgeingOfAnUnreadableRowIsEmpty) {
    // Same fixed date as the previous test.
    const QDate hoy(2026, 6, 15);
    // Rows that cannot be read: a foreign currency with a rate of zero or below, a currency
    // outside the known three, and an invalid date.
    const DatosPago casos[] = {
        {S("Pagado"), S("PAGO"), S("DOLARES"), M("100"), 0, hoy},   // foreign currency without rate
        {S("Pagado"), S("PAGO"), S("EUROS"), M("100"), -1, hoy},    // the third currency too
        {S("Programado"), S("PAGO"), S("YENES"), M("100"), 1, hoy}, // unknown currency
        {S("Cancelado"), S("PAGO"), S("PESOS"), M("100"), 1, QDate()},
    };
    // Even a "Pagado" row must come back with estatusPago false. An unreadable row yields no
    // status, no amounts and no bucket at all.
    for (const DatosPago& p : casos) {
        const AntiguedadPago a = CalculaAntiguedad(p, hoy);
        EXPECT_FALSE(a.estatusPago) << p.moneda.toStdString();
        EXPECT_EQ(a.montoMonedaBase, Money()) << p.moneda.toStdString();
        EXPECT_EQ(a.montoPesos + a.montoDolares, Money()) << p.moneda.toStdString();
        for (const Money& b : a.buckets)
            EXPECT_EQ(b, Money());
    }
}

// MontoLetra wraps ImporteConLetra in parentheses, and the currency picks the suffix: "M.N." for
// pesos, "U.S." for dollars, none for euros. Cents appear as a fraction, so 100.5 dollars ends in
// "50/100 U.S.". An unknown or empty currency gives an empty string.
TEST(CalculosPago, AmountInWordsPerCurrency) {
    EXPECT_EQ(MontoLetra(M("1250"), S("PESOS")), S("(UN MIL DOSCIENTOS CINCUENTA PESOS 00/100 M.N.)"));
    EXPECT_EQ(MontoLetra(M("100.5"), S("DOLARES")),
              S("(") + ImporteConLetra(M("100.5"), S("DOLARES"), S("U.S.")) + S(")"));
    EXPECT_TRUE(MontoLetra(M("100.5"), S("DOLARES")).contains(S("DOLARES 50/100 U.S.")));
    EXPECT_EQ(MontoLetra(M("3"), S("EUROS")),
              S("(") + ImporteConLetra(M("3"), S("EUROS"), QString()) + S(")"));
    EXPECT_TRUE(MontoLetra(M("3"), S("EUROS")).startsWith(S("(TRES EUROS 00/100")));
    EXPECT_EQ(MontoLetra(M("3"), S("YENES")), QString());
    EXPECT_EQ(MontoLetra(M("3"), QString()), QString());
}
