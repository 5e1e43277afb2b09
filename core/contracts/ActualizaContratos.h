#pragma once

#include "core/contracts/TotalesContrato.h"

#include <QString>

#include <functional>
#include <vector>

namespace krv3 {

class AppContext;
class Database;

// Progress of a refresh over several contracts: the contract about to be refreshed, its place
// (from 0) and how many there are. Returning false stops before that contract.
using ProgresoContratos = std::function<bool(const ClaveContrato&, int indice, int total)>;

// "Actualizar en Contratos Estatus vs Presupuesto": ActualizaTotalesContrato on each contract
// still stored, each in its own transaction, so a failure of one is reported and the rest still
// run. Returns how many were refreshed (a closed or cancelled contract counts: the refresh
// leaves its amounts as they are by rule); a contract no longer stored or whose refresh failed
// does not count.
int ActualizaContratos(AppContext& ctx, const std::vector<ClaveContrato>& contratos,
                       const ProgresoContratos& progreso = {});

// The contracts that cover one work (KRVContratoObra), in company, office and number order.
std::vector<ClaveContrato> ContratosDeObra(Database& db, const QString& oficina, const QString& obra);

// "Proceso Terminado. Se Actualizaron N Contratos"
QString MensajeContratosActualizados(int n);

// The two survey flags of a contract set by hand.
enum class MarcaEncuesta { Encuesta, EncuestaTM };

// Turns the flag of one contract over (what is stored, read now): a bound UPDATE of that contract
// only. The next survey post or delete recomputes Encuesta from the surveys. A failure shows
// "Error al marcar Contrato" with the database message and returns false.
bool MarcaDesmarcaEncuesta(AppContext& ctx, const ClaveContrato& contrato, MarcaEncuesta campo);

} // namespace krv3
