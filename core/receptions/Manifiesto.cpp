// The receptions module: supplier invoices received, their lines and their distribution over the
// works and their accounts, with the totals and roll-ups kept from the stored rows.
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"
#include "core/receptions/DemoRecepciones.h"
#include "core/receptions/RecepcionReportes.h"
#include "core/receptions/RecepcionRules.h"
#include "core/receptions/TotalesRecepcion.h"

namespace krv3 {

ManifiestoModulo manifiestoRecepciones() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("receptions");
    m.reglas = [](RegistroReglas& r) { registraReglasRecepciones(r); };
    m.verificaciones = {{QStringLiteral("Recepciones"), verificaRecepciones}};
    m.demo = [](const SemillaDemo& s) { seedDemoRecepciones(s.db, s.documentsFolder); };
    m.reportes = [] { registraReportesRecepciones(); };
    return m;
}

} // namespace krv3
