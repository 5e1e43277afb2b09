/*
 * Holds the single ordered list of module manifests and drives every per-module step from it:
 * names, one-time registration, and the consistency checks. The list is built once, on first use,
 * from the eight manifest functions, so every caller sees the same order.
 */
#include "core/app/ListaModulos.h"

#include "core/data/Database.h"
#include "core/data/RegistroReglas.h"
#include "core/session/Modulos.h"

namespace krv3 {

// One manifest per module, each in its own folder.
ManifiestoModulo manifiestoCatalogos();
ManifiestoModulo manifiestoObras();
ManifiestoModulo manifiestoContratos();
ManifiestoModulo manifiestoOrdenes();
ManifiestoModulo manifiestoRecepciones();
ManifiestoModulo manifiestoPagos();
ManifiestoModulo manifiestoSesion();
ManifiestoModulo manifiestoReportes();

// A function-local static, so the manifest functions run only on the first call.
const std::vector<ManifiestoModulo>& manifiestos() {
    static const std::vector<ManifiestoModulo> all = {
        manifiestoCatalogos(),
        manifiestoObras(),
        manifiestoContratos(),
        manifiestoOrdenes(),
        manifiestoRecepciones(),
        manifiestoPagos(),
        manifiestoSesion(),
        manifiestoReportes(),
    };
    return all;
}

QStringList nombresModulos() {
    QStringList out;
    for (const ManifiestoModulo& m : manifiestos())
        out << m.nombre;
    return out;
}

// The flag is set before the loop, so a call made during registration returns at once. setCompleto
// runs only after every manifest has been applied.
void registraModulos() {
    static bool done = false;
    if (done) return;
    done = true;
    RegistroReglas& reglas = RegistroReglas::global();
    for (const ManifiestoModulo& m : manifiestos()) {
        if (m.reglas) m.reglas(reglas);
        if (m.reportes) m.reportes();
        for (const ComandoModulo& c : m.comandos)
            registraComando(c);
    }
    reglas.setCompleto(true);
}

std::vector<Verificacion> verificaciones() {
    // The counters' check comes first, then each module's checks in manifest order.
    std::vector<Verificacion> all = {{QStringLiteral("Folios"), verificaFolios}};
    for (const ManifiestoModulo& m : manifiestos())
        all.insert(all.end(), m.verificaciones.begin(), m.verificaciones.end());
    return all;
}

std::vector<Diferencia> verificaTodo(Database& db, bool repair) {
    std::vector<Diferencia> all;
    // One transaction wraps all the checks and is committed after the last one returns.
    Transaction t(db);
    for (const Verificacion& v : verificaciones()) {
        auto found = v.revisa(db, repair);
        all.insert(all.end(), found.begin(), found.end());
    }
    t.commit();
    return all;
}

} // namespace krv3
