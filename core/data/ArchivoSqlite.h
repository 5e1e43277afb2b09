#pragma once

#include "core/data/ConnectionSettings.h"

#include <QString>

namespace krv3 {

// Where embedded databases live: a folder of their own ("db") under the data folder, apart from
// the reports, logs and exports that file dialogs browse there. The default database
// (ConnectionSettings::defaults) is "krv3.sqlite" in it.
QString databaseFolder(const QString& dataFolder);

// The file of an embedded database: the name as given when absolute; a bare name ("-d OTHERDB")
// names a database in the database folder, ".sqlite" added when it has no extension.
QString sqlitePath(const ConnectionSettings& settings);

} // namespace krv3
