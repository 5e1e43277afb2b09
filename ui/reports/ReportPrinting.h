#pragma once

#include "core/reports/ReportDocument.h"

class QPrinter;

namespace krv3 {

// Gives the printer the report's paper, orientation and job title, with no margins of its own
// (the report's margins are part of its pages).
void preparaImpresora(QPrinter& printer, const ReportDocument& document, const QString& jobTitle);

// Prints the pages of the printer's range (all when none is chosen) through the engine's page
// painter. False with a reason when the printer could not be started.
bool imprimeReporte(QPrinter& printer, const ReportDocument& document, QString* error = nullptr);

} // namespace krv3
