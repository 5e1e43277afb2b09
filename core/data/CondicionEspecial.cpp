/*
 * Turns one filter condition into an SQL fragment with a single placeholder, appends the matching
 * value to the caller's bind list, and describes the condition in words. A value that reads as a
 * typed date is compared by day against the column's text form. Otherwise text goes through the
 * dialect's case-insensitive helpers, with the value case-folded the same way. The ordering
 * operators compare as numbers when the value parses as a number.
 */
#include "core/data/CondicionEspecial.h"

#include "core/common/Captura.h"

namespace krv3 {

// This order must match Operador, because descripcion indexes the list with the enumerator's
// integer value.
QStringList CondicionEspecial::operadores() {
    return {QStringLiteral("Empieza con"),     QStringLiteral("Contiene"),
            QStringLiteral("Igual a"),         QStringLiteral("Distinto de"),
            QStringLiteral("Mayor o igual a"), QStringLiteral("Menor o igual a")};
}

QString CondicionEspecial::sql(const Dialect& dialect, Binds* binds) const {
    // A column that is not a plain identifier gives an empty condition and pushes no bind, so
    // callers must check for an empty result.
    if (!isPlainIdentifier(columna)) return QString();
    const QString text = QStringLiteral("CAST(%1 AS TEXT)").arg(columna);
    // A date typed day first (15/03/2026) compares with stored dates by day: both engines keep a
    // date's text as yyyy-MM-dd, a time of day after it.
    const FechaCapturada fecha = LeeFechaCapturada(valor);
    // Begins-with and contains always take the text path, even when the value is a date.
    if (fecha.valido && !fecha.vacio && operador != Operador::EmpiezaCon && operador != Operador::Contiene) {
        const QString iso = fecha.fecha.toString(Qt::ISODate);
        switch (operador) {
        // Equal and not-equal bind the ISO day as a LIKE prefix, so a stored value with any time
        // of day after it still matches that day.
        case Operador::Igual:
            *binds << iso + QLatin1Char('%');
            return QStringLiteral("%1 LIKE ?").arg(text);
        case Operador::Distinto:
            *binds << iso + QLatin1Char('%');
            return QStringLiteral("%1 NOT LIKE ?").arg(text);
        case Operador::MayorIgual:
            *binds << iso;
            return QStringLiteral("%1 >= ?").arg(text);
        // The bound is the ISO day followed by '~', which sorts after the digits, the space and
        // the 'T' that can follow a date. So any yyyy-MM-dd value followed by a time still
        // compares at or below it.
        default:
            *binds << iso + QLatin1Char('~'); // the whole day, whatever time it carries
            return QStringLiteral("%1 <= ?").arg(text);
        }
    }
    switch (operador) {
    case Operador::EmpiezaCon:
        *binds << Dialect::foldCase(valor) + QLatin1Char('%');
        return dialect.likeNoCase(columna);
    case Operador::Contiene:
        *binds << QLatin1Char('%') + Dialect::foldCase(valor) + QLatin1Char('%');
        return dialect.likeNoCase(columna);
    case Operador::Igual:
        *binds << Dialect::foldCase(valor);
        return dialect.equalsNoCase(columna);
    case Operador::Distinto:
        *binds << Dialect::foldCase(valor);
        return QStringLiteral("NOT (%1)").arg(dialect.equalsNoCase(columna));
    case Operador::MayorIgual:
    case Operador::MenorIgual: {
        // Numbers compare as numbers, everything else as text.
        bool numeric = false;
        // For example, "12.5" parses, so the column itself is compared with the number 12.5. "12a"
        // does not parse, so the column's text form is compared with the raw, unfolded value.
        const double n = valor.toDouble(&numeric);
        const char* op = operador == Operador::MayorIgual ? ">=" : "<=";
        if (numeric) {
            *binds << n;
            return QStringLiteral("%1 %2 ?").arg(columna, QLatin1String(op));
        }
        *binds << valor;
        return QStringLiteral("%1 %2 ?").arg(text, QLatin1String(op));
    }
    }
    return QString();
}

// For example, the label "Nombre" with Contiene and the value ab gives: Nombre Contiene "ab".
QString CondicionEspecial::descripcion(const QString& etiqueta) const {
    return etiqueta + QLatin1Char(' ') + operadores().at(int(operador)) + QStringLiteral(" \"") + valor +
           QLatin1Char('"');
}

} // namespace krv3
