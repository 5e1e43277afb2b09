/*
 * Produces the SQL fragments that differ between SQLite and PostgreSQL, choosing by the engine the
 * Dialect was built with, for use in statements whose values are bound. Case-insensitive matching
 * is built from two halves that must agree: foldExpression upper-cases the column in SQL, through
 * a named function on SQLite or translate() with the foldFrom/foldTo tables on PostgreSQL, and
 * foldCase applies the same letter set to the bound value in C++. parseEngine maps configuration
 * text to an engine, and isPlainIdentifier checks names before they are written into statements.
 */
#include "core/data/Dialect.h"

#include <QRegularExpression>

namespace krv3 {

QString Dialect::name() const {
    return engine_ == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

// "QSQLITE" and "QPSQL" are the Qt SQL driver names for the two engines.
QString Dialect::qtDriver() const {
    return engine_ == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString Dialect::now() const {
    // Same text form Qt uses when it binds a QDateTime into SQLite, so stored values compare.
    return engine_ == Engine::SQLite ? QStringLiteral("strftime('%Y-%m-%dT%H:%M:%f','now','localtime')")
                                     : QStringLiteral("LOCALTIMESTAMP(3)");
}

// On SQLite this yields the local date as YYYY-MM-DD text.
QString Dialect::today() const {
    return engine_ == Engine::SQLite ? QStringLiteral("date('now','localtime')")
                                     : QStringLiteral("CURRENT_DATE");
}

// Both engines accept ||. The parentheses keep the result a single operand when it is spliced into
// a larger expression.
QString Dialect::concat(const QString& a, const QString& b) const {
    return QStringLiteral("(%1 || %2)").arg(a, b);
}

// With the column NULL and the bound value NULL, both forms give true, where = would give NULL and
// match no row.
QString Dialect::nullSafeEquals(const QString& column, const QString& placeholder) const {
    return engine_ == Engine::SQLite ? QStringLiteral("%1 IS %2").arg(column, placeholder)
                                     : QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(column, placeholder);
}

// On PostgreSQL the expression is returned untouched; for example, SUM(x) becomes ROUND(SUM(x), 4)
// on SQLite only.
QString Dialect::amount(const QString& expression) const {
    return engine_ == Engine::SQLite ? QStringLiteral("ROUND(%1, 4)").arg(expression) : expression;
}

QString Dialect::amountEquals(const QString& column, const QString& placeholder) const {
    // A binary value a little off its four decimals still names the row it was read from.
    return engine_ == Engine::SQLite ? QStringLiteral("ROUND(%1, 4) IS ROUND(%2, 4)").arg(column, placeholder)
                                     : nullSafeEquals(column, placeholder);
}

// The leading space lets this be appended straight to a statement. limit 20 with offset 40 gives "
// LIMIT 20 OFFSET 40", the third page of twenty rows.
QString Dialect::limitOffset(int limit, int offset) const {
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}

// Checks the driver's native code first, then falls back to the message text for drivers that
// report no specific code.
bool Dialect::isKeyViolation(const QSqlError& error) const {
    const QString code = error.nativeErrorCode();
    if (engine_ == Engine::PostgreSQL)
        return code == QLatin1String("23505") ||
               error.databaseText().contains(QLatin1String("duplicate key"));
    // 1555 primary key, 2067 unique; older drivers report the base code 19 with the text.
    return code == QLatin1String("1555") || code == QLatin1String("2067") ||
           error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}

// On SQLite, GLOB '*[^0-9]*' matches any text containing a non-digit, so the negation together
// with the <> '' check accepts "00042" and rejects "" and "12A". The PostgreSQL pattern needs at
// least one digit, so it rejects "" as well.
QString Dialect::isDigits(const QString& column) const {
    return engine_ == Engine::SQLite ? QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(column)
                                     : QStringLiteral("(%1 ~ '^[0-9]+$')").arg(column);
}

// Both forms return lower-cased names, so the bound pattern must be lower case to match.
QString Dialect::tablesLikeSql() const {
    return engine_ == Engine::SQLite
               ? QStringLiteral(
                     "SELECT lower(name) FROM sqlite_master WHERE type = 'table' AND lower(name) LIKE ?")
               : QStringLiteral("SELECT lower(table_name) FROM information_schema.tables "
                                "WHERE table_schema = current_schema() AND lower(table_name) LIKE ?");
}

namespace {

// Lower-case letters and their upper case: ASCII, and Latin-1 but for the sharp s (no single
// upper-case letter) and the y with diaeresis (its capital lies outside Latin-1).
const QString& foldFrom() {
    // Built once on first use: the 26 ASCII letters followed by 30 Latin-1 letters, 56 characters
    // in all.
    static const QString s = [] {
        QString t;
        for (char16_t c = u'a'; c <= u'z'; ++c)
            t += QChar(c);
        for (char16_t c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) t += QChar(c);
        return t;
    }();
    return s;
}

const QString& foldTo() {
    // Shifts each character down by 0x20, position for position, so foldTo()[i] is the upper case
    // of foldFrom()[i]; for example, 'a' becomes 'A'.
    static const QString s = [] {
        QString t;
        for (QChar c : foldFrom())
            t += QChar(char16_t(c.unicode() - 0x20));
        return t;
    }();
    return s;
}

// The CAST lets numbers and dates be matched as text. translate() maps each character of foldFrom
// to the character at the same place in foldTo; both tables are spliced in as literals and contain
// only letters, so no quote can end them early.
QString foldExpression(Engine engine, const QString& expression) {
    const QString text = QStringLiteral("CAST(%1 AS TEXT)").arg(expression);
    if (engine == Engine::SQLite)
        return QStringLiteral("%1(%2)").arg(QLatin1String(Dialect::sqliteFoldFunction()), text);
    return QStringLiteral("translate(%1, '%2', '%3')").arg(text, foldFrom(), foldTo());
}

} // namespace

const char* Dialect::sqliteFoldFunction() {
    return "krv3_mayusculas";
}

// Uses the same letter set as foldFrom, so "señor" becomes "SEÑOR", while digits, punctuation and
// the sharp s are left unchanged.
QString Dialect::foldCase(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = QChar(char16_t(u - 0x20));
    }
    return out;
}

// Only escaping is turned off; % and _ in the bound pattern still act as wildcards on both
// engines.
QString Dialect::likeNoCase(const QString& expression) const {
    // PostgreSQL's LIKE takes the backslash as its escape unless told otherwise; SQLite's has none.
    return foldExpression(engine_, expression) +
           (engine_ == Engine::SQLite ? QStringLiteral(" LIKE ?") : QStringLiteral(" LIKE ? ESCAPE ''"));
}

// For example, a stored "Señor" folds to "SEÑOR" and equals the bound foldCase("señor").
QString Dialect::equalsNoCase(const QString& expression) const {
    return foldExpression(engine_, expression) + QStringLiteral(" = ?");
}

// Accepts each engine's usual names or its Qt driver name, ignoring case and surrounding spaces.
// On unknown text it returns false and leaves *out unchanged.
bool Dialect::parseEngine(const QString& text, Engine* out) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("sqlite") || t == QLatin1String("qsqlite")) {
        *out = Engine::SQLite;
        return true;
    }
    if (t == QLatin1String("postgresql") || t == QLatin1String("postgres") || t == QLatin1String("pg") ||
        t == QLatin1String("qpsql")) {
        *out = Engine::PostgreSQL;
        return true;
    }
    return false;
}

// A letter or underscore followed by up to 62 letters, digits or underscores, so at most 63
// characters. "KRVObra" passes, while "dbo.KRVObra", quoted names, names with spaces and non-ASCII
// names fail.
bool isPlainIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

} // namespace krv3
