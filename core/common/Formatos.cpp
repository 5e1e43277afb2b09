/*
 * Turns Money amounts, doubles, dates and times into text with fixed separators. textoImporte
 * rounds an amount in integer ten-thousandths, and digitos then writes the whole and fractional
 * parts with optional comma grouping. numero takes the same path after scaling a double to an
 * integer. The date and time functions use fixed Qt formats and give an empty text for an invalid
 * value; the stamp functions first try to read an ISO text.
 */
#include "core/common/Formatos.h"

#include "core/common/Fechas.h"

#include <QLocale>

#include <cmath>
#include <cstdint>

namespace krv3::Formato {

namespace {

// Raises 10 to the power n by repeated multiplication; 0 gives 1. Callers here pass at most 10.
std::int64_t potencia10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Whole units of a value already scaled to its decimals, written with them.
QString digitos(std::int64_t escalado, int decimales, bool agrupado) {
    const bool negativo = escalado < 0;
    // The magnitude as unsigned, so the smallest int64 has one too.
    const std::uint64_t magnitud =
        negativo ? std::uint64_t(0) - std::uint64_t(escalado) : std::uint64_t(escalado);
    const std::uint64_t base = std::uint64_t(potencia10(decimales));
    QString entero = QString::number(magnitud / base);
    // Grouping walks from the right end in steps of three, so "1234567" gets commas before index 4
    // and then index 1, giving "1,234,567".
    if (agrupado)
        for (qsizetype i = entero.size() - 3; i > 0; i -= 3)
            entero.insert(i, QLatin1Char(','));
    QString texto = entero;
    if (decimales > 0)
        texto +=
            QLatin1Char('.') + QString::number(magnitud % base).rightJustified(decimales, QLatin1Char('0'));
    return negativo ? QLatin1Char('-') + texto : texto;
}

int decimalesDe(Money valor, int decimales) {
    if (decimales != DecimalesGuardados) return std::max(0, decimales);
    const std::int64_t u = valor.units();
    // Shows only as many stored decimals as the value needs, and at least two: 123400 units
    // (12.34) gives 2, 123450 gives 3, 123456 gives 4.
    return u % 100 == 0 ? 2 : u % 10 == 0 ? 3 : 4;
}

QString textoImporte(Money valor, int decimales, bool agrupado) {
    decimales = decimalesDe(valor, decimales);
    const int propios = std::min(decimales, 4);
    // Ten-thousandths down to the decimals kept, halves away from zero.
    const std::int64_t divisor = potencia10(4 - propios);
    const std::int64_t u = valor.units();
    const std::int64_t mitad = divisor / 2;
    // With 2 decimals the divisor is 100 and the half is 50. Then 12350 units (1.2350) gives
    // (12350+50)/100 = 124, written "1.24". The value -12350 gives -124, so halves go away from
    // zero on both sides.
    const std::int64_t escalado = u >= 0 ? (u + mitad) / divisor : -((-u + mitad) / divisor);
    QString texto = digitos(escalado, propios, agrupado);
    // Money holds four decimals, so any decimals past the fourth can only be zeros.
    if (decimales > 4) texto += QString(decimales - 4, QLatin1Char('0'));
    return texto;
}

} // namespace

QString importe(Money valor, int decimales) {
    return textoImporte(valor, decimales, true);
}

QString importePlano(Money valor, int decimales) {
    return textoImporte(valor, decimales, false);
}

QString importeConSigno(Money valor) {
    const QString texto = importe(valor.abs(), 2);
    // The sign is decided on the cent-rounded value, so -0.004 prints "$0.00" and never "-$0.00".
    return (valor.roundedToCents() < Money() ? QStringLiteral("-$") : QStringLiteral("$")) + texto;
}

QString numero(double valor, int decimales) {
    decimales = std::clamp(decimales, 0, 10);
    if (!std::isfinite(valor)) return QString();
    const double escalado = valor * double(potencia10(decimales));
    // The binary error of the value goes first (2.675 is held as 2.67499...), then the half
    // rounds away from zero.
    const double cercano = std::round(escalado * 1e4) / 1e4;
    const double redondeado = std::round(cercano);
    // Above about 9e18 the value no longer fits int64, so Qt's ungrouped fixed text is returned
    // instead.
    if (std::fabs(redondeado) >= 9.0e18) return QString::number(valor, 'f', decimales);
    return digitos(std::int64_t(redondeado), decimales, true);
}

QString fecha(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString hora(const QTime& t, bool segundos) {
    return t.isValid() ? t.toString(segundos ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"))
                       : QString();
}

QString fechaHora(const QDateTime& t, bool segundos) {
    return t.isValid() ? fecha(t.date()) + QLatin1Char(' ') + hora(t.time(), segundos) : QString();
}

QString fechaHoraLista(const QDateTime& t) {
    // A time of exactly midnight is taken as "no time of day".
    return t.isValid() && t.time() == QTime(0, 0) ? fecha(t.date()) : fechaHora(t);
}

QString fechaConDia(const QDate& d) {
    // Uses a fixed Spanish (Mexico) locale, so the day and month names do not follow the desktop's
    // language.
    return d.isValid()
               ? QLocale(QLocale::Spanish, QLocale::Mexico).toString(d, QStringLiteral("ddd dd-MMM-yyyy"))
               : QString();
}

QString fechaSello(const QVariant& v) {
    QDate d = v.toDate();
    // Falls back to the first ten characters as an ISO date, so "2019-03-05T10:00:00" gives
    // "05-Mar-2019".
    if (!d.isValid()) d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? FechaTexto(false, d) : QString();
}

QString horaSello(const QVariant& v, const QString& formato) {
    QTime t = v.toTime();
    // A value that is not a time is tried as ISO text with optional milliseconds, such as
    // "10:15:30.250".
    if (!t.isValid()) t = QTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toString(formato) : QString();
}

} // namespace krv3::Formato
