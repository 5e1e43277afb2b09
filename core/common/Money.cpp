#include "core/common/Money.h"

#include "core/common/Formatos.h"

#include <cmath>

namespace krv3 {

namespace {
std::int64_t divideRoundingAway(std::int64_t value, std::int64_t divisor) {
    const std::int64_t half = divisor / 2;
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

// Amounts travel in QVariants (datasets and lists hold them as Money): code that asks such a
// value for a number or a text gets the amount, never zero or an empty text.
[[maybe_unused]] const bool conversionesRegistradas = [] {
    QMetaType::registerConverter<Money, double>(&Money::toDouble);
    QMetaType::registerConverter<Money, QString>(&Money::toSqlText);
    return true;
}();
} // namespace

Money Money::fromDouble(double value) {
    if (!std::isfinite(value)) return Money();
    const double scaled = value * double(Scale);
    // Undo the binary representation error first (2.345 is stored as 2.34499...), then round.
    const double nearest = std::round(scaled * 1e4) / 1e4;
    return Money(std::int64_t(std::round(nearest)));
}

bool Money::parse(const QString& text, Money* out) {
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char('$'));
    if (t.isEmpty()) return false;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return false;
    for (QChar c : whole + frac)
        if (!c.isDigit()) return false;
    if (whole.size() > 14) return false;
    std::int64_t units = (whole.isEmpty() ? 0 : whole.toLongLong()) * Scale;
    // Digits past the fourth decimal round the last kept one, halves away from zero.
    std::int64_t fracUnits = 0;
    for (int i = 0; i < 4; ++i)
        fracUnits = fracUnits * 10 + (i < frac.size() ? frac.at(i).digitValue() : 0);
    if (frac.size() > 4 && frac.at(4).digitValue() >= 5) ++fracUnits;
    units += fracUnits;
    *out = Money(negative ? -units : units);
    return true;
}

Money Money::fromVariant(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return Money();
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money(value.toLongLong() * Scale);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default: {
        Money m;
        return parse(value.toString(), &m) ? m : Money();
    }
    }
}

QString Money::toString(int decimals) const {
    return Formato::importePlano(*this, std::clamp(decimals, 0, 4));
}

Money Money::roundedToCents() const {
    return Money(divideRoundingAway(units_, 100) * 100);
}

bool Money::sameWithinCent(Money other) const {
    const std::int64_t d = units_ - other.units_;
    return (d < 0 ? -d : d) <= 100;
}

Money Money::times(double factor) const {
    return fromDouble(toDouble() * factor);
}

} // namespace krv3
