// The contracts module: contracts with subcontractors, their works and account trees, change
// orders, documents, annexes and qualification surveys.
#include "core/data/Manifiesto.h"
#include "core/data/RegistroReglas.h"

namespace krv3 {

ManifiestoModulo manifiestoContratos() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("contracts");
    m.reglas = [](RegistroReglas&) {};
    return m;
}

} // namespace krv3
