// The purchase-orders module: order headers, their lines and their distribution over the
// accounts of a work or a contract, and the refreshes that carry their amounts into the works.
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"
#include "core/orders/DemoOrdenes.h"
#include "core/orders/OrdenReportes.h"
#include "core/orders/OrdenRules.h"
#include "core/orders/TotalesOrden.h"

namespace krv3 {

ManifiestoModulo manifiestoOrdenes() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("orders");
    m.reglas = [](RegistroReglas& r) { registraReglasOrdenes(r); };
    m.verificaciones = {{QStringLiteral("Ordenes de Compra"), verificaOrdenes}};
    m.demo = [](const SemillaDemo& s) { seedDemoOrdenes(s.db, s.documentsFolder); };
    m.reportes = [] { registraReportesOrdenes(); };
    return m;
}

} // namespace krv3
