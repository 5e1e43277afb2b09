#pragma once

#include "core/reports/ReportDefinition.h"

namespace krv3 {

// What the calling window knows about the person and the selection, printed in placeholder labels.
struct ReportFill {
    QString usuario; // the user's name
    QString empresa; // EmpresaNombre, copied when the report window is created
    QString filtro;  // FILTRO: first filter text
    QString filtro2; // FILTRO2: second filter text
};

// Applied to every definition right after it is loaded. Labels whose text is exactly "USERID"
// are cleared; "USUARIO", "EMPRESA", "FILTRO" and "FILTRO2" get the matching value; the element
// named "LEYENDAFACTURA" (any kind) takes the second filter as its text. Matching is exact and
// case-sensitive, so ordinary captions that merely contain these words are left alone.
void aplicaMarcadores(ReportDefinition& report, const ReportFill& fill);

} // namespace krv3
