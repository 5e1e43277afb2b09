#pragma once

#include "core/data/DefinicionLista.h"

namespace krv3 {

struct ClaveContrato;

// The receptions charged to one contract, read only: its advances (TipoRecepcion 'ANTICIPO') and
// its normal estimates (every other type), each row with TotalMonedaBase, the total in the base
// currency: Total x Paridad to four decimals when Moneda is not PESOS, else Total; 0 when it
// cannot be computed.
struct RecepcionesContrato {
    // The head with TotalMonedaBase, written for the engine.
    static QString cabeza(const Dialect& dialect);
    static DefinicionLista definicion(const Dialect& dialect);
    // The contract's advances (anticipos) or its other receptions, by invoice and number.
    static void construye(ListQuery& q, const ClaveContrato& clave, bool anticipos);
};

} // namespace krv3
