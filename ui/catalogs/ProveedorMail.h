#pragma once

#include "core/reports/mail/EnvioMailGlobal.h"

namespace krv3 {

class AppContext;
class TfmProv;

// The supplier catalog's mail commands, run once the catalog's access checks passed.

// "Envío de Email a Proveedor": the compose window, "Para :" preset with the current supplier's
// address (leading blanks removed), shown modally; the user sends it.
void EnviaEmailProveedor(AppContext& ctx, TfmProv& catalogo);

// "Envío de Email Global": one message to the current supplier or to every listed supplier in
// list order. Nothing happens on an empty list. While the rows are collected and sent the grid
// is hidden and does not repaint; afterwards it is back on the first row.
ResultadoEnvioGlobal EnviaEmailGlobal(AppContext& ctx, TfmProv& catalogo);

} // namespace krv3
