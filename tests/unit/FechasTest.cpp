/*
 * Tests the date helpers: Spanish month names, fixed date and time texts, the zero-filled
 * placeholders for invalid values, the first and last day of a month, and the short date and time
 * format strings.
 */
#include "core/common/Fechas.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

// Months outside 1..12 come back as their number in text. The second argument upper-cases the
// name.
TEST(Fechas, NombreMes) {
    EXPECT_EQ(NombreMes(1, false), QStringLiteral("Enero"));
    EXPECT_EQ(NombreMes(9, false), QStringLiteral("Septiembre"));
    EXPECT_EQ(NombreMes(12, true), QStringLiteral("DICIEMBRE"));
    EXPECT_EQ(NombreMes(13, false), QStringLiteral("13"));
    EXPECT_EQ(NombreMes(0, true), QStringLiteral("0"));
}

// Abbreviations are Spanish ("Ago" for August), and the flag picks "/" or "-" as the separator.
TEST(Fechas, FixedTexts) {
    const QDate d(2019, 3, 5);
    EXPECT_EQ(FechaTexto(true, d), QStringLiteral("05/Mar/2019"));
    EXPECT_EQ(FechaTexto(false, d), QStringLiteral("05-Mar-2019"));
    EXPECT_EQ(FechaTexto(true, QDate(2020, 8, 31)), QStringLiteral("31/Ago/2020"));
    EXPECT_EQ(FechaMDA(d), QStringLiteral("03/05/2019"));
    EXPECT_EQ(FechaAMD(d), QStringLiteral("20190305"));
    EXPECT_EQ(HoraTexto(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
}

// Invalid dates and times give zero-filled texts of the same shape, never an empty string.
TEST(Fechas, UndecodableValues) {
    EXPECT_EQ(FechaTexto(true, QDate()), QStringLiteral("00/000/0000"));
    EXPECT_EQ(FechaTexto(false, QDate()), QStringLiteral("00-000-0000"));
    EXPECT_EQ(FechaMDA(QDate()), QStringLiteral("00/00/0000"));
    EXPECT_EQ(FechaAMD(QDate()), QStringLiteral("00000000"));
    EXPECT_EQ(HoraTexto(QTime()), QStringLiteral("00:00:00"));
}

// The last day follows leap years: 29 February 2020 but 28 in 2019.
TEST(Fechas, MonthBoundaries) {
    EXPECT_EQ(PrimerDiaMes(QDate(2020, 2, 10)), QDate(2020, 2, 1));
    EXPECT_EQ(UltimoDiaMes(QDate(2020, 2, 10)), QDate(2020, 2, 29));
    EXPECT_EQ(UltimoDiaMes(QDate(2019, 2, 10)), QDate(2019, 2, 28));
    EXPECT_EQ(UltimoDiaMes(QDate(2019, 12, 3)), QDate(2019, 12, 31));
    EXPECT_EQ(UltimoDiaMes(QDate(2019, 4, 30)), QDate(2019, 4, 30));
}

// The format strings are checked through QDate and QTime, so the patterns give day-first dates and
// 24-hour times without seconds.
TEST(Fechas, FormatosFecha) {
    const FormatoFecha f = FormatosFecha();
    EXPECT_EQ(f.fechaCorta, QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(f.horaLarga, QStringLiteral("HH:mm"));
    EXPECT_EQ(QTime(14, 7, 59).toString(f.horaLarga), QStringLiteral("14:07"));
    EXPECT_EQ(QDate(2019, 3, 5).toString(f.fechaCorta), QStringLiteral("05/03/2019"));
}
