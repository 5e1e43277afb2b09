#pragma once

#include "core/data/DocumentoJson.h"

namespace krv3 {

// A reception as one document: the header (KRVRecC) with its lines and its distribution over
// the works and the three account levels, in the order they are stored.
DescripcionDocumento DocumentoRecepcion();

} // namespace krv3
