/*
 * Rounds amounts to cents and writes an amount in Spanish words for printing. ImporteConLetra
 * splits the rounded amount into whole cents and then into an integer text and two cent digits. It
 * walks the integer part in three-digit groups from the right and asks groupWords for each group's
 * words. The thousands or millions word is added by the group's position. The currency name, the
 * cents as "nn/100" and the suffix come last.
 */
#include "core/common/Importes.h"

namespace krv3 {

Money RedondeaCentavos(Money amount) {
    return amount.roundedToCents();
}

namespace {

// Writes one group of 0..999; a group of all zeros gives an empty text. Entry 1 of hundredWords is
// empty because a single hundred is handled separately below. Twenty plus units joins into one
// word: 25 gives "VEINTICINCO".
QString groupWords(int hundreds, int tens, int units) {
    static const char* const hundredWords[] = {"",
                                               "",
                                               "DOSCIENTOS ",
                                               "TRESCIENTOS ",
                                               "CUATROCIENTOS ",
                                               "QUINIENTOS ",
                                               "SEISCIENTOS ",
                                               "SETECIENTOS ",
                                               "OCHOCIENTOS ",
                                               "NOVECIENTOS "};
    static const char* const roundTens[] = {"",          "DIEZ",    "VEINTE",  "TREINTA", "CUARENTA",
                                            "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
    static const char* const teens[] = {"",       "ONCE",      "DOCE",       "TRECE",     "CATORCE",
                                        "QUINCE", "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
    static const char* const tensPrefix[] = {
        "",           "",           "VEINTI",     "TREINTA Y ", "CUARENTA Y ", "CINCUENTA Y ",
        "SESENTA Y ", "SETENTA Y ", "OCHENTA Y ", "NOVENTA Y "};
    static const char* const unitWords[] = {"",      "UN",   "DOS",   "TRES", "CUATRO",
                                            "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};

    QString w;
    // Exactly one hundred is "CIEN", and one hundred with more digits is "CIENTO", so 100 gives
    // "CIEN " and 150 gives "CIENTO CINCUENTA".
    if (hundreds == 1)
        w += (tens == 0 && units == 0) ? QStringLiteral("CIEN ") : QStringLiteral("CIENTO ");
    else
        w += QLatin1String(hundredWords[hundreds]);
    if (units == 0) {
        w += QLatin1String(roundTens[tens]);
    } else if (tens == 1) {
        w += QLatin1String(teens[units]);
    } else {
        w += QLatin1String(tensPrefix[tens]);
        w += QLatin1String(unitWords[units]);
    }
    return w;
}

} // namespace

QString ImporteConLetra(Money amount, const QString& currencyName, const QString& suffix) {
    // Cents are taken halves away from zero, as every printed figure beside these words is;
    // a negative amount is written by its absolute value.
    const std::int64_t cents = amount.abs().roundedToCents().units() / 100;
    const QString centsText = QString::number(cents);
    const QString integerPart = centsText.size() > 2 ? centsText.left(centsText.size() - 2) : QString();
    const QString centsPart = centsText.right(2).rightJustified(2, QLatin1Char('0'));

    QString words;
    bool allZeros = true;
    for (QChar c : integerPart)
        allZeros = allZeros && c == QLatin1Char('0');
    // An empty or all-zero integer part reads "CERO ", and the loop below then adds nothing for
    // it.
    if (allZeros) words = QStringLiteral("CERO ");

    int group = 0;
    for (qsizetype end = integerPart.size(); end > 0; end -= 3, ++group) {
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        const QString digits = integerPart.mid(start, end - start).rightJustified(3, QLatin1Char('0'));
        QString w =
            groupWords(digits.at(0).digitValue(), digits.at(1).digitValue(), digits.at(2).digitValue());
        // Group 1 is thousands, group 2 millions and group 3 thousands of millions. "MIL" is added
        // only when the group has words, so 1,000,005 has no stray "MIL". "MILLONES" is added to
        // group 2 whatever it holds.
        if ((group == 1 || group == 3) && !w.isEmpty())
            w += QStringLiteral(" MIL ");
        else if (group == 2)
            w += QStringLiteral(" MILLONES ");
        words = w + words;
    }
    // Removes the "ES" at positions 9 and 10 for exactly one million, turning "UN MILLONES" into
    // "UN MILLON".
    if (words.startsWith(QLatin1String("UN MILLONES"))) words.remove(9, 2);

    return words + QLatin1Char(' ') + currencyName.toUpper() + QLatin1Char(' ') + centsPart +
           QStringLiteral("/100 ") + suffix;
}

} // namespace krv3
