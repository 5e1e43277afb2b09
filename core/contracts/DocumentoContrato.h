#pragma once

#include "core/data/DocumentoJson.h"

namespace krv3 {

// A contract as one document: the header (KRVContrato) with its works, its three-level account
// tree, change orders, documents, annexes and surveys, in the order they are stored.
DescripcionDocumento DocumentoContrato();

// The calculated fields of a contract header.
QStringList CalculadosContrato();

} // namespace krv3
