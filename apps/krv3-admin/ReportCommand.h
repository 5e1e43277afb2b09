#pragma once

#include "core/data/ConnectionSettings.h"
#include "core/data/Database.h"

#include <QStringList>

namespace krv3 {

// krv3-admin report export: renders a catalogued report over the data its module's window would
// hand over, to PDF or (by the file's extension) to a CSV, HTML, text or spreadsheet file of its
// detail rows. The schema must be installed (the caller checks).
int cmdReport(Database& db, const ConnectionSettings& settings, const QStringList& words);

// Makes painting possible without a display: the offscreen platform unless one was chosen.
// Must run before the application object is created.
void preparaSinPantalla();

} // namespace krv3
