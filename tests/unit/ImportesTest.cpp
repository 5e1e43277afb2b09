/*
 * Checks the cent rounding of money amounts and the upper-case Spanish words written for an
 * amount, with currency name and closing suffix. The letra helper fixes the currency and suffix so
 * the cases show only the amount.
 */
#include "core/common/Importes.h"

#include "tests/support/MoneyLiteral.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

namespace {
QString letra(const char* amount) {
    return ImporteConLetra(m(amount), QStringLiteral("pesos"), QStringLiteral("M.N."));
}
} // namespace

// Halves round away from zero, so -2.345 becomes -2.35, while -0.0049 rounds to zero.
TEST(Importes, RedondeaCentavosHalvesAwayFromZero) {
    EXPECT_EQ(RedondeaCentavos(m("2.345")), m("2.35"));
    EXPECT_EQ(RedondeaCentavos(m("-2.345")), m("-2.35"));
    EXPECT_EQ(RedondeaCentavos(m("2.3449")), m("2.34"));
    EXPECT_EQ(RedondeaCentavos(m("0.005")), m("0.01"));
    EXPECT_EQ(RedondeaCentavos(m("-0.0049")), m("0"));
}

// The expected texts keep a double space where a word such as MIL, MILLON, CIEN or CERO has
// nothing after it before the currency.
TEST(Importes, ImporteConLetraWholeTexts) {
    struct Case {
        const char* amount;
        const char* words;
    } cases[] = {
        {"1234.50", "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS 50/100 M.N."},
        {"1000", "UN MIL  PESOS 00/100 M.N."},
        {"0.75", "CERO  PESOS 75/100 M.N."},
        {"1000000", "UN MILLON  PESOS 00/100 M.N."},
        {"2000000", "DOS MILLONES  PESOS 00/100 M.N."},
        {"100", "CIEN  PESOS 00/100 M.N."},
        {"101", "CIENTO UN PESOS 00/100 M.N."},
        {"21", "VEINTIUN PESOS 00/100 M.N."},
        {"16", "DIECISEIS PESOS 00/100 M.N."},
        {"10", "DIEZ PESOS 00/100 M.N."},
        {"15.01", "QUINCE PESOS 01/100 M.N."},
        {"999", "NOVECIENTOS NOVENTA Y NUEVE PESOS 00/100 M.N."},
        {"1001001", "UN MILLON UN MIL UN PESOS 00/100 M.N."},
        {"2500000.10", "DOS MILLONES QUINIENTOS  MIL  PESOS 10/100 M.N."},
        {"1000000000", "UN MIL  MILLONES  PESOS 00/100 M.N."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(letra(c.amount), QString::fromLatin1(c.words)) << c.amount;
}

TEST(Importes, ImporteConLetraCurrencyAndSuffix) {
    // The currency name is written in upper case, and the suffix as given.
    EXPECT_EQ(ImporteConLetra(m("3"), QStringLiteral("Dolares"), QStringLiteral("USD")),
              QStringLiteral("TRES DOLARES 00/100 USD"));
}

TEST(Importes, ImporteConLetraCentsMatchThePrintedFigure) {
    // The words carry the same cents as the figure printed beside them.
    EXPECT_EQ(letra("0.125"), QStringLiteral("CERO  PESOS 13/100 M.N."));
    EXPECT_EQ(letra("0.995"), QStringLiteral("UN PESOS 00/100 M.N."));
    // A negative amount is written with the words of its absolute value.
    EXPECT_EQ(letra("-45"), QStringLiteral("CUARENTA Y CINCO PESOS 00/100 M.N."));
}
