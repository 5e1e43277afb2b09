/*
 * Reads and checks what the user types: a strict reader for numbers in C notation, a key filter
 * for alphanumeric fields, a check on month ranges, and the readers for captured amounts and
 * dates. The captured readers return a record telling whether the input is valid or empty, its
 * value, and a message for the user that uses the field's ReglaNumero (decimals, negatives,
 * maximum). Empty input counts as valid.
 */
#include "core/common/Captura.h"

#include "core/common/Fechas.h"
#include "core/common/Formatos.h"

#include <QDate>
#include <QtCore/qnamespace.h>

#include <cmath>

namespace krv3 {

namespace {
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isSign(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}
} // namespace

// Accepts leading spaces, an optional sign, digits with an optional fraction, and an optional
// exponent, with nothing after them, not even spaces. For example, "  -1.5e3" gives -1500, while
// "1e", "1 " and "1e999" give nullopt.
std::optional<double> LeeNumero(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < n && isSign(text[i])) ++i;
    qsizetype mantissaDigits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++mantissaDigits;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++mantissaDigits;
    }
    // At least one digit is needed before or after the point, so "." and "+." are rejected while
    // ".5" and "5." are accepted.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && isSign(text[i])) ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;

    // The text is now plain ASCII in the C notation, which QString reads without a locale.
    bool ok = false;
    const double value = text.mid(start).toDouble(&ok);
    // The result must be finite; an overflow fails here.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Editing and navigation keys are always accepted. Text that is empty, such as a modifier key
// alone, is also accepted. Text of more than one character is rejected, and only ASCII letters and
// digits pass, so accented letters do not.
bool TeclaAlfanumericaAceptada(int key, const QString& text) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    if (text.isEmpty()) return true;
    if (text.size() != 1) return false;
    const QChar c = text[0];
    return isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Comparing the last days of the two months amounts to comparing year and month; for example,
// 3/2024 to 2/2024 is false, the same month is true, and month 13 is false.
bool RangoMesesFactible(int mesDesde, int anioDesde, int mesHasta, int anioHasta) {
    const QDate primeroDesde(anioDesde, mesDesde, 1);
    const QDate primeroHasta(anioHasta, mesHasta, 1);
    if (!primeroDesde.isValid() || !primeroHasta.isValid()) return false;
    return UltimoDiaMes(primeroDesde) <= UltimoDiaMes(primeroHasta);
}

} // namespace krv3

