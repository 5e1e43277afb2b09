#pragma once

#include "core/data/DefinicionLista.h"

#include <QString>

#include <vector>

namespace krv3 {

// The read-only lists of the work editor. Both take the work's Oficina and Obra as bound values.
struct ConsultasObra {
    // "Contratos Asignados de Obra": the contracts charged to the work with their header
    // columns and the revised, available and net-of-withholding amounts.
    static QString contratos();
    // "Recepciones de Facturas Asociadas a Obra": processed, not cancelled receptions charged to
    // the work, with the work's share of each and the amounts in the base currency.
    static QString recepciones();
    // The budget control sheets of the work, with their derived amounts.
    static QString fichas();
    // One sheet of the work, the same columns; its NumFicha is the third bound value.
    static QString ficha();

    // The columns each grid shows, in order, with their captions.
    static std::vector<ColumnaLista> columnasContratos();
    static std::vector<ColumnaLista> columnasRecepciones();
    static std::vector<ColumnaLista> columnasFichas();
};

} // namespace krv3
