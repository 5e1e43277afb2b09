/*
 * Holds one rules factory per table, keyed by upper-case name, and builds a fresh Rules object for
 * each dataset opened by table name. crea refuses every table until setCompleto marks registration
 * as finished; limpia empties the registry and clears that mark again.
 */
#include "core/data/RegistroReglas.h"

#include "core/data/DbError.h"

#include <QStringList>

namespace krv3 {

RegistroReglas& RegistroReglas::global() {
    static RegistroReglas r;
    return r;
}

void RegistroReglas::registra(const QString& tabla, Fabrica fabrica) {
    // Upper-casing makes "krvocc" and "KRVOCC" one entry, so a second registration under any
    // spelling replaces the first.
    fabricas_.insert(tabla.toUpper(), std::move(fabrica));
}

bool RegistroReglas::tieneReglas(const QString& tabla) const {
    return fabricas_.contains(tabla.toUpper());
}

std::unique_ptr<Rules> RegistroReglas::crea(AppContext& ctx, const QString& tabla) const {
    // Checked before the lookup, so even a rule-free table cannot be opened before the modules
    // have registered.
    if (!completo_)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("No se registraron las reglas de los módulos; no se puede abrir %1.")
                          .arg(tabla));
    const auto it = fabricas_.constFind(tabla.toUpper());
    // Unregistered means rule-free (nullptr), while a registered but empty factory throws below.
    if (it == fabricas_.cend()) return nullptr;
    if (!it.value())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("La tabla %1 se abre con las reglas que le da quien la abre.").arg(tabla));
    // Each call runs the factory again, so two datasets on one table never share a Rules object.
    return it.value()(ctx);
}

QStringList RegistroReglas::tablas() const {
    QStringList out = fabricas_.keys();
    out.sort();
    return out;
}

void RegistroReglas::limpia() {
    fabricas_.clear();
    completo_ = false;
}

} // namespace krv3
