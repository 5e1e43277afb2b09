// The session module: users, login and access.
#include "core/data/Manifiesto.h"
#include "core/session/DemoUsuarios.h"

namespace krv3 {

ManifiestoModulo manifiestoSesion() {
    ManifiestoModulo m;
    m.nombre = QStringLiteral("session");
    m.demo = [](const SemillaDemo& s) { seedDemoUsuarios(s.db, s.passwordKey); };
    return m;
}

} // namespace krv3
