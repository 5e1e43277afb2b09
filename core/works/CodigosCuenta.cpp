/*
 * Helpers for the three-level account codes: they map a level to its code column and padded width,
 * left-pad a row's codes with zeros, and fill a missing peso amount from a dollar amount.
 */
#include "core/works/CodigosCuenta.h"

#include "core/common/Money.h"
#include "core/common/Texto.h"
#include "core/data/Dataset.h"
#include "core/data/Parametros.h"

namespace krv3 {

// Any level other than 1 or 2 maps to the third level.
const char* columnaCodigo(int nivel) {
    return nivel == 1 ? "Cuenta" : nivel == 2 ? "SubCuenta" : "SubSubCuenta";
}

int digitosCodigo(const Parametros& p, int nivel) {
    return nivel == 1 ? p.SICDigitosCuenta : nivel == 2 ? p.SICDigitosSubCuenta : p.SICDigitosSubSubCuenta;
}

// Each code is trimmed and then padded; for example, with a width of 3, the text " 7" becomes
// "007".
void rellenaCodigos(const Parametros& p, Dataset& ds, int hastaNivel) {
    for (int nivel = 1; nivel <= hastaNivel; ++nivel) {
        const QString c = QString::fromLatin1(columnaCodigo(nivel));
        ds.setValue(c, RellenaCaracter(true, ds.text(c).trimmed(), QLatin1Char('0'), digitosCodigo(p, nivel)));
    }
}

// Monto is filled only while it is zero and both the dollars and the rate are positive, so an
// amount already entered is kept. For example, 100 dollars at 18.5 gives 1850.
void montoDesdeDolares(Dataset& ds) {
    const Money dolares = ds.money(QStringLiteral("Dolares"));
    const double tipoCambio = ds.real(QStringLiteral("TipoCambio"));
    if (ds.money(QStringLiteral("Monto")).isZero() && dolares.sign() > 0 && tipoCambio > 0)
        ds.setMoney(QStringLiteral("Monto"), dolares.times(tipoCambio));
}

} // namespace krv3
