// The payments module: the payment rows of receptions and the reception balances and payment
// statuses they keep up to date.
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"
#include "core/payments/PagoRules.h"
#include "core/payments/VerificaPagos.h"

namespace krv3 {

ManifiestoModulo manifiestoPagos() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("payments");
    m.reglas = [](RegistroReglas& r) { registraReglasPagos(r); };
    m.verificaciones = {{QStringLiteral("Pagos de Recepciones"), verificaPagos}};
    return m;
}

} // namespace krv3
