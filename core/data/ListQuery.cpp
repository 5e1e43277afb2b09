/*
 * Builds the SQL of a list window from a fixed head, conditions joined with AND together with
 * their bind values, and an ORDER BY taken from the chosen ordering and completed with the key
 * columns. A condition whose string binds hold control characters is rejected, and the rejection
 * message is kept. From that total order it derives keyset paging conditions that select the rows
 * after or before given values, using each engine's placement of NULLs, and the reversed order for
 * reading backwards. It also finds the next row number whose column matches a search, and renders
 * the SQL with its binds written in for display.
 */
#include "core/data/ListQuery.h"

#include "core/common/Texto.h"
#include "core/data/SchemaCatalog.h"

#include <QDate>
#include <QRegularExpression>

namespace krv3 {

// Any character in the control category makes the text unsearchable; an empty text passes.
bool ListQuery::textoBuscable(const QString& text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

QString ListQuery::mensajeTextoNoBuscable() {
    return QStringLiteral("El texto de búsqueda contiene caracteres de control. No se realizó la búsqueda.");
}

void ListQuery::clearConditions() {
    conditions_.clear();
    binds_.clear();
    rechazo_.clear();
}

// On rejection neither the condition nor any of its binds is added, and earlier conditions stay.
// rechazo_ keeps the message until clearConditions. Only QString binds are checked.
void ListQuery::add(const QString& condition, const Binds& binds) {
    for (const QVariant& v : binds) {
        if (v.typeId() == QMetaType::QString && !textoBuscable(v.toString())) {
            rechazo_ = mensajeTextoNoBuscable();
            return;
        }
    }
    conditions_ << condition;
    binds_ += binds;
}

void ListQuery::addStartsWith(const QString& column, const QString& text) {
    // Trailing blanks are trimmed. An empty text or a column that is not a plain identifier adds
    // nothing, so a blank filter box places no condition.
    const QString t = QuitaBlancosDerecha(text);
    if (!t.isEmpty() && isPlainIdentifier(column))
        add(dialect_.likeNoCase(column), {Dialect::foldCase(t) + QLatin1Char('%')});
}

void ListQuery::addEquals(const QString& column, const QString& text) {
    const QString t = QuitaBlancosDerecha(text);
    if (!t.isEmpty() && isPlainIdentifier(column)) add(column + QStringLiteral(" = ?"), {t});
}

void ListQuery::setOrden(int index) {
    // An index outside ordenes_ is ignored and the current ordering stays.
    if (index >= 0 && index < int(ordenes_.size())) orden_ = index;
}

QString ListQuery::ordenEtiqueta() const {
    return ordenes_.empty() ? QString() : ordenes_[size_t(orden_)].etiqueta;
}

QString ListQuery::sqlSinOrden() const {
    QString s = head_;
    if (!conditions_.isEmpty()) s += QStringLiteral(" WHERE ") + conditions_.join(QStringLiteral(" AND "));
    return s;
}

namespace {

// "Nombre" or "Nombre DESC": the column and its direction; false for anything else.
bool leeColumnaOrden(const QString& parte, QString* columna, bool* descendente) {
    // simplified collapses runs of blanks, so "Nombre   desc" reads as two words; anything with
    // three words fails.
    const QStringList w = parte.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty() || w.size() > 2 || !isPlainIdentifier(w.at(0))) return false;
    *descendente = false;
    if (w.size() == 2) {
        if (w.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            *descendente = true;
        else if (w.at(1).compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
            return false;
    }
    *columna = w.at(0);
    return true;
}

// "column greater than the value" (mayor) or "less than", in the engine's sort order, where
// NULL is the largest value (nulosMayores, PostgreSQL) or the smallest (SQLite).
QString comparaColumna(const ListQuery::ColumnaOrden& c, const QVariant& v, bool mayor, bool nulosMayores,
                       Binds* binds) {
    if (v.isNull()) // everything but NULL lies on the side away from the NULLs
        return mayor == nulosMayores ? QStringLiteral("1=0") : c.columna + QStringLiteral(" IS NOT NULL");
    *binds << v;
    const QString op = c.columna + (mayor ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
    // A nullable column whose NULLs lie on the wanted side also takes them. On PostgreSQL,
    // ascending Nombre after 'B' gives (Nombre > ? OR Nombre IS NULL).
    if (!c.puedeSerNula || mayor != nulosMayores) return op;
    return QStringLiteral("(%1 OR %2 IS NULL)").arg(op, c.columna);
}

QString igualColumna(const ListQuery::ColumnaOrden& c, const QVariant& v, Binds* binds) {
    if (v.isNull()) return c.columna + QStringLiteral(" IS NULL");
    *binds << v;
    return c.columna + QStringLiteral(" = ?");
}

// The rows after (or before) the values from column i on: beyond on column i, or equal on it
// and beyond on the rest.
QString condicionDesde(const std::vector<ListQuery::ColumnaOrden>& cols, const QVariantList& valores, size_t i,
                       bool antes, bool inclusive, bool nulosMayores, Binds* binds) {
    // Past the last column the row equals the given values, so it is included only when inclusive.
    if (i == cols.size()) return inclusive ? QStringLiteral("1=1") : QStringLiteral("1=0");
    // Greater values are wanted going forward on an ascending column or backward on a descending
    // one; descending with antes false gives less-than.
    const bool mayor = cols[i].descendente == antes;
    // A row value comparison reads an index as a range; it is exact when no value is NULL and
    // the NULLs of every column lie on the side the comparison leaves out (a NULL in the
    // deciding pair makes the comparison unknown, so the row is left out).
    bool fila = true;
    for (size_t j = i; j < cols.size() && fila; ++j)
        fila = cols[j].descendente == cols[i].descendente && !valores.at(int(j)).isNull() &&
               (!cols[j].puedeSerNula || mayor != nulosMayores);
    if (fila) {
        QStringList nombres, marcas;
        for (size_t j = i; j < cols.size(); ++j) {
            nombres << cols[j].columna;
            marcas << QStringLiteral("?");
            *binds << valores.at(int(j));
        }
        // Inclusive turns > into >=, so the row holding the values is itself returned, as in
        // (Nombre, Id) >= (?, ?).
        const QString op = QLatin1String(mayor ? ">" : "<") + QLatin1String(inclusive ? "=" : "");
        if (nombres.size() == 1) return QStringLiteral("%1 %2 ?").arg(nombres.first(), op);
        return QStringLiteral("(%1) %2 (%3)")
            .arg(nombres.join(QStringLiteral(", ")), op, marcas.join(QStringLiteral(", ")));
    }
    const QString compara = comparaColumna(cols[i], valores.at(int(i)), mayor, nulosMayores, binds);
    // On the last column the equal branch could only add 1=0, so the strict comparison alone is
    // enough.
    if (i + 1 == cols.size() && !inclusive) return compara;
    const QString igual = igualColumna(cols[i], valores.at(int(i)), binds);
    const QString resto = condicionDesde(cols, valores, i + 1, antes, inclusive, nulosMayores, binds);
    // Binds were appended as compare, equal, then rest, which matches the order of the
    // placeholders here. For example, PostgreSQL with a nullable Nombre and key Id, ascending,
    // after ('B', 7) gives ((Nombre > ? OR Nombre IS NULL) OR (Nombre = ? AND Id > ?)) with binds
    // B, B, 7.
    return QStringLiteral("(%1 OR (%2 AND %3))").arg(compara, igual, resto);
}

} // namespace

// Appends each key column not already in the ordering, compared without case, so rows with equal
// sort values still come in one fixed order. For example, "Nombre DESC" with key Id gives "Nombre
// DESC,Id". Parts that cannot be parsed are kept but do not count as present.
QString ListQuery::ordenColumnas() const {
    QString s = ordenes_.empty() ? QString() : ordenes_[size_t(orden_)].columnas;
    QStringList presentes;
    for (const QString& parte : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString columna;
        bool descendente = false;
        if (leeColumnaOrden(parte, &columna, &descendente)) presentes << columna;
    }
    for (const QString& k : claves_) {
        if (!isPlainIdentifier(k) || presentes.contains(k, Qt::CaseInsensitive)) continue;
        if (!s.isEmpty()) s += QLatin1Char(',');
        s += k;
        presentes << k;
    }
    return s;
}

std::vector<ListQuery::ColumnaOrden> ListQuery::ordenTotal() const {
    std::vector<ColumnaOrden> out;
    const TableDef* tabla = SchemaCatalog::instance().table(tablas().value(0));
    for (const QString& parte : ordenColumnas().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        ColumnaOrden c;
        // One unparseable part empties the whole result, which turns off key paging and the
        // reversed order.
        if (!leeColumnaOrden(parte, &c.columna, &c.descendente)) return {};
        // A column counts as never NULL only when the first table of the query declares it a key.
        c.puedeSerNula = !(tabla && tabla->isKey(c.columna));
        out.push_back(c);
    }
    return out;
}

bool ListQuery::paginablePorClave() const {
    if (claves_.isEmpty()) return false;
    for (const QString& k : claves_)
        if (!isPlainIdentifier(k)) return false;
    return !ordenTotal().empty();
}

QString ListQuery::ordenSql(bool inverso) const {
    if (!inverso) return ordenColumnas();
    QStringList partes;
    for (const ColumnaOrden& c : ordenTotal())
        partes << (c.descendente ? c.columna : c.columna + QStringLiteral(" DESC"));
    return partes.join(QLatin1Char(','));
}

QString ListQuery::condicionClave(const QVariantList& valores, bool antes, bool inclusive, Binds* binds) const {
    const std::vector<ColumnaOrden> cols = ordenTotal();
    // Empty when there are no keys, the ordering cannot be parsed, or the number of values differs
    // from the ordering's columns.
    if (claves_.isEmpty() || cols.empty() || int(cols.size()) != valores.size()) return QString();
    // Each engine keeps its own place for NULLs in both directions, so a reversed order
    // reads the same rows backwards.
    return condicionDesde(cols, valores, 0, antes, inclusive, dialect_.engine() == Engine::PostgreSQL, binds);
}

QStringList ListQuery::tablas() const {
    // Set tables take precedence over parsing the SQL text.
    if (!tablas_.isEmpty()) return tablas_;
    // A name after FROM or JOIN; a parenthesis there opens a sub-select, read by the same search.
    static const QRegularExpression re(QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList tablas;
    for (const QString& texto : QStringList{head_} + conditions_) {
        auto it = re.globalMatch(texto);
        while (it.hasNext()) {
            const QString t = it.next().captured(1);
            // Each table is listed once, compared without case, keeping its first spelling and
            // order of appearance; tablas().value(0) is the table used for key lookups.
            if (!tablas.contains(t, Qt::CaseInsensitive)) tablas << t;
        }
    }
    return tablas;
}

QString ListQuery::sql() const {
    QString s = sqlSinOrden();
    const QString orden = ordenColumnas();
    if (!orden.isEmpty()) s += QStringLiteral(" ORDER BY ") + orden;
    return s;
}

QString ListQuery::sqlBuscaFila(const QString& column, const QString& text, int despues, bool exact,
                                Binds* binds) const {
    if (!isPlainIdentifier(column)) return QString();
    const QString order = ordenColumnas().isEmpty() ? column : ordenColumnas();
    *binds = binds_;
    *binds << despues << (exact ? text : Dialect::foldCase(text) + QLatin1Char('%'));
    // Row numbers start at 1, so despues 0 searches from the first row, and passing a found number
    // searches past it. With no ordering, rows are numbered by the searched column. An exact
    // search compares the column cast to text; otherwise a case-folded prefix is used.
    return QStringLiteral("SELECT krv3_rn FROM (SELECT ROW_NUMBER() OVER (ORDER BY %1) AS krv3_rn, krv3_t.* "
                          "FROM (%2) krv3_t) krv3_n "
                          "WHERE krv3_rn > ? AND %3 ORDER BY krv3_rn LIMIT 1")
        .arg(order, sqlSinOrden(),
             exact ? QStringLiteral("CAST(%1 AS TEXT) = ?").arg(column) : dialect_.likeNoCase(column));
}

QString ListQuery::sqlParaMostrar() const {
    QString s = sql();
    QString out;
    int next = 0;
    bool inLiteral = false;
    for (QChar c : s) {
        // A quote toggles the literal state, so a ? inside 'a?b' is left alone; a doubled quote
        // toggles twice and leaves the state unchanged.
        if (c == QLatin1Char('\'')) inLiteral = !inLiteral;
        // Each ? outside a literal takes the next bind in order; placeholders beyond the binds
        // stay as ?.
        if (c == QLatin1Char('?') && !inLiteral && next < binds_.size()) {
            const QVariant& v = binds_.at(next++);
            QString text = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                v.typeId() == QMetaType::Double)
                out += text;
            else
                out += QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) +
                       QLatin1Char('\'');
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace krv3
