#pragma once

#include <QString>

class QDateTime;

namespace krv3 {

class AppContext;
class Database;

// A contract's key.
struct ClaveContrato {
    QString Cia;
    QString Oficina;
    QString Contrato;
};

// Recomputes a contract's amounts and budget flags from its sub-sub-accounts and change orders,
// and feeds them into the works it covers, as set-based statements restricted to that contract
// and its works, in one transaction (a savepoint inside the caller's). A contract that is not
// PENDIENTE or ABIERTO is left untouched. Throws DbError.
void RecalculaTotalesContrato(Database& db, const ClaveContrato& contrato, const QDateTime& stamp);

// The same, reporting a failure as "Error al Actualizar Totales de Contrato: Cia-Oficina-Contrato"
// with the database message; false when it failed (nothing of it is kept).
bool ActualizaTotalesContrato(AppContext& ctx, const ClaveContrato& contrato);

// Guarantee-fund, amortization and withheld-tax totals of a contract and of each of its works
// from its processed, not cancelled receptions. Throws DbError.
void RecalculaRetencionesContrato(Database& db, const ClaveContrato& contrato);

// The same, reporting "Error al Actualizar Totales Retenciones de Contrato: Cia-Oficina-Contrato".
bool ActualizaRetencionesContrato(AppContext& ctx, const ClaveContrato& contrato);

} // namespace krv3
