#pragma once

#include "core/orders/ClaveOrden.h"

#include <QString>

class QDateTime;

namespace krv3 {

class AppContext;
class Database;

// The set-based refreshes that carry the amounts of orders and receptions into the works, the
// contracts and the orders' own distribution. Each recomputes its totals from the stored rows of
// one work (and one contract, when given) or one order, never by adding deltas, so running one
// again changes nothing. The Recalcula… forms throw DbError and run inside the caller's
// transaction; the Calcula… forms report a failure with its message (trace, box, audit) and
// return false, and the caller rolls back what it was doing.

// Comprometido and Ahorrado of the work's tree from its processed, not cancelled orders, and
// Comprometido of the contract and of the contract's work. Nothing for a CONSTRUCCION work.
void RecalculaOCMontoComprometido(Database& db, const QString& oficina, const QString& obra,
                                  const QString& contrato, const QString& cia, const QString& tipoObra,
                                  const QDateTime& stamp);
bool CalculaOCMontoComprometido(AppContext& ctx, const QString& oficina, const QString& obra,
                                const QString& contrato, const QString& cia, const QString& tipoObra);

// PorPagar of the work's tree from its processed receptions not yet paid in full.
void RecalculaRecMontoPorPagar(Database& db, const QString& oficina, const QString& obra, const QDateTime& stamp);
bool CalculaRecMontoPorPagar(AppContext& ctx, const QString& oficina, const QString& obra);

// Ejercido of the order's three distribution levels from its processed, not cancelled receptions.
void RecalculaOCMontoEjercido(Database& db, const ClaveOrden& oc, const QDateTime& stamp);
bool CalculaOCMontoEjercido(AppContext& ctx, const ClaveOrden& oc);

// Ejercido (and the withholdings, EjercidoSinContrato) of the work's tree from its receptions paid
// in full, and, with a contract, Pagado, MontoDolaresEjercido and the Ejercido of the contract's
// work and tree.
void RecalculaRecMontoEjercido(Database& db, const QString& oficina, const QString& obra, const QString& cia,
                               const QString& contrato, const QDateTime& stamp);
bool CalculaRecMontoEjercido(AppContext& ctx, const QString& oficina, const QString& obra, const QString& cia,
                             const QString& contrato);

} // namespace krv3
