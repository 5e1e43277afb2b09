/*
 * Turns report cell values into printed text, typed spreadsheet values or spreadsheet number
 * formats, all driven by one mask string. A mask made only of date and time letters and separators
 * is a date mask. Otherwise it is parsed as a number mask: an optional prefix, a digit pattern of
 * #, 0 and commas, optional decimals and an optional suffix. A mask that is neither leaves the
 * value as its plain text. The export value and the spreadsheet format come from the same parse,
 * so a sheet shows what the printed report shows.
 */
#include "core/reports/ReportMask.h"

#include "core/common/Formatos.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace krv3 {

namespace {

// valid stays false when the mask does not match the pattern; the other fields are then left at
// their defaults.
struct NumberMask {
    bool valid = false;
    QString prefix, suffix;
    bool grouping = false;
    int decimals = 0;
};

NumberMask parseNumberMask(const QString& mask) {
    // The integer part must contain a 0 or end in #, and any comma in it turns on grouping; for
    // example "$ #,##0.00 kg" gives prefix "$ ", grouping, 2 decimals and suffix " kg".
    static const QRegularExpression re(
        QStringLiteral("^([^#0]*)([#0,]*0[#0,]*|[#,]*#)(?:\\.([0#]+))?([^#0]*)$"));
    NumberMask m;
    const auto match = re.match(mask);
    if (!match.hasMatch()) return m;
    m.valid = true;
    m.prefix = match.captured(1);
    m.grouping = match.captured(2).contains(QLatin1Char(','));
    // Every 0 or # after the point counts as one decimal; the two are not told apart.
    m.decimals = int(match.captured(3).size());
    m.suffix = match.captured(4);
    return m;
}

// Letters for time alone also qualify, so "HH:mm" is a date mask even with no date letters.
bool isDateMask(const QString& mask) {
    static const QRegularExpression re(QStringLiteral("^[dMyHhmsAaz/:.\\- ]+$"));
    return re.match(mask).hasMatch();
}

QString formatNumber(Money value, const NumberMask& m) {
    return m.prefix +
           (m.grouping ? Formato::importe(value, m.decimals) : Formato::importePlano(value, m.decimals)) +
           m.suffix;
}

// Native numeric types and Money variants convert directly; any other value is parsed from its
// trimmed text, and the parse result decides the return.
bool asMoney(const QVariant& value, Money* out) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        *out = Money::fromVariant(value);
        return true;
    default:
        break;
    }
    if (value.canConvert<Money>() && value.typeId() == qMetaTypeId<Money>()) {
        *out = value.value<Money>();
        return true;
    }
    return Money::parse(value.toString().trimmed(), out);
}

// SQLite hands dates back as ISO text; PostgreSQL as QDate/QDateTime.
QDateTime asDateTime(const QVariant& value, bool* dateOnly) {
    *dateOnly = false;
    // Only a QDate or a valid ten-character ISO date sets dateOnly.
    if (value.typeId() == QMetaType::QDate) {
        *dateOnly = true;
        return QDateTime(value.toDate(), QTime(0, 0));
    }
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    // A bare time gets a fixed day so the mask's time letters still have something to print.
    if (value.typeId() == QMetaType::QTime) return QDateTime(QDate(2000, 1, 1), value.toTime());
    const QString s = value.toString().trimmed();
    // A ten-character string is tried only as a "yyyy-MM-dd" date; if that fails, the result is
    // invalid and no time or datetime parse is attempted.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        *dateOnly = d.isValid();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    // A TIME column read from SQLite: "09:00:00.000".
    if (const QTime t = QTime::fromString(s, Qt::ISODateWithMs); t.isValid())
        return QDateTime(QDate(2000, 1, 1), t);
    return QDateTime::fromString(s, Qt::ISODate);
}

} // namespace

// An unusable mask falls back to two decimals.
QString formatReportMoney(Money value, const QString& mask) {
    const NumberMask m = parseNumberMask(mask);
    return m.valid ? formatNumber(value, m) : value.toString(2);
}

