/*
 * Builds the supplier block of an order line by line, each address part written only when it holds
 * text, with a carriage return closing the postal-code, city and phone lines.
 */
#include "core/orders/OrdenadoA.h"

namespace krv3 {

QString ArmaOrdenadoA(const QString& actual, const DatosOrdenadoA& d) {
    const QChar cr(13);
    QString t = actual;
    if (!d.empresa.isEmpty()) t = d.empresa + cr;
    if (!d.direccion.isEmpty()) t += d.direccion + QLatin1Char(' ');
    if (!d.colonia.isEmpty()) t += QStringLiteral("COL.") + d.colonia + QLatin1Char(' ');
    if (!d.cp.isEmpty())
        t += QStringLiteral("C.P.") + d.cp + cr;
    else
        t += cr;
    if (!d.ciudad.isEmpty() && !d.estado.isEmpty() && !d.pais.isEmpty())
        t += d.ciudad + QStringLiteral(", ") + d.estado + QStringLiteral(", ") + d.pais + cr;
    else
        t += cr;
    // The fax rides on the phone line even when it is empty; with no phone, no fax is written.
    if (!d.telefono.isEmpty()) t += QString::fromUtf8("Teléfono: ") + d.telefono + QStringLiteral(" Fax: ") + d.fax + cr;
    return t;
}

} // namespace krv3
