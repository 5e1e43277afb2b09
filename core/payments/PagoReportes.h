#pragma once

#include "core/data/ReportSource.h"
#include "core/receptions/ClaveRecepcion.h"

#include <QString>

namespace krv3 {

// The payment request's layout file for the company and the currency: "SolicitudPago" + Cia +
// ".QR2" for "PESOS", + "Dolares.QR2" for "DOLARES", + "Euros.QR2" for "EUROS". Empty when the
// company key is not a plain name (it becomes part of a file name).
QString archivoSolicitudPago(const QString& cia, const QString& moneda);

// What the reception's payment reports read: taPago, its payments in order with MontoLetra
// (the amount in words), and taRecC, the reception's header.
ReportSources fuentesPagosRecepcion(Database& db, const ClaveRecepcion& rec);

// The reception's distinct works and accounts, as comma lists: "0007,0012" and
// "0007-0101,0012-0200".
struct ObrasCuentasRecepcion {
    QString obras;
    QString cuentas;
};
ObrasCuentasRecepcion obrasCuentasRecepcion(Database& db, const ClaveRecepcion& rec);

// A reception named on the command line: "CIA1-01-7"; empty: the first reception.
ClaveRecepcion claveRecepcionDeTexto(Database& db, const QString& key);

// The providers of the payment reports run without their windows.
void registraReportesPagos();

} // namespace krv3
