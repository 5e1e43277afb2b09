#pragma once

#include "core/data/Verificacion.h"

#include <QString>

#include <vector>

class QDateTime;

namespace krv3 {

class AppContext;
class Database;

// A contract's key.
struct ClaveContrato {
    QString Cia;
    QString Oficina;
    QString Contrato;

    // "Cia-Oficina-Contrato", as messages and audit rows name the contract.
    QString texto() const { return Cia + QLatin1Char('-') + Oficina + QLatin1Char('-') + Contrato; }
};

// Recomputes a contract's amounts and budget flags from its sub-sub-accounts and change orders,
// and feeds them into the works it covers, as set-based statements restricted to that contract
// and its works, in one transaction (a savepoint inside the caller's). A contract that is not
// PENDIENTE or ABIERTO is left untouched. Every node of the contract's tree is written, a node
// with nothing below it as zero. Throws DbError.
void RecalculaTotalesContrato(Database& db, const ClaveContrato& contrato, const QDateTime& stamp);

// The same, reporting a failure as "Error al Actualizar Totales de Contrato: Cia-Oficina-Contrato"
// with the database message; false when it failed (nothing of it is kept).
bool ActualizaTotalesContrato(AppContext& ctx, const ClaveContrato& contrato);

// Guarantee-fund, amortization and withheld-tax totals of a contract and of each of its works
// from its processed, not cancelled receptions. Throws DbError.
void RecalculaRetencionesContrato(Database& db, const ClaveContrato& contrato);

// The same, reporting "Error al Actualizar Totales Retenciones de Contrato: Cia-Oficina-Contrato".
bool ActualizaRetencionesContrato(AppContext& ctx, const ClaveContrato& contrato);

// What the contracts of one work give to its tree: ContratosMonto at every level from the contract
// rows of all the work's contracts and, when the work is of type CONSTRUCCION and comprometido is
// set, its committed amounts too (a node without contract rows gets 0). Throws DbError.
void RecalculaContratosObra(Database& db, const QString& oficina, const QString& obra, bool comprometido,
                            const QDateTime& stamp);

// Contract totals, flags and retentions of every contract, and the contract and committed amounts
// the contracts give to the works, compared with what the stored rows say; with repair, each
// contract and work that differs is recomputed.
std::vector<Diferencia> verificaContratos(Database& db, bool repair);

} // namespace krv3
