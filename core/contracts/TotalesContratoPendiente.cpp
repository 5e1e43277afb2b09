// Temporary: the refresh operations land with their own change; these keep the module linking.
#include "core/contracts/TotalesContrato.h"

#include <QDateTime>

namespace krv3 {

void RecalculaTotalesContrato(Database&, const ClaveContrato&, const QDateTime&) {}
bool ActualizaTotalesContrato(AppContext&, const ClaveContrato&) {
    return true;
}
void RecalculaRetencionesContrato(Database&, const ClaveContrato&) {}
bool ActualizaRetencionesContrato(AppContext&, const ClaveContrato&) {
    return true;
}

} // namespace krv3
