/*
 * Pins the behaviour of the text helpers: zero and character padding, removal of the space
 * character only, the read-only SQL check, picking the n-th element of a separated list, and
 * text-or-default for variants. Each test pairs inputs with the exact string expected, including
 * empty, blank and out-of-range inputs.
 */
#include "core/common/Texto.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

TEST(Texto, RellenaCeros) {
    EXPECT_EQ(RellenaCeros(7, 3), QStringLiteral("007"));
    // Padding never truncates: 12345 is wider than 3 and comes back whole. A width of 0 leaves the
    // number as it is.
    EXPECT_EQ(RellenaCeros(12345, 3), QStringLiteral("12345"));
    EXPECT_EQ(RellenaCeros(0, 6), QStringLiteral("000000"));
    EXPECT_EQ(RellenaCeros(42, 0), QStringLiteral("42"));
}

// The first argument picks the side: true pads on the left ("12" becomes "0012"), false on the
// right. A text longer than the width is kept intact, and an empty one becomes only padding.
TEST(Texto, RellenaCaracter) {
    EXPECT_EQ(RellenaCaracter(true, QStringLiteral("12"), QLatin1Char('0'), 4), QStringLiteral("0012"));
    EXPECT_EQ(RellenaCaracter(false, QStringLiteral("11"), QLatin1Char('0'), 5), QStringLiteral("11000"));
    EXPECT_EQ(RellenaCaracter(true, QStringLiteral("ABCDE"), QLatin1Char('*'), 3), QStringLiteral("ABCDE"));
    EXPECT_EQ(RellenaCaracter(false, QString(), QLatin1Char('x'), 2), QStringLiteral("xx"));
}

TEST(Texto, QuitaBlancosRemovesOnlyCode32) {
    EXPECT_EQ(QuitaBlancos(QStringLiteral(" 1 1 0 ")), QStringLiteral("110"));
    EXPECT_EQ(QuitaBlancos(QStringLiteral("a\tb")), QStringLiteral("a\tb"));
    EXPECT_EQ(QuitaBlancosDerecha(QStringLiteral("  ab  ")), QStringLiteral("  ab"));
    EXPECT_EQ(QuitaBlancosIzquierda(QStringLiteral("  ab  ")), QStringLiteral("ab  "));
    // A text made only of spaces trims to an empty string, not to one space.
    EXPECT_EQ(QuitaBlancosDerecha(QStringLiteral("   ")), QString());
    EXPECT_EQ(QuitaBlancosIzquierda(QStringLiteral("\tab")), QStringLiteral("\tab"));
}

// The text must start, after leading spaces, with a complete SELECT. A DELETE, UPDATE, INSERT or
// TRUNCATE anywhere makes it false, as does an empty text or the cut-off "SELEC".
TEST(Texto, EsSoloConsulta) {
    struct Case {
        const char* sql;
        bool expected;
    } cases[] = {
        {"select * from KRVObra where Obra in (select Obra from KRVObraCuenta)", true},
        {"   SELECT 1", true},
        {"SELECT * FROM KRVObra; DELETE FROM KRVObra", false},
        {"select x from t where y = 'update'", false}, // any mention refuses, as designed
        {"UPDATE KRVObra SET Nombre = 'x'", false},
        {"SELEC", false},
        {"", false},
        {"select * into t2 from t; truncate table t", false},
        {"insert into t select * from u", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EsSoloConsulta(QString::fromLatin1(c.sql)), c.expected) << c.sql;
}

// Elements are numbered from 1 and trimmed of surrounding spaces, so " b " gives "b". An index of
// 0, below 0 or past the end gives an empty string. Leading zeros are kept because the result is
// text.
TEST(Texto, ElementoLista) {
    const QString text = QStringLiteral("a, b ,c");
    const QString sep = QStringLiteral(",");
    EXPECT_EQ(ElementoLista(1, text, sep), QStringLiteral("a"));
    EXPECT_EQ(ElementoLista(2, text, sep), QStringLiteral("b"));
    EXPECT_EQ(ElementoLista(3, text, sep), QStringLiteral("c"));
    EXPECT_EQ(ElementoLista(4, text, sep), QString());
    EXPECT_EQ(ElementoLista(0, text, sep), QString());
    EXPECT_EQ(ElementoLista(-1, text, sep), QString());
    EXPECT_EQ(ElementoLista(1, QStringLiteral(" solo "), sep), QStringLiteral("solo"));
    EXPECT_EQ(ElementoLista(1, QStringLiteral("02,05"), sep), QStringLiteral("02"));
}

// An invalid variant gives an empty string rather than the default. A blank string gives the
// default. A non-blank string comes back untrimmed, and numbers are converted to text.
TEST(Texto, TextoOValor) {
    EXPECT_EQ(TextoOValor(QVariant(), QStringLiteral("NA")), QString());
    EXPECT_EQ(TextoOValor(QVariant(QStringLiteral("   ")), QStringLiteral("NA")), QStringLiteral("NA"));
    EXPECT_EQ(TextoOValor(QVariant(QStringLiteral(" x ")), QStringLiteral("NA")), QStringLiteral(" x "));
    EXPECT_EQ(TextoOValor(QVariant(12), QStringLiteral("NA")), QStringLiteral("12"));
}
