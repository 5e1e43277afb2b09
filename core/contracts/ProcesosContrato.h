#pragma once

#include "core/contracts/TotalesContrato.h"

#include <QStringList>

#include <vector>

namespace krv3 {

class AppContext;
class Database;

// The works a contract covers, by code.
QStringList ObrasDeContrato(Database& db, const ClaveContrato& k);

// "Re-Calcular Monto Comprometido": the contract's totals and budget flags and, for a contract
// whose work type is not CONSTRUCCION, the committed amounts its orders give to each of its works,
// in one transaction. Reports a failure ("Error al Actualizar Totales de Contrato: ...") and
// keeps nothing of it; false then.
bool RecalculaComprometidoContrato(AppContext& ctx, const ClaveContrato& k);

// The same for every contract, in key order, in one transaction.
bool RecalculaComprometidoContratos(AppContext& ctx);

// "Re-Calcular Monto Ejercido": for each work of the contract the payable and exercised amounts
// from its receptions, then the contract's retentions, in one transaction. Reports a failure
// ("Error al Actualizar Totales Retenciones de Contrato: ...") and keeps nothing; false then.
bool RecalculaEjercidoContrato(AppContext& ctx, const ClaveContrato& k);

} // namespace krv3