namespace krv3 {

namespace {
QString noValido(const QString& texto, const ReglaNumero& regla) {
    return QStringLiteral("Número No Válido: '%1'. Capture sólo dígitos, con punto decimal y hasta %2 "
                          "decimales (ejemplo: 1,234.50). Verificar...")
        .arg(texto.trimmed())
        .arg(regla.decimales);
}
} // namespace

// Checks characters only, not their layout: '+' is always allowed, and '-' only when the rule
// allows negatives.
bool CaracteresDeNumero(const QString& texto, const ReglaNumero& regla) {
    for (QChar c : texto) {
        if (isDigit(c) || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char(' ') ||
            c == QLatin1Char('+'))
            continue;
        if (c == QLatin1Char('-') && regla.negativos) continue;
        return false;
    }
    return true;
}

NumeroCapturado LeeNumeroCapturado(const QString& texto, const ReglaNumero& regla) {
    NumeroCapturado r;
    QString t = texto.trimmed();
    if (t.isEmpty()) {
        r.valido = r.vacio = true;
        return r;
    }
    bool negativo = false;
    // Only one leading sign is removed; "--5" leaves "-5", which then fails the digit check.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    const QString entero = punto < 0 ? t : t.left(punto);
    const QString fraccion = punto < 0 ? QString() : t.mid(punto + 1);
    if (entero.isEmpty() && fraccion.isEmpty()) {
        r.error = noValido(texto, regla);
        return r;
    }
    for (QChar c : fraccion)
        if (!isDigit(c)) {
            r.error = noValido(texto, regla);
            return r;
        }
    // The whole part: plain digits, or groups of three after a first group of one to three.
    QString digitos;
    // For example, "1,234.50" splits into "1" and "234", giving the digits "1234"; "12,34" and
    // ",123" are rejected. A single group may have any length, even empty, so ".5" reads as 0.5.
    const QStringList grupos = entero.split(QLatin1Char(','));
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        const QString& g = grupos.at(i);
        const bool formaValida = grupos.size() == 1 ? true
                                 : i == 0           ? (g.size() >= 1 && g.size() <= 3)
                                                    : g.size() == 3;
        if (!formaValida) {
            r.error = noValido(texto, regla);
            return r;
        }
        for (QChar c : g)
            if (!isDigit(c)) {
                r.error = noValido(texto, regla);
                return r;
            }
        digitos += g;
    }
    // Counts the decimals as typed; with 2 allowed, "1.234" is rejected even though it ends in a
    // digit.
    if (fraccion.size() > regla.decimales) {
        r.error = QStringLiteral("Número No Válido: '%1'. Se aceptan hasta %2 decimales. Verificar...")
                      .arg(texto.trimmed())
                      .arg(regla.decimales);
        return r;
    }
    // Leading zeros are stripped before the 14-digit limit, so "0000000000000001" still passes.
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    if (digitos.size() > 14) {
        r.error =
            QStringLiteral("Número No Válido: '%1'. Es demasiado grande. Verificar...").arg(texto.trimmed());
        return r;
    }
    Money valor;
    if (!Money::parse((negativo ? QStringLiteral("-") : QString()) +
                          (digitos.isEmpty() ? QStringLiteral("0") : digitos) +
                          (fraccion.isEmpty() ? QString() : QLatin1Char('.') + fraccion),
                      &valor)) {
        r.error = noValido(texto, regla);
        return r;
    }
    if (valor.sign() < 0 && !regla.negativos) {
        r.error = QStringLiteral("No se Aceptan Valores Negativos: '%1'. Verificar...").arg(texto.trimmed());
        return r;
    }
    // The maximum is enforced only when conMaximo is set.
    if (regla.conMaximo && valor > regla.maximo) {
        r.error = QStringLiteral("Valor Fuera de Rango: '%1'. El máximo es %2. Verificar...")
                      .arg(texto.trimmed(), Formato::importe(regla.maximo, Formato::DecimalesGuardados));
        return r;
    }
    r.valido = true;
    r.valor = valor;
    return r;
}

FechaCapturada LeeFechaCapturada(const QString& texto) {
    FechaCapturada r;
    bool hayDigitos = false;
    for (QChar c : texto)
        hayDigitos = hayDigitos || isDigit(c);
    // Input with no digits, such as an empty "__/__/____" mask, counts as a valid empty date.
    if (!hayDigitos) {
        r.valido = r.vacio = true;
        return r;
    }
    QString t = texto;
    t.remove(QLatin1Char('_'));
    t.remove(QLatin1Char(' '));
    const QStringList partes = t.split(QLatin1Char('/'));
    // Fills in the message and returns r in one step.
    const auto error = [&] {
        r.error = QStringLiteral("Fecha No Válida: '%1'. Capture Día/Mes/Año (dd/mm/aaaa). Verificar...")
                      .arg(texto.trimmed());
        return r;
    };
    if (partes.size() != 3) return error();
    const auto numero = [](const QString& p, int minimo, int maximo, int* out) {
        if (p.size() < minimo || p.size() > maximo) return false;
        for (QChar c : p)
            if (!isDigit(c)) return false;
        *out = p.toInt();
        return true;
    };
    int dia = 0, mes = 0, anio = 0;
    // Day and month take one or two digits and the year exactly four, so "5/3/2024" is accepted
    // and "5/3/24" is not.
    if (!numero(partes.at(0), 1, 2, &dia) || !numero(partes.at(1), 1, 2, &mes) ||
        !numero(partes.at(2), 4, 4, &anio))
        return error();
    const QDate d(anio, mes, dia);
    // QDate rejects impossible days such as 31/02/2024, and years before 1900 are refused.
    if (!d.isValid() || anio < 1900) return error();
    r.valido = true;
    r.fecha = d;
    return r;
}

} // namespace krv3
