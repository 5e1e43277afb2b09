#pragma once

#include "core/data/Database.h"

#include <QStringList>

namespace krv3 {

// krv3-admin works refresh [--work OFICINA-OBRA]: recomputes what orders, receptions and
// contracts give to one work (or to every work), one transaction per work, and prints what it
// did. The schema must be installed (the caller checks).
int cmdWorks(Database& db, const QStringList& words);

} // namespace krv3
