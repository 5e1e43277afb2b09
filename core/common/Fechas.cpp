/*
 * Builds fixed date and time texts from QDate and QTime and finds the bounds of a month. The
 * padding helpers feed every formatter, and an invalid date or time gives an all-zero placeholder
 * instead of an empty text. FechaTexto takes its three-letter month from NombreMes, and
 * UltimoDiaMes is built on PrimerDiaMes.
 */
#include "core/common/Fechas.h"

namespace krv3 {

namespace {
// Pads to at least two digits; a longer number is kept whole, so 7 gives "07" and 123 stays "123".
QString two(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}
// Pads the year to four digits, so year 5 gives "0005".
QString four(int v) {
    return QString::number(v).rightJustified(4, QLatin1Char('0'));
}
} // namespace

QString NombreMes(int month, bool upper) {
    static const char* const names[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                        "Mayo",       "Junio",   "Julio",     "Agosto",
                                        "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    // A month outside 1..12 never indexes the table; its number is written instead, so 13 gives
    // "13".
    const QString name =
        (month >= 1 && month <= 12) ? QString::fromLatin1(names[month - 1]) : QString::number(month);
    return upper ? name.toUpper() : name;
}

QString HoraTexto(const QTime& time) {
    if (!time.isValid()) return QStringLiteral("00:00:00");
    return two(time.hour()) + QLatin1Char(':') + two(time.minute()) + QLatin1Char(':') + two(time.second());
}

QString FechaTexto(bool slash, const QDate& date) {
    const QChar sep = slash ? QLatin1Char('/') : QLatin1Char('-');
    // The placeholder has the same shape as a real date: "00-000-0000", or with slashes
    // "00/000/0000".
    if (!date.isValid())
        return QStringLiteral("00") + sep + QStringLiteral("000") + sep + QStringLiteral("0000");
    // Takes the first three letters of the Spanish month name, so 5 March 2019 gives
    // "05-Mar-2019".
    return two(date.day()) + sep + NombreMes(date.month(), false).left(3) + sep + four(date.year());
}

QString FechaMDA(const QDate& date) {
    if (!date.isValid()) return QStringLiteral("00/00/0000");
    return two(date.month()) + QLatin1Char('/') + two(date.day()) + QLatin1Char('/') + four(date.year());
}

QString FechaAMD(const QDate& date) {
    if (!date.isValid()) return QStringLiteral("00000000");
    return four(date.year()) + two(date.month()) + two(date.day());
}

QDate PrimerDiaMes(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

QDate UltimoDiaMes(const QDate& date) {
    // Starting from the first day keeps addMonths from clamping the day. For 31 January: 1 Jan,
    // then 1 Feb, then 31 Jan. For February 2024: 1 Feb, then 1 Mar, then 29 Feb.
    return PrimerDiaMes(date).addMonths(1).addDays(-1);
}

FormatoFecha FormatosFecha() {
    return {QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm")};
}

} // namespace krv3
