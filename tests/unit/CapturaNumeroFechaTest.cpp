#include "core/common/Captura.h"

#include "core/common/Formatos.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

namespace {

Money m(const char* text) {
    Money v;
    EXPECT_TRUE(Money::parse(QString::fromUtf8(text), &v)) << text;
    return v;
}

} // namespace

// Only a whole number in the program's format is taken, exactly as typed; anything else is
// refused with its reason, never read as the digits that happen to parse.
TEST(CapturaNumero, TakesOnlyNumbersInTheProgramsFormat) {
    const struct {
        const char* typed;
        bool negativos;
        bool valid;
        const char* value; // exact value when valid
    } cases[] = {
        {"12", false, true, "12"},
        {"  1234.5678 ", false, true, "1234.5678"},
        {"1,234.50", false, true, "1234.50"},
        {"12,345,678.01", false, true, "12345678.01"},
        {".5", false, true, "0.5"},
        {"7.", false, true, "7"},
        {"+3", false, true, "3"},
        {"", false, true, "0"}, // an emptied field is zero, never the old value
        {"   ", false, true, "0"},
        {"-45.25", true, true, "-45.25"},
        {"12abc", false, false, ""},
        {"12abc,34.5x6", false, false, ""},
        {"12,34.56", false, false, ""}, // bad thousands grouping
        {"1,2,3", false, false, ""},
        {"1234,567", false, false, ""},
        {",123", false, false, ""},
        {"1.2.3", false, false, ""},
        {"1.23456", false, false, ""}, // a fifth decimal would be stored as something else
        {"1e3", false, false, ""},
        {"$5", false, false, ""},
        {"1 234", false, false, ""},
        {"-", true, false, ""},
        {".", false, false, ""},
        {"-5", false, false, ""}, // negatives where the field takes none
        {"123456789012345", false, false, ""},
    };
    for (const auto& c : cases) {
        ReglaNumero r = c.negativos ? ReglaNumero::importeConSigno() : ReglaNumero::importe();
        const NumeroCapturado n = LeeNumeroCapturado(QString::fromUtf8(c.typed), r);
        EXPECT_EQ(n.valido, c.valid) << c.typed;
        if (c.valid) {
            EXPECT_EQ(n.valor, m(c.value)) << c.typed;
            EXPECT_TRUE(n.error.isEmpty()) << c.typed;
        } else {
            EXPECT_FALSE(n.error.isEmpty()) << c.typed;
        }
    }
}

TEST(CapturaNumero, RefusalsSayWhy) {
    EXPECT_TRUE(LeeNumeroCapturado(QStringLiteral("12abc"), ReglaNumero::importe())
                    .error.startsWith(QStringLiteral("Número No Válido: '12abc'")));
    EXPECT_TRUE(LeeNumeroCapturado(QStringLiteral("-5"), ReglaNumero::importe())
                    .error.startsWith(QStringLiteral("No se Aceptan Valores Negativos")));
    EXPECT_TRUE(LeeNumeroCapturado(QStringLiteral("100.01"), ReglaNumero::porcentaje())
                    .error.startsWith(QStringLiteral("Valor Fuera de Rango")));
    EXPECT_TRUE(LeeNumeroCapturado(QStringLiteral("100"), ReglaNumero::porcentaje()).valido);
    ReglaNumero dos;
    dos.decimales = 2;
    EXPECT_TRUE(
        LeeNumeroCapturado(QStringLiteral("8.125"), dos).error.contains(QStringLiteral("2 decimales")));
}

// A key that no number can hold is refused as it is typed.
TEST(CapturaNumero, CharactersANumberCanHold) {
    EXPECT_TRUE(CaracteresDeNumero(QStringLiteral("1,234.50"), ReglaNumero::importe()));
    EXPECT_FALSE(CaracteresDeNumero(QStringLiteral("12a"), ReglaNumero::importe()));
    EXPECT_FALSE(CaracteresDeNumero(QStringLiteral("-1"), ReglaNumero::importe()));
    EXPECT_TRUE(CaracteresDeNumero(QStringLiteral("-1"), ReglaNumero::importeConSigno()));
    EXPECT_FALSE(CaracteresDeNumero(QStringLiteral("1e5"), ReglaNumero::importeConSigno()));
}

// What a field shows reads back as the same stored value.
TEST(CapturaNumero, ShownTextReadsBackToTheSameValue) {
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {{"0", "0.00"},        {"1234.5", "1,234.50"},   {"8328999.72", "8,328,999.72"},
                 {"0.1234", "0.1234"}, {"-45000", "-45,000.00"}, {"2.125", "2.125"},
                 {"999", "999.00"},    {"1000", "1,000.00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Formato::importe(m(c.value), Formato::DecimalesGuardados).toStdString(), c.shown);
        const NumeroCapturado n = LeeNumeroCapturado(
            Formato::importe(m(c.value), Formato::DecimalesGuardados), ReglaNumero::importeConSigno());
        ASSERT_TRUE(n.valido) << c.shown;
        EXPECT_EQ(n.valor, m(c.value)) << c.shown;
    }
}

// Dates are typed day first, whatever the desktop's language; impossible dates are refused.
TEST(CapturaFecha, ReadsDayMonthYearAndRefusesImpossibleDates) {
    const struct {
        const char* typed;
        bool valid;
        QDate date;
    } cases[] = {
        {"15/03/2026", true, QDate(2026, 3, 15)},
        {"01/12/2026", true, QDate(2026, 12, 1)},
        {"1/3/2026", true, QDate(2026, 3, 1)},
        {"1_/3_/2026", true, QDate(2026, 3, 1)}, // the mask's blanks
        {"29/02/2024", true, QDate(2024, 2, 29)},
        {"__/__/____", true, QDate()}, // an empty field
        {"", true, QDate()},
        {"//", true, QDate()},
        {"31/02/2026", false, QDate()},
        {"29/02/2026", false, QDate()},
        {"15/13/2026", false, QDate()},
        {"00/01/2026", false, QDate()},
        {"15/03/26", false, QDate()},
        {"15/03/____", false, QDate()},
        {"2026-03-15", false, QDate()},
        {"15-Mar-2026", false, QDate()},
    };
    for (const auto& c : cases) {
        const FechaCapturada f = LeeFechaCapturada(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.valido, c.valid) << c.typed;
        EXPECT_EQ(f.fecha, c.date) << c.typed;
        if (!c.valid) {
            EXPECT_TRUE(f.error.startsWith(QStringLiteral("Fecha No Válida"))) << c.typed;
        }
    }
}
