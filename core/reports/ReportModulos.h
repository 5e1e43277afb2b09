#pragma once

#include "core/data/ReporteModulo.h"

#include <QString>

#include <vector>

// The modules that keep reports in the catalog and the caption of the report window of each.
namespace krv3 {



struct ReportModulo {
    int sistema = 0;
    int modulo = 0;
    QString nombre; // the caption is "Reportes. " + nombre
};

// Every module the report window knows, including those no window of this system opens (their
// catalog entries still get a caption).
const std::vector<ReportModulo>& modulosReporte();

// "Reportes. " + the module's name; plain "Reportes" for a module that is not in the table.
QString tituloReportes(int sistema, int modulo);

} // namespace krv3
