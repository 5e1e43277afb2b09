/*
 * Checks CalculaLineaOC against a table. Each case fills a DatosLineaOC with a quantity, a unit
 * cost, two discount percents, VAT and two withholding percents. Every amount of the returned
 * CalculoLineaOC must equal the decimal string that m parses.
 */
#include "core/orders/LineaOrdenRules.h"

#include "tests/support/MoneyLiteral.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

// A line's amounts from its quantity, cost and percents, exact to four decimals.
TEST(LineaOrden, AmountsOfALine) {
    // First row: 100 less 10% is 90, and less 5% is 85.5, so the two discounts compound. Ten units
    // give 855, VAT 136.8 and withholdings 34.2 and 85.5. The total is 855 + 136.8 - 34.2 - 85.5 =
    // 872.1. The cost with VAT is 116, and discounted it is 99.18.
    const struct {
        double cantidad;
        const char* costo;
        double desc, desc2, iva, retIva, retIsr;
        const char *costoUCDesc, *subTotal1, *totalIva, *retencionIva, *retencionISR, *total, *costoCIva,
            *costoCIvaCDesc;
    } cases[] = {
        {10, "100", 10, 5, 16, 4, 10, "85.5", "855", "136.8", "34.2", "85.5", "872.1", "116", "99.18"},
        // Half a cent stays as it is on the line; only the order's sums are rounded to cents.
        {3, "0.335", 0, 0, 0, 0, 0, "0.335", "1.005", "0", "0", "0", "1.005", "0.335", "0.335"},
        {2.5, "19.99", 0, 0, 16, 0, 0, "19.99", "49.975", "7.996", "0", "0", "57.971", "23.1884", "23.1884"},
        {1, "1000", 100, 0, 16, 0, 0, "0", "0", "0", "0", "0", "0", "1160", "0"},
        {0.001, "0.05", 0, 0, 0, 0, 0, "0.05", "0.0001", "0", "0", "0", "0.0001", "0.05", "0.05"},
    };
    // A 100% discount zeroes every amount except costoCIva, which still takes 16% on the full
    // 1000. In the last row, 0.001 x 0.05 = 0.00005 comes out as 0.0001.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cantidad) + " x " + c.costo);
        DatosLineaOC d;
        d.cantidad = c.cantidad;
        d.costo = m(c.costo);
        d.porcDesc = c.desc;
        d.porcDesc2 = c.desc2;
        d.porcIva = c.iva;
        d.retencionIvaPorc = c.retIva;
        d.retencionISRPorc = c.retIsr;
        const CalculoLineaOC r = CalculaLineaOC(d);
        EXPECT_EQ(r.costoUCDesc, m(c.costoUCDesc));
        EXPECT_EQ(r.subTotal1, m(c.subTotal1));
        EXPECT_EQ(r.totalIva, m(c.totalIva));
        EXPECT_EQ(r.retencionIva, m(c.retencionIva));
        EXPECT_EQ(r.retencionISR, m(c.retencionISR));
        EXPECT_EQ(r.total, m(c.total));
        EXPECT_EQ(r.costoCIva, m(c.costoCIva));
        EXPECT_EQ(r.costoCIvaCDesc, m(c.costoCIvaCDesc));
    }
}
