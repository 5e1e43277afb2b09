#pragma once

#include "core/data/ReportSource.h"
#include "core/receptions/ClaveRecepcion.h"

namespace krv3 {

// What the reports of one reception read: taRecC, the reception's header (with its total in
// words), and taRecD, its lines in their order with what each is worth (CostoUCDesc, SubTotal1,
// TotalIva, RetencionIva, RetencionISR, Total) as the line rules compute it.
ReportSources fuentesReporteRecepcion(Database& db, const ClaveRecepcion& rec);

// The reception named by a report key "Cia-Oficina-NumRec"; an empty key names the first one
// stored. An empty Cia when there is none.
ClaveRecepcion recepcionDeLlave(Database& db, const QString& llave);

// Registers what the reception detail reports read, for the editor and for the headless export.
void registraReportesRecepciones();

} // namespace krv3
