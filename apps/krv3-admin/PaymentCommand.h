#pragma once

#include "AdminOptions.h"

#include "core/data/Database.h"

#include <QStringList>

namespace krv3 {

// krv3-admin payment add|show|pay|postdate|cancel|delete: the payments of a reception without a
// window, through the same payment operations, acting for --user (or the built-in
// administrator). The schema must be installed (the caller checks).
int cmdPayment(Database& db, const AdminOptions& o, const QStringList& words);

} // namespace krv3
