#pragma once

#include "core/data/Database.h"
#include "core/data/ReportSource.h"

#include <functional>

// The data a catalogued report reads when it is run without its window (krv3-admin report
// export): per system and module, the same rows under the same names the module's window hands
// over. Each module registers its providers from its manifest.
namespace krv3 {

struct ReportProviderRequest {
    Database& db;
    QString key; // the record a detail module prints (a product code); empty = the first one
    // The columns the report to be run reads, when it is known beforehand (a headless export):
    // statements keep no other values. Empty: every column (a window chooses its report later).
    QStringList columnas = {};
};

struct ReportProvider {
    QString datasetLabel; // as the window sets it: "Table quProdG"
    std::function<ReportSources(const ReportProviderRequest&)> sources;
};

class ReportProviders {
  public:
    // Replaces an earlier registration of the same system and module.
    static void registra(int sistema, int modulo, ReportProvider provider);
    // nullptr when no module registered that pair.
    static const ReportProvider* busca(int sistema, int modulo);
};

} // namespace krv3
