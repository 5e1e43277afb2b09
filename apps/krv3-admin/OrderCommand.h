#pragma once

#include "AdminOptions.h"

#include "core/data/Database.h"

#include <QStringList>

namespace krv3 {

// krv3-admin order add|show|process|cancel|balance|delete|exercise: purchase orders without a window,
// through the same record rules and services, acting for --user (or the built-in
// administrator). The schema must be installed (the caller checks).
int cmdOrder(Database& db, const AdminOptions& o, const QStringList& words);

} // namespace krv3
