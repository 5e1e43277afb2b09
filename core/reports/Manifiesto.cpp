// The reports module: the report catalog and its definitions.
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"
#include "core/reports/ReportSeed.h"

namespace krv3 {

ManifiestoModulo manifiestoReportes() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("reports");
    // A catalog row belongs to the system and module of the window that opens the catalog: the
    // window gives the rules.
    m.reglas = [](RegistroReglas& r) { r.registra(QStringLiteral("KRVRep"), {}); };
    m.demo = [](const SemillaDemo& s) { seedDemoReports(s.db); };
    return m;
}

} // namespace krv3
