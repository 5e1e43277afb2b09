#pragma once

#include "core/data/DocumentosAdjuntos.h"

namespace krv3 {

// A contract's documents (KRVContratoDoc) for the shared attach and delete procedure: the stored
// name is "Cont-" + contract + "-" + the two-digit number + the file's extension.
const TipoDocumentoAdjunto& TipoDocumentoContrato();

} // namespace krv3
