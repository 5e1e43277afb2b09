#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>

namespace krv3 {

// Exact currency amount: a whole number of ten-thousandths, like the currency type the
// stored data was designed for. Arithmetic never goes through binary floating point.
class Money {
  public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents * 100); }
    // Rounds to four decimals, halves away from zero (values read from SQL as doubles).
    static Money fromDouble(double value);
    // Parses "1234.5", "-0.0001", "1,234.50"; returns false on anything else.
    static bool parse(const QString& text, Money* out);
    // Null, empty or unparsable values give zero; use parse() where that matters.
    static Money fromVariant(const QVariant& value);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / double(Scale); }
    // Plain decimal text with the given decimals (rounded half away from zero), no grouping.
    QString toString(int decimals = 2) const;
    // Four decimals, the form bound into SQL so no precision is lost on either engine.
    QString toSqlText() const { return toString(4); }

    // Whole cents, halves away from zero.
    Money roundedToCents() const;
    Money abs() const { return Money(units_ < 0 ? -units_ : units_); }
    int sign() const { return units_ > 0 ? 1 : (units_ < 0 ? -1 : 0); }
    bool isZero() const { return units_ == 0; }

    // The business tolerance: two amounts are the same when they differ by at most one cent.
    bool sameWithinCent(Money other) const;
    // Within budget down to minus one cent.
    bool notBelowMinusCent() const { return units_ >= -100; }

    constexpr auto operator<=>(const Money&) const = default;
    Money operator+(Money o) const { return Money(units_ + o.units_); }
    Money operator-(Money o) const { return Money(units_ - o.units_); }
    Money operator-() const { return Money(-units_); }
    Money& operator+=(Money o) {
        units_ += o.units_;
        return *this;
    }
    Money& operator-=(Money o) {
        units_ -= o.units_;
        return *this;
    }
    // Multiplies by a rate or quantity and rounds to four decimals, halves away from zero.
    Money times(double factor) const;

  private:
    constexpr explicit Money(std::int64_t u) : units_(u) {}
    std::int64_t units_ = 0;
};

} // namespace krv3

Q_DECLARE_METATYPE(krv3::Money)
