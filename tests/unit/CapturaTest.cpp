/*
 * Tests three capture helpers. LeeNumero reads point-decimal text into an optional double.
 * TeclaAlfanumericaAceptada filters keys for alphanumeric fields. RangoMesesFactible checks that a
 * month range does not run backwards. Each test walks a table of cases and labels each failure
 * with its input.
 */
#include "core/common/Captura.h"

#include "tests/support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// A text that should parse, with the double it should give.
struct NumeroCase {
    const char* text;
    double value;
};

// A from-month/year and to-month/year pair, with whether the range is acceptable.
struct RangoCase {
    int mesDesde, anioDesde, mesHasta, anioHasta;
    bool factible;
};

} // namespace

// Per the table, LeeNumero accepts leading spaces, an explicit sign, a point at either end,
// exponents, leading zeros and values past 32-bit range. EXPECT_DOUBLE_EQ allows for the rounding
// that decimals like 0.025 carry as doubles.
TEST(Captura, LeeNumeroReadsPointDecimals) {
    const NumeroCase cases[] = {
        {"1234.50", 1234.5},  {"0", 0.0},
        {"  42", 42.0},       {"-3.25", -3.25},
        {"+7", 7.0},          {"  -0.5", -0.5},
        {".5", 0.5},          {"5.", 5.0},
        {"1e3", 1000.0},      {"2.5E-2", 0.025},
        {"-1.5e+2", -150.0},  {"007.100", 7.1},
        {"18.1234", 18.1234}, {"123456789012.25", 123456789012.25},
    };
    for (const auto& c : cases) {
        const std::optional<double> v = LeeNumero(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
}

// Refused texts include empty or blank input, lone signs or points, commas, any inner or trailing
// space, tabs, hex, exponents without digits, values that overflow a double (1e999), the words nan
// and inf, and parentheses. Leading spaces pass, but "12 " does not.
TEST(Captura, LeeNumeroRefusesEverythingElse) {
    const char* const cases[] = {
        "",      "   ",    "-",     "+",   ".",   "1,5",   "1.234,50", "1 234", "12 ",
        "+-1",   "--1",    "1.2.3", "e5",  "1e",  "1e+",   "1.5x",     "$10",   "0x1F",
        "1e999", "-1e400", "nan",   "inf", "\t5", "1_000", "(5)",      "5-",
    };
    for (const char* text : cases)
        EXPECT_FALSE(LeeNumero(QString::fromLatin1(text)).has_value()) << '"' << text << '"';
}

// German uses a comma as the decimal separator. The default locale is put back before the
// assertions, so an ASSERT that aborts the test cannot leave German in place for later tests.
TEST(Captura, LeeNumeroIgnoresTheDesktopLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::optional<double> point = LeeNumero(QStringLiteral("1234.50"));
    const std::optional<double> comma = LeeNumero(QStringLiteral("1234,50"));
    QLocale::setDefault(before);
    ASSERT_TRUE(point.has_value());
    EXPECT_DOUBLE_EQ(*point, 1234.5);
    EXPECT_FALSE(comma.has_value());
}

// Accepted keys are letters, digits, the editing and control keys (backspace, return, enter, tab,
// escape) and navigation keys that carry no text. Punctuation, space, accented letters, control
// characters such as Ctrl+V and multi-character text are refused, even when the key code is a
// letter.
TEST(Captura, TeclaAlfanumericaAceptada) {
    struct Case {
        int key;
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {Qt::Key_A, QStringLiteral("a"), true},
        {Qt::Key_Z, QStringLiteral("Z"), true},
        {Qt::Key_0, QStringLiteral("0"), true},
        {Qt::Key_9, QStringLiteral("9"), true},
        {Qt::Key_Backspace, QStringLiteral("\b"), true},
        {Qt::Key_Return, QStringLiteral("\r"), true},
        {Qt::Key_Enter, QStringLiteral("\r"), true},
        {Qt::Key_Tab, QStringLiteral("\t"), true},
        {Qt::Key_Escape, QStringLiteral("\x1b"), true},
        {Qt::Key_Left, QString(), true},
        {Qt::Key_Home, QString(), true},
        {Qt::Key_Minus, QStringLiteral("-"), false},
        {Qt::Key_Space, QStringLiteral(" "), false},
        {Qt::Key_Period, QStringLiteral("."), false},
        {Qt::Key_Slash, QStringLiteral("/"), false},
        {Qt::Key_Ntilde, QStringLiteral("ñ"), false},
        {Qt::Key_Eacute, QStringLiteral("É"), false},
        {Qt::Key_V, QStringLiteral("\x16"), false}, // Ctrl+V
        {Qt::Key_A, QStringLiteral("ab"), false},
    };
    // Prints the key code and text so a failing case can be found in the table.
    for (const auto& c : cases)
        EXPECT_EQ(TeclaAlfanumericaAceptada(c.key, c.text), c.accepted)
            << c.key << ' ' << c.text.toStdString();
}

// A range is feasible when the from-month/year is not after the to-month/year; the same month on
// both ends passes. A month outside 1..12 on either end makes it infeasible.
TEST(Captura, RangoMesesFactible) {
    const RangoCase cases[] = {
        {12, 2019, 1, 2020, true},  // across the year end
        {2, 2020, 1, 2020, false},  // later month, same year
        {1, 2020, 1, 2020, true},   // the same month passes
        {2, 2020, 2, 2020, true},   // the same leap month
        {1, 2021, 12, 2020, false}, // earlier year wins over the month
        {3, 2020, 12, 2020, true},  {12, 2020, 11, 2020, false}, {1, 2000, 12, 2100, true},
        {12, 2100, 1, 2000, false}, {0, 2020, 5, 2020, false}, // no month
        {5, 2020, 13, 2020, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangoMesesFactible(c.mesDesde, c.anioDesde, c.mesHasta, c.anioHasta), c.factible)
            << c.mesDesde << '/' << c.anioDesde << " .. " << c.mesHasta << '/' << c.anioHasta;
}
