#pragma once

#include "core/receptions/ClaveRecepcion.h"

#include <functional>

class QWidget;

namespace krv3 {

class AppContext;
class TfmVistaPreliminar;

// "Solicitud de Pago": the reception's payments on the company's request form for its currency,
// shown in the preview. False (after telling why) when the form is missing or cannot be read.
bool imprimeSolicitudPago(AppContext& ctx, QWidget* parent, const ClaveRecepcion& rec);
// "&Reportes Especiales" of a reception's payments: the report window over taPago and taRecC,
// with the reception's accounts and works as its two filter texts.
void abreReportesPagosRecepcion(AppContext& ctx, QWidget* parent, const ClaveRecepcion& rec);
// Tests look at the preview instead of running it modally; an empty function restores that.
void setMuestraSolicitudPago(std::function<void(TfmVistaPreliminar&)> f);

} // namespace krv3
