#include "core/common/Captura.h"

#include "core/common/Fechas.h"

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
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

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

bool RangoMesesFactible(int mesDesde, int anioDesde, int mesHasta, int anioHasta) {
    const QDate primeroDesde(anioDesde, mesDesde, 1);
    const QDate primeroHasta(anioHasta, mesHasta, 1);
    if (!primeroDesde.isValid() || !primeroHasta.isValid()) return false;
    return UltimoDiaMes(primeroDesde) <= UltimoDiaMes(primeroHasta);
}

} // namespace krv3
