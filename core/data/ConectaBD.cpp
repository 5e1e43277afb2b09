#include "core/data/ConectaBD.h"

#include "core/data/UiPort.h"

namespace krv3 {

std::unique_ptr<Database> ConectaBD(const ConnectionSettings& settings, UiPort& ui) {
    try {
        auto db = Database::open(settings);
        // A server that refuses the credential, or a file that is not a database, answers here.
        db->scalar(QStringLiteral("SELECT 1"));
        return db;
    } catch (const DbError& e) {
        ui.beep();
        ui.error(QStringLiteral("Error al abrir la Base de Datos '") + settings.database +
                 QStringLiteral("'. Verificar..."));
        ui.error(e.text());
        return nullptr;
    }
}

} // namespace krv3
