#include "core/data/ListQuery.h"

#include "core/common/Texto.h"

#include <QDate>
#include <QRegularExpression>

namespace krv3 {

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
    const QString t = QuitaBlancosDerecha(text);
    if (!t.isEmpty() && isPlainIdentifier(column))
        add(dialect_.likeNoCase(column), {Dialect::foldCase(t) + QLatin1Char('%')});
}

void ListQuery::addEquals(const QString& column, const QString& text) {
    const QString t = QuitaBlancosDerecha(text);
    if (!t.isEmpty() && isPlainIdentifier(column)) add(column + QStringLiteral(" = ?"), {t});
}

void ListQuery::setOrden(int index) {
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

QString ListQuery::ordenColumnas() const {
    return ordenes_.empty() ? QString() : ordenes_[size_t(orden_)].columnas;
}

QStringList ListQuery::tablas() const {
    if (!tablas_.isEmpty()) return tablas_;
    // A name after FROM or JOIN; a parenthesis there opens a sub-select, read by the same search.
    static const QRegularExpression re(QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList tablas;
    for (const QString& texto : QStringList{head_} + conditions_) {
        auto it = re.globalMatch(texto);
        while (it.hasNext()) {
            const QString t = it.next().captured(1);
            if (!tablas.contains(t, Qt::CaseInsensitive)) tablas << t;
        }
    }
    return tablas;
}

QString ListQuery::sql() const {
    QString s = sqlSinOrden();
    if (!ordenes_.empty()) s += QStringLiteral(" ORDER BY ") + ordenColumnas();
    return s;
}

QString ListQuery::sqlBuscaFila(const QString& column, const QString& text, int despues, bool exact,
                                Binds* binds) const {
    if (!isPlainIdentifier(column)) return QString();
    const QString order = ordenColumnas().isEmpty() ? column : ordenColumnas();
    *binds = binds_;
    *binds << despues << (exact ? text : Dialect::foldCase(text) + QLatin1Char('%'));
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
        if (c == QLatin1Char('\'')) inLiteral = !inLiteral;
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
