// Every figure, date and time the program shows or writes comes out of one module: these tables
// fix its texts, whatever the desktop's regional settings are.
#include "core/common/Formatos.h"

#include "tests/support/MoneyLiteral.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// An amount as text, the decimals asked for, and the expected grouped and plain forms.
struct CasoImporte {
    const char* valor;
    int decimales;
    const char* agrupado;
    const char* plano;
};

// Halves round away from zero, so 999.995 becomes 1,000.00 and -999.995 becomes -1,000.00. A value
// that rounds to zero shows no minus sign. Asking for more than four decimals pads with zeros.
const CasoImporte casosImporte[] = {
    {"0", 2, "0.00", "0.00"},
    {"-0.0001", 2, "0.00", "0.00"}, // rounds to zero: no "-0.00"
    {"1234.5", 2, "1,234.50", "1234.50"},
    {"-1234.5", 2, "-1,234.50", "-1234.50"},
    {"999.995", 2, "1,000.00", "1000.00"},    // a half goes up...
    {"-999.995", 2, "-1,000.00", "-1000.00"}, // ...and away from zero below it
    {"2.345", 2, "2.35", "2.35"},
    {"2.3449", 2, "2.34", "2.34"},
    {"-2.345", 2, "-2.35", "-2.35"},
    {"0.5", 0, "1", "1"},
    {"-0.5", 0, "-1", "-1"},
    {"1234567.8912", 3, "1,234,567.891", "1234567.891"},
    {"1234567.8915", 3, "1,234,567.892", "1234567.892"},
    {"0.0001", 4, "0.0001", "0.0001"},
    {"12.5", 6, "12.500000", "12.500000"}, // past the stored four, zeros
    {"12345678901234.5678", 4, "12,345,678,901,234.5678", "12345678901234.5678"},
    {"-12345678901234.5678", 2, "-12,345,678,901,234.57", "-12345678901234.57"},
    {"99999999999999.9999", 2, "100,000,000,000,000.00", "100000000000000.00"},
    {"100", 2, "100.00", "100.00"},
    {"1000", 2, "1,000.00", "1000.00"},
    {"100000", 2, "100,000.00", "100000.00"},
    // The decimals the stored value carries: two at least, four at most.
    {"8328999.72", Formato::DecimalesGuardados, "8,328,999.72", "8328999.72"},
    {"17.05", Formato::DecimalesGuardados, "17.05", "17.05"},
    {"2.125", Formato::DecimalesGuardados, "2.125", "2.125"},
    {"-0.1234", Formato::DecimalesGuardados, "-0.1234", "-0.1234"},
    {"-45000", Formato::DecimalesGuardados, "-45,000.00", "-45000.00"},
    {"0", Formato::DecimalesGuardados, "0.00", "0.00"},
};

} // namespace

// Each case is checked in both forms with the same decimals.
TEST(Formatos, AmountsGroupedAndPlainWithTheDecimalsAsked) {
    for (const CasoImporte& c : casosImporte) {
        SCOPED_TRACE(std::string(c.valor) + " / " + std::to_string(c.decimales));
        EXPECT_EQ(Formato::importe(m(c.valor), c.decimales).toStdString(), c.agrupado);
        EXPECT_EQ(Formato::importePlano(m(c.valor), c.decimales).toStdString(), c.plano);
    }
}

// Cases outside 0..4 decimals are skipped by the range check, such as the six-decimal one.
TEST(Formatos, MoneyTextIsThePlainAmount) {
    // Money's own text (statements, files) is the module's plain form, decimals kept to 0..4.
    for (const CasoImporte& c : casosImporte) {
        if (c.decimales < 0 || c.decimales > 4) continue;
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(m(c.valor).toString(c.decimales).toStdString(), c.plano);
    }
    // Asking for nine decimals gives four, as does the SQL text.
    EXPECT_EQ(m("12.5").toString(9), QStringLiteral("12.5000"));
    EXPECT_EQ(m("12.5").toSqlText(), QStringLiteral("12.5000"));
}

// The minus goes before the "$", and an amount that rounds to zero shows no sign.
TEST(Formatos, AmountInAMessageCarriesTheCurrencySign) {
    const std::pair<const char*, const char*> casos[] = {
        {"0", "$0.00"},
        {"1234.5", "$1,234.50"},
        {"-1234.565", "-$1,234.57"},
        {"-0.004", "$0.00"},
        {"12345678901234.5678", "$12,345,678,901,234.57"},
    };
    for (const auto& [valor, texto] : casos)
        EXPECT_EQ(Formato::importeConSigno(m(valor)).toStdString(), texto) << valor;
}

