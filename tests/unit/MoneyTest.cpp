/*
 * Tests Money, a fixed-point amount counted in units of 0.0001: m("1234.5") holds 12345000 units.
 * The tests cover its comparisons within one cent, its text parsing and formatting, its conversion
 * from doubles and QVariants, and its integer arithmetic. m is the helper that parses a literal
 * into a Money.
 */
#include "core/common/Money.h"

#include "tests/support/MoneyLiteral.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

TEST(Money, ToleranceIsTheSameAtEveryMagnitude) {
    // With doubles 100.01-100.00 exceeds 0.01 while 1000.01-1000.00 does not.
    EXPECT_TRUE(m("100.00").sameWithinCent(m("100.01")));
    // The tolerance includes a difference of exactly 100 units, whatever the size of the amount.
    EXPECT_TRUE(m("1000.00").sameWithinCent(m("1000.01")));
    EXPECT_TRUE(m("123456789.00").sameWithinCent(m("123456789.01")));
    // A difference of 101 units is beyond one cent and fails.
    EXPECT_FALSE(m("100.00").sameWithinCent(m("100.0101")));
    EXPECT_FALSE(m("1000.00").sameWithinCent(m("999.9899")));
    // fromDouble rounds to four decimals first, so the binary error of 100.01 is gone before the
    // comparison.
    EXPECT_TRUE(Money::fromDouble(100.01).sameWithinCent(Money::fromDouble(100.00)));
}

TEST(Money, WithinBudgetDownToMinusOneCent) {
    EXPECT_TRUE(m("-0.01").notBelowMinusCent());
    EXPECT_TRUE(m("0").notBelowMinusCent());
    EXPECT_FALSE(m("-0.0101").notBelowMinusCent());
}

TEST(Money, ParseAndFormat) {
    struct Case {
        const char* in;
        std::int64_t units;
        const char* two;
    } cases[] = {
        {"0", 0, "0.00"},
        {"1234.5", 12345000, "1234.50"},
        {"-0.0001", -1, "0.00"},
        {"1,234.56", 12345600, "1234.56"},
        {".5", 5000, "0.50"},
        {"2.34565", 23457, "2.35"},
        {"-2.345", -23450, "-2.35"},
        {"+7", 70000, "7.00"},
    };
    for (const Case& c : cases) {
        const Money v = m(c.in);
        EXPECT_EQ(v.units(), c.units) << c.in;
        EXPECT_EQ(v.toString(2), QString::fromLatin1(c.two)) << c.in;
    }
    Money out;
    // Commas are accepted as thousands separators, but empty text, letters, two dots, a double
    // sign, exponents and a lone dot are all rejected.
    for (const char* bad : {"", "abc", "1.2.3", "--1", "1e5", "."})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad), &out)) << bad;
}

TEST(Money, DoublesFromSqlRoundToFourDecimals) {
    // The double sum 0.1 + 0.2 is not exactly 0.3, but rounding to four decimals gives 3000 units.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).units(), 3000);
    EXPECT_EQ(Money::fromDouble(2.345).roundedToCents(), m("2.35"));
    EXPECT_EQ(Money::fromDouble(-2.345).roundedToCents(), m("-2.35"));
    EXPECT_EQ(Money::fromDouble(1.00005).units(), 10001);
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("123.4500"))), m("123.45"));
    EXPECT_EQ(Money::fromVariant(QVariant(12)), m("12"));
    // A null QVariant gives a zero Money.
    EXPECT_EQ(Money::fromVariant(QVariant()), Money());
}

TEST(Money, ArithmeticIsExact) {
    Money sum;
    for (int i = 0; i < 1000; ++i)
        sum += m("0.10");
    EXPECT_EQ(sum, m("100"));
    // 10.00 x 0.16 gives exactly 1.60. 0.05 x 0.5 keeps 0.025 as 250 units, and only
    // roundedToCents takes it up to 0.03.
    EXPECT_EQ(m("10.00").times(0.16), m("1.60"));
    EXPECT_EQ(m("0.05").times(0.5).roundedToCents(), m("0.03"));
    EXPECT_EQ((m("1") - m("3")).abs(), m("2"));
    EXPECT_EQ(m("5.0000").toSqlText(), QStringLiteral("5.0000"));
}
