#pragma once

#include "core/data/ReportSource.h"

namespace krv3 {

// What the work detail report (system 6, module 22) reads for one work: taObra, the work with the
// calculated amounts of the list of works, and taObraSubSubCuenta, its leaves in tree order with
// the names of their account and sub-account, which the shipped definition prints as its lines.
// The work editor hands over these same sources; no rows when the work does not exist.
ReportSources fuentesReporteObra(Database& db, const QString& oficina, const QString& obra);

// What a control sheet's report (system 6, module 28) reads: taObraFicha, the sheet with its
// derived amounts, and the work's sources above. No sheet rows when it does not exist.
ReportSources fuentesReporteFicha(Database& db, const QString& oficina, const QString& obra, qint64 numFicha);

} // namespace krv3
