/*
 * Turns whatever an engine returns for a column into one Qt form per ColumnType, and the reverse
 * for binding. valorDeColumna normalises values, with three helpers for dates, timestamps and
 * times. toBindValue first normalises through valorDeColumna, then reduces the value to what is
 * bound: Money as SQL text, numbers as plain integers or doubles, dates and times only when valid.
 */
#include "core/data/ValorColumna.h"

#include "core/common/Money.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace krv3 {

namespace {

// QDate passes through and QDateTime keeps its date. Text in the yyyy-MM-dd form is read by hand:
// characters 0–3 give the year, 5–6 the month and 8–9 the day, and anything after character 10 (a
// time part) is ignored.
QVariant comoFecha(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v;
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // The engine's own yyyy-MM-dd is read digit by digit; anything else goes through the parser.
    if (v.typeId() == QMetaType::QString) {
        const QString& t = *static_cast<const QString*>(v.constData());
        const auto digito = [&t](int i) { return t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'); };
        if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-') && digito(0) &&
            digito(1) && digito(2) && digito(3) && digito(5) && digito(6) && digito(8) && digito(9)) {
            const auto n = [&t](int i, int k) {
                int r = 0;
                for (int j = i; j < i + k; ++j)
                    r = r * 10 + (t.at(j).unicode() - '0');
                return r;
            };
            const QDate d(n(0, 4), n(5, 2), n(8, 2));
            // A well-formed string naming an impossible day, such as month 13, comes back as the
            // original text rather than going to the parser below.
            return d.isValid() ? QVariant(d) : v;
        }
    }
    // Other values are read from their first 10 characters as an ISO date; if that fails, the
    // input comes back unchanged.
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : v;
}

QVariant comoMomento(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v;
    // A bare date becomes that date at midnight.
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QString text = v.toString();
    // The space between date and time becomes 'T' so that ISO parsing accepts the "yyyy-MM-dd
    // hh:mm:ss" form.
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Text of exactly 10 characters that did not parse as a date-time is tried as a date alone, at
    // midnight.
    if (!t.isValid() && text.size() == 10) t = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    return t.isValid() ? QVariant(t) : v;
}

QVariant comoHora(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime) return v;
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    QString text = v.toString();
    // Longer text keeps only what follows its 'T' or space, so a full timestamp such as
    // "…T10:15:00" is reduced to "10:15:00".
    if (text.size() > 8 && text.contains(QLatin1Char('T'))) text = text.section(QLatin1Char('T'), 1);
    if (text.size() > 8 && text.contains(QLatin1Char(' '))) text = text.section(QLatin1Char(' '), 1);
    const QTime t = QTime::fromString(text, Qt::ISODateWithMs);
    return t.isValid() ? QVariant(t) : v;
}

} // namespace

QVariant valorDeColumna(ColumnType type, const QVariant& v) {
    // Invalid and null values are returned as they came in, so a null stays null for every type.
    if (!v.isValid() || v.isNull()) return v;
    bool ok = false;
    switch (type) {
    case ColumnType::Money: {
        // Whole and floating numbers go through Money::fromVariant; anything else is parsed as
        // text, and text that fails to parse comes back unchanged.
        if (v.metaType() == QMetaType::fromType<Money>()) return v;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return QVariant::fromValue(Money::fromVariant(v));
        default: {
            Money m;
            return Money::parse(v.toString(), &m) ? QVariant::fromValue(m) : v;
        }
        }
    }
    case ColumnType::Integer: {
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    case ColumnType::SmallInt: {
        // A bool becomes 1 or 0, so a yes/no flag is stored as SMALLINT.
        if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
        const int n = v.toInt(&ok);
        return ok ? QVariant(n) : v;
    }
    case ColumnType::Real: {
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    case ColumnType::Date:
        return comoFecha(v);
    case ColumnType::Timestamp:
        return comoMomento(v);
    case ColumnType::Time:
        return comoHora(v);
    case ColumnType::Text:
        // Any non-string value is converted with toString().
        return v.typeId() == QMetaType::QString ? v : QVariant(v.toString());
    }
    // Reached only for a type value outside the enum.
    return v;
}

QVariant toBindValue(ColumnType type, const QVariant& value) {
    // Null input binds as an invalid QVariant, that is, SQL NULL.
    if (value.isNull() || !value.isValid()) return QVariant();
    const QVariant v = valorDeColumna(type, value);
    // A date or time that could not be read is bound as null.
    const auto tipo = [&](QMetaType::Type t) {
        const bool valido = v.typeId() == t && (t == QMetaType::QDate   ? v.toDate().isValid()
                                                : t == QMetaType::QTime ? v.toTime().isValid()
                                                                        : v.toDateTime().isValid());
        return valido ? v : QVariant();
    };
    switch (type) {
    case ColumnType::Money:
        // Exact decimal text, so no precision is lost on either engine.
        return Money::fromVariant(v).toSqlText();
    case ColumnType::Integer:
        return v.toLongLong();
    case ColumnType::SmallInt:
        return v.toInt();
    case ColumnType::Real:
        return v.toDouble();
    case ColumnType::Date:
        return tipo(QMetaType::QDate);
    case ColumnType::Time:
        return tipo(QMetaType::QTime);
    case ColumnType::Timestamp:
        return tipo(QMetaType::QDateTime);
    case ColumnType::Text:
        return v.toString();
    }
    return v;
}

} // namespace krv3
