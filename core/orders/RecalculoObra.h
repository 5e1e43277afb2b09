#pragma once

#include <QString>

class QDateTime;

namespace krv3 {

class AppContext;
class Database;

// The work editor's re-runs of the amount feeders of one work, each in one transaction: a
// failure is reported by the refresh that failed and nothing of the run is kept.
// Comprometido and Ahorrado from the work's orders (nothing for a CONSTRUCCION work).
bool ReCalculaComprometidoObra(AppContext& ctx, const QString& oficina, const QString& obra, const QString& tipoObra);
// PorPagar, then Ejercido and the withholdings, from the work's receptions.
bool ReCalculaEjercidoObra(AppContext& ctx, const QString& oficina, const QString& obra);

// What refreshing a whole work did.
struct ResumenRefresco {
    int ordenes = 0;   // orders of the work whose exercised amounts were recomputed
    int contratos = 0; // contracts of the work recomputed
};

// Every amount the orders, receptions and contracts give to one work and to its contracts: the
// exercised amounts of the work's orders, the work's committed, payable and exercised amounts,
// and for each contract of the work its amounts from orders and receptions and its own
// recompute. Throws DbError; runs in one transaction (a savepoint inside the caller's).
ResumenRefresco RefrescaObra(Database& db, const QString& oficina, const QString& obra, const QDateTime& stamp);

} // namespace krv3
