#pragma once

#include "AdminOptions.h"

#include "core/data/Database.h"

#include <QStringList>

namespace krv3 {

// krv3-admin contract add|show|refresh|delete: the contract documents without a window, through
// the same record rules and services, acting for --user (or the built-in administrator). The
// schema must be installed (the caller checks).
int cmdContract(Database& db, const AdminOptions& o, const QStringList& words);

} // namespace krv3
