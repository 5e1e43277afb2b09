// The payments module: the payment rows of receptions and the reception balances and payment
// statuses they keep up to date.
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"
#include "core/orders/VerificaAcumulados.h"
#include "core/payments/PagoReportes.h"
#include "core/payments/PagoRules.h"
#include "core/payments/VerificaPagos.h"

namespace krv3 {

ManifiestoModulo manifiestoPagos() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("payments");
    m.reglas = [](RegistroReglas& r) { registraReglasPagos(r); };
    m.reportes = [] { registraReportesPagos(); };
    // The work, contract and order amounts fed by orders and receptions are checked last, after
    // the documents they are recomputed from, so that one repair run settles them.
    m.verificaciones = {{QStringLiteral("Pagos de Recepciones"), verificaPagos},
                        {QStringLiteral("Acumulados"), verificaAcumulados}};
    return m;
}

} // namespace krv3
