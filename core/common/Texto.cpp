/*
 * Small text helpers over QString. Padding stops at a width. Blank removal treats only the space
 * character as blank. There is a test that SQL is a lone SELECT, an element picker for separated
 * lists, and a variant-to-text conversion with a default for blank values.
 */
#include "core/common/Texto.h"

namespace krv3 {

namespace {
constexpr QChar Blank = QLatin1Char(' ');
}

QString RellenaCeros(qint64 n, int width) {
    // Zero padding goes on the left, so RellenaCeros(7, 3) gives "007".
    return RellenaCaracter(true, QString::number(n), QLatin1Char('0'), width);
}

QString RellenaCaracter(bool left, const QString& text, QChar c, int width) {
    // A text already at or over width comes back unchanged and is never cut, so
    // RellenaCeros(12345, 3) gives "12345".
    if (text.size() >= width) return text;
    const QString fill(width - text.size(), c);
    return left ? fill + text : text + fill;
}

QString QuitaBlancos(const QString& text) {
    QString t = text;
    t.remove(Blank);
    return t;
}

QString QuitaBlancosDerecha(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == Blank)
        --end;
    return text.left(end);
}

QString QuitaBlancosIzquierda(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == Blank)
        ++start;
    return text.mid(start);
}

bool EsSoloConsulta(const QString& sql) {
    const QString t = QuitaBlancosIzquierda(sql.toUpper());
    // Upper-casing first makes the test case-blind. contains below matches substrings anywhere, so
    // any word holding one of the verbs, such as a column named UPDATEDAT, also makes the result
    // false.
    if (t.size() < 6 || !t.startsWith(QLatin1String("SELECT"))) return false;
    for (const char* verb : {"UPDATE", "DELETE", "INSERT", "TRUNCATE"})
        if (t.contains(QLatin1String(verb))) return false;
    return true;
}

QString ElementoLista(int n, const QString& text, const QString& separator) {
    if (n <= 0) return QString();
    // An empty separator keeps the whole text as the only element. In that case n = 1 returns it
    // trimmed and any larger n returns empty.
    const QStringList parts = separator.isEmpty() ? QStringList{text} : text.split(separator);
    if (n > parts.size()) return QString();
    return parts.at(n - 1).trimmed();
}

QString TextoOValor(const QVariant& value, const QString& defaultText) {
    if (value.isNull() || !value.isValid()) return QString();
    const QString text = value.toString();
    return text.trimmed().isEmpty() ? defaultText : text;
}

} // namespace krv3