QString formatReportValue(const QVariant& value, const QString& mask) {
    if (value.isNull()) return {};
    if (mask.isEmpty()) {
        if (value.typeId() == QMetaType::QDate) return Formato::fecha(value.toDate());
        if (value.typeId() == QMetaType::QDateTime) return Formato::fechaHora(value.toDateTime());
        if (value.typeId() == qMetaTypeId<Money>()) return value.value<Money>().toString(2);
        return value.toString();
    }
    if (isDateMask(mask)) {
        bool dateOnly = false;
        const QDateTime dt = asDateTime(value, &dateOnly);
        // A value that cannot be read as a date or time is printed unformatted.
        return dt.isValid() ? dt.toString(mask) : value.toString();
    }
    const NumberMask m = parseNumberMask(mask);
    Money money;
    // An invalid number mask or a non-numeric value falls back to the raw text.
    if (m.valid && asMoney(value, &money)) return formatNumber(money, m);
    return value.toString();
}

namespace {

// Time letters alone do not count, so such masks are exported as text.
bool hasDateLetters(const QString& mask) {
    for (QChar c : mask)
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) return true;
    return false;
}

// Inner quotes are doubled, so ab"c becomes "ab""c".
QString quotedLiteral(const QString& text) {
    if (text.isEmpty()) return QString();
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

QVariant reportExportValue(const QVariant& value, const QString& mask, bool decimalColumn) {
    if (value.isNull()) return {};
    if (mask.isEmpty()) {
        Money money;
        if (decimalColumn && value.typeId() == QMetaType::QString &&
            Money::parse(value.toString().trimmed(), &money))
            return QVariant::fromValue(money);
        return value;
    }
    if (isDateMask(mask)) {
        bool dateOnly = false;
        const QDateTime dt = asDateTime(value, &dateOnly);
        // Without date letters, or with an unreadable value, the export value is the printed text.
        if (!dt.isValid() || !hasDateLetters(mask)) return formatReportValue(value, mask);
        const bool showsTime = mask.contains(QLatin1Char('H')) || mask.contains(QLatin1Char('h'));
        // Any hour letter keeps the full QDateTime; otherwise only the date is exported.
        return showsTime ? QVariant(dt) : QVariant(dt.date());
    }
    const NumberMask m = parseNumberMask(mask);
    Money money;
    if (!m.valid || !asMoney(value, &money)) return formatReportValue(value, mask);
    // Rounded as printed, so the sheet's sums are the sums of what the report shows.
    Money shown;
    // The round trip through text rounds to at most four decimals, so a mask with six decimals
    // still rounds at four.
    if (!Money::parse(money.toString(std::min(m.decimals, 4)), &shown)) return formatReportValue(value, mask);
    // With no decimals the rounded units are divided down to a whole integer.
    if (m.decimals == 0) return QVariant(qlonglong(shown.units() / Money::Scale));
    return QVariant::fromValue(shown);
}

QString reportSpreadsheetFormat(const QString& mask) {
    if (mask.isEmpty()) return QString();
    if (isDateMask(mask)) {
        if (!hasDateLetters(mask)) return QString();
        QString out;
        for (QChar c : mask) {
            // M becomes m, H becomes h, each z becomes a 0 digit and A or a becomes AM/PM; every
            // other character is kept.
            if (c == QLatin1Char('M'))
                out += QLatin1Char('m');
            else if (c == QLatin1Char('H'))
                out += QLatin1Char('h');
            else if (c == QLatin1Char('z'))
                out += QLatin1Char('0');
            else if (c == QLatin1Char('A') || c == QLatin1Char('a'))
                out += QStringLiteral("AM/PM");
            else
                out += c;
        }
        return out;
    }
    const NumberMask m = parseNumberMask(mask);
    if (!m.valid) return QString();
    // For example "$ #,##0.00" becomes "\"$ \"#,##0.00".
    QString digits = m.grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (m.decimals > 0) digits += QLatin1Char('.') + QString(m.decimals, QLatin1Char('0'));
    return quotedLiteral(m.prefix) + digits + quotedLiteral(m.suffix);
}

} // namespace krv3
