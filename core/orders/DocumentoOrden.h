#pragma once

#include "core/data/DocumentoJson.h"

namespace krv3 {

// A purchase order as one document: the header (KRVOCC) with its lines and its distribution
// over the three account levels, in the order they are stored.
DescripcionDocumento DocumentoOrden();

} // namespace krv3
