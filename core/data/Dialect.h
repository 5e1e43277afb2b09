#pragma once

#include <QSqlError>
#include <QString>

namespace krv3 {

enum class Engine { SQLite, PostgreSQL };

// The few places where the two engines speak differently. Everything else is plain SQL.
class Dialect {
  public:
    explicit Dialect(Engine engine) : engine_(engine) {}

    Engine engine() const { return engine_; }
    QString name() const;
    QString qtDriver() const;

    // Current local date-time of the server, at millisecond precision on both engines.
    QString now() const;
    QString today() const;
    QString concat(const QString& a, const QString& b) const;
    // "column equals the bound value, NULL equal to NULL".
    QString nullSafeEquals(const QString& column, const QString& placeholder) const;
    // An amount that SQL computes (a sum, a balance plus a movement), in the form it must be
    // stored: SQLite keeps NUMERIC as a binary double, so the value is rounded to the double
    // nearest its four decimals, the same double a bound Money text becomes.
    QString amount(const QString& expression) const;
    // "the amount column equals the bound amount", compared as amounts, NULL equal to NULL.
    QString amountEquals(const QString& column, const QString& placeholder) const;
    QString limitOffset(int limit, int offset) const;
    bool isKeyViolation(const QSqlError& error) const;
    // True when the text column holds only decimal digits (zero-padded document numbers).
    QString isDigits(const QString& column) const;
    // Names of the tables of the current schema, lower case; one bound value: a LIKE pattern.
    QString tablesLikeSql() const;

    // Typed text matched without regard to case, giving the same rows on both engines: the
    // expression, read as text, is folded to upper case (ASCII and Latin-1 letters, the same
    // table foldCase() applies to the bound value), and a backslash is an ordinary character.
    // "expression LIKE ?" with the pattern foldCase(text) + "%" and the like:
    QString likeNoCase(const QString& expression) const;
    // "expression = ?" with the bound value foldCase(text).
    QString equalsNoCase(const QString& expression) const;
    static QString foldCase(const QString& text);
    // The name of the SQL function that folds on SQLite (registered on every connection).
    static const char* sqliteFoldFunction();

    static bool parseEngine(const QString& text, Engine* out);

  private:
    Engine engine_;
};

// Identifiers that come from code (table, column and counter names, sort orders) are
// checked against this before they are written into a statement; values are always bound.
bool isPlainIdentifier(const QString& name);

} // namespace krv3
