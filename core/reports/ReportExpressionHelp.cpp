/*
 * Builds the fixed help tables the report designer shows: each function returns a fresh vector of
 * syntax and description pairs in display order, with the descriptions in Spanish. The three lists
 * are independent and keep no state, so they may be called in any order and as often as needed.
 */
#include "core/reports/ReportExpressionHelp.h"

namespace krv3 {

// Template tokens in the order they are offered. {page} and {pages} come first, although the
// layout leaves them as literal text until the page number is known; each other entry matches a
// token the template compiler recognises.
std::vector<ReportHelpEntry> tokensDeExpresion() {
    return {
        {QStringLiteral("{page}"), QStringLiteral("Número de la página")},
        {QStringLiteral("{pages}"), QStringLiteral("Total de páginas del reporte")},
        {QStringLiteral("{date}"), QStringLiteral("Fecha de impresión (dd/MM/yyyy)")},
        {QStringLiteral("{time}"), QStringLiteral("Hora de impresión (HH:mm)")},
        {QStringLiteral("{count}"), QStringLiteral("Renglones del grupo (o del reporte en título, resumen y página)")},
        {QStringLiteral("{count:FUENTE}"), QStringLiteral("Renglones de la fuente de subdetalle bajo esos renglones")},
        {QStringLiteral("{sum:COLUMNA}"), QStringLiteral("Suma exacta de la columna en el grupo o el reporte")},
        {QStringLiteral("{sum:FUENTE.COLUMNA}"), QStringLiteral("Suma de una columna de otra fuente")},
        {QStringLiteral("{avg:COLUMNA}"),
         QStringLiteral("Promedio de los valores no vacíos (4 decimales, redondeo al más cercano)")},
        {QStringLiteral("{min:COLUMNA}"), QStringLiteral("Menor valor de la columna en el grupo o el reporte")},
        {QStringLiteral("{max:COLUMNA}"), QStringLiteral("Mayor valor de la columna en el grupo o el reporte")},
        {QStringLiteral("{=FORMULA}"),
         QStringLiteral("Cálculo con columnas del renglón, p. ej. {=Cantidad*Costo}; la máscara le da formato")},
    };
}

// Arithmetic allowed inside {=...}. The descriptions state four-decimal precision and that a
// division by zero prints nothing.
std::vector<ReportHelpEntry> operadoresDeFormula() {
    return {
        {QStringLiteral("+"), QStringLiteral("Suma")},
        {QStringLiteral("-"), QStringLiteral("Resta (o cambio de signo)")},
        {QStringLiteral("*"), QStringLiteral("Multiplicación, exacta a 4 decimales")},
        {QStringLiteral("/"), QStringLiteral("División a 4 decimales; entre cero imprime vacío")},
        {QStringLiteral("( )"), QStringLiteral("Agrupan operaciones")},
    };
}

// Words and operators of a "Visible si" condition. Comparisons come before the logical words, and
// the quoting rule is an entry of its own.
std::vector<ReportHelpEntry> operadoresDeCondicion() {
    return {
        {QStringLiteral("="), QStringLiteral("Igual")},
        {QStringLiteral("<>"), QStringLiteral("Distinto")},
        {QStringLiteral("<"), QStringLiteral("Menor")},
        {QStringLiteral("<="), QStringLiteral("Menor o igual")},
        {QStringLiteral(">"), QStringLiteral("Mayor")},
        {QStringLiteral(">="), QStringLiteral("Mayor o igual")},
        {QStringLiteral("and"), QStringLiteral("Ambas condiciones")},
        {QStringLiteral("or"), QStringLiteral("Alguna de las condiciones")},
        {QStringLiteral("'texto'"), QStringLiteral("Texto entre comillas; los números van sin ellas")},
        {QStringLiteral("( )"), QStringLiteral("Agrupan condiciones")},
    };
}

} // namespace krv3