// Doubles like 2.675, held just below the half, still round up. Negative zero prints as "0.00".
TEST(Formatos, NumbersRoundHalvesAwayFromZero) {
    const struct {
        double valor;
        int decimales;
        const char* texto;
    } casos[] = {
        {0.0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {2.675, 2, "2.68"}, // held as 2.67499999...: still a half
        {-2.675, 2, "-2.68"},
        {0.005, 2, "0.01"},
        {-0.005, 2, "-0.01"},
        {1.005, 2, "1.01"},
        {0.125, 2, "0.13"},
        {0.0049, 2, "0.00"},
        {15.0, 2, "15.00"},
        {1234567.891, 2, "1,234,567.89"},
        {-1234567.895, 2, "-1,234,567.90"},
        {99.5, 0, "100"},
        {-99.5, 0, "-100"},
        {1e15, 2, "1,000,000,000,000,000.00"},
        {0.12345, 3, "0.123"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Formato::numero(c.valor, c.decimales).toStdString(), c.texto)
            << c.valor << " " << c.decimales;
}

// The list form drops the time when it is midnight. Invalid values give an empty string.
TEST(Formatos, DatesAndTimesDayFirst) {
    const QDateTime mediodia(QDate(2026, 3, 5), QTime(14, 7, 9));
    const QDateTime medianoche(QDate(2026, 12, 31), QTime(0, 0));
    EXPECT_EQ(Formato::fecha(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    EXPECT_EQ(Formato::fecha(QDate(1999, 12, 31)), QStringLiteral("31/12/1999"));
    EXPECT_EQ(Formato::fecha(QDate()), QString());
    EXPECT_EQ(Formato::hora(QTime(7, 8, 9)), QStringLiteral("07:08"));
    EXPECT_EQ(Formato::hora(QTime(7, 8, 9), true), QStringLiteral("07:08:09"));
    EXPECT_EQ(Formato::hora(QTime(23, 59, 59), true), QStringLiteral("23:59:59"));
    EXPECT_EQ(Formato::hora(QTime()), QString());
    EXPECT_EQ(Formato::fechaHora(mediodia), QStringLiteral("05/03/2026 14:07"));
    EXPECT_EQ(Formato::fechaHora(mediodia, true), QStringLiteral("05/03/2026 14:07:09"));
    EXPECT_EQ(Formato::fechaHora(QDateTime()), QString());
    EXPECT_EQ(Formato::fechaHoraLista(mediodia), QStringLiteral("05/03/2026 14:07"));
    EXPECT_EQ(Formato::fechaHoraLista(medianoche), QStringLiteral("31/12/2026"));
    // The ledger's day: Spanish names whatever the desktop's language.
    EXPECT_EQ(Formato::fechaConDia(QDate(2026, 1, 5)), QStringLiteral("lun 05-ene-2026"));
    EXPECT_EQ(Formato::fechaConDia(QDate()), QString());
}

// Under a German default locale, the texts still use a comma for thousands and a point for
// decimals. The locale is put back at the end; the checks above are EXPECTs, which do not abort,
// so the restore always runs.
TEST(Formatos, TextsDoNotFollowTheDesktopLocale) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Formato::importe(m("1234567.5")), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(Formato::numero(1234.5, 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(Formato::fecha(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    QLocale::setDefault(antes);
}

// Stamps take either a typed QDate or QTime, or ISO text with fractional seconds. A null or
// unreadable value gives an empty string.
TEST(Formatos, StampsReadTypedValuesAndIsoText) {
    EXPECT_EQ(Formato::fechaSello(QVariant(QDate(2019, 3, 5))), QStringLiteral("05-Mar-2019"));
    EXPECT_EQ(Formato::fechaSello(QVariant(QStringLiteral("2020-08-31T10:11:12.000"))),
              QStringLiteral("31-Ago-2020"));
    EXPECT_EQ(Formato::fechaSello(QVariant()), QString());
    EXPECT_EQ(Formato::fechaSello(QVariant(QStringLiteral("no es fecha"))), QString());
    EXPECT_EQ(Formato::horaSello(QVariant(QTime(9, 5, 7)), QStringLiteral("HH:mm:ss")),
              QStringLiteral("09:05:07"));
    EXPECT_EQ(Formato::horaSello(QVariant(QStringLiteral("18:30:00.000")), QStringLiteral("HH:mm")),
              QStringLiteral("18:30"));
    EXPECT_EQ(Formato::horaSello(QVariant(), QStringLiteral("HH:mm")), QString());
}
