#pragma once

#include "core/data/ReportSource.h"
#include "core/orders/ClaveOrden.h"

#include <QString>

namespace krv3 {

// The printed order's layout file for the order's currency: "OrdCompraDolares.QR2" for
// "DOLARES", "OrdCompraEuros.QR2" for "EUROS", "OrdCompra.QR2" otherwise.
QString archivoReporteOrden(const QString& moneda);

// What the printed order reads: taOCC, the order's header (with its total in words), and taOCD,
// its lines in their order with what each is worth (CostoUCDesc, SubTotal1, TotalIva, Total)
// as the line rules compute it.
ReportSources fuentesReporteOrden(Database& db, const ClaveOrden& oc);

} // namespace krv3
