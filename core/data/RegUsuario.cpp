/*
 * Normalizes a user's stored access string and checks single positions in it; VerificaAcceso adds
 * the beep and the refusal message around that check.
 */
#include "core/data/RegUsuario.h"

#include "core/common/Texto.h"
#include "core/data/UiPort.h"

namespace krv3 {

QString RegUsuario::normalizaNivelAcceso(const QString& stored) {
    // Padding to 255 and then cutting to 255 fixes the length either way: "1 01" loses its blank
    // and becomes "101" plus 252 zeros, while a longer string loses its tail.
    return RellenaCaracter(false, QuitaBlancos(stored), QLatin1Char('0'), AccessLength).left(AccessLength);
}

bool RegUsuario::tieneAcceso(int position) const {
    // Position 0, negatives and positions past the string's end are refused rather than read.
    return position >= 1 && position <= NivelAcceso.size() &&
           NivelAcceso.at(position - 1) == QLatin1Char('1');
}

bool VerificaAcceso(const RegUsuario& usuario, int position, UiPort& ui) {
    if (usuario.tieneAcceso(position)) return true;
    ui.beep();
    ui.message(QStringLiteral("Nivel de Acceso ") + QString::number(position) +
               QStringLiteral(" Restringido"));
    return false;
}

} // namespace krv3
