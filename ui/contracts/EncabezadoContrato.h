#pragma once

#include "core/contracts/TotalesContrato.h"

class QWidget;

namespace krv3 {

// The row of read-only boxes "Contrato", "Oficina" and "Cía." that the contract's dialogs show
// above their grids (object names edContrato, edOficina, edCia).
QWidget* encabezadoContrato(const ClaveContrato& clave, QWidget* parent);

} // namespace krv3
