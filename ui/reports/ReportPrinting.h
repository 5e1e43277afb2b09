#pragma once

#include "core/reports/ReportDocument.h"

class QPrinter;

namespace krv3 {

// Names the print job (the report's title when none is given) and lets the report use the whole
// sheet: its margins are part of its pages.
void preparaImpresora(QPrinter& printer, const ReportDocument& document, const QString& jobTitle);

// Prints the pages of the printer's range (all when none is chosen) through the engine's paged
// painter. False with a reason when the printer could not be started.
bool imprimeReporte(QPrinter& printer, const ReportDocument& document, QString* error = nullptr);

} // namespace krv3
