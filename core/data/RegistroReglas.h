#pragma once

#include "core/data/Rules.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace krv3 {

class AppContext;

// The record rules of each table, registered by the module that owns the table. A dataset opened
// on a table through Dataset(AppContext&, table) gets its rules from here, so no window can edit a
// ruled table without them; a table nobody registered is rule-free (lookups, read-only queries).
class RegistroReglas {
  public:
    using Fabrica = std::function<std::unique_ptr<Rules>(AppContext&)>;

    // The registry the program fills once at start-up from the module list.
    static RegistroReglas& global();

    // The table's rules. An empty factory registers a table whose rules depend on who opens it (a
    // master record, a report module): its opener passes them to Dataset explicitly.
    void registra(const QString& tabla, Fabrica fabrica);
    bool tieneReglas(const QString& tabla) const;
    // The rules for a new dataset on the table; nullptr for a rule-free table. Throws DbError when
    // nothing was registered yet (the program did not load its modules) or when the table's rules
    // must come from its opener.
    std::unique_ptr<Rules> crea(AppContext& ctx, const QString& tabla) const;
    QStringList tablas() const;

    // Set when every module has registered: before that, opening a dataset by table is refused.
    bool completo() const { return completo_; }
    void setCompleto(bool on) { completo_ = on; }
    void limpia();

  private:
    QHash<QString, Fabrica> fabricas_; // by upper-case table name
    bool completo_ = false;
};

} // namespace krv3
