#pragma once

class QDate;
class QString;

namespace krv3 {

class AppContext;
class Database;
class Dataset;

// Copies Presupuesto to PresupuestoOriginal, with that date, in the three account levels of
// one work (the caller writes the work itself and owns the transaction). Throws DbError.
void CongelaCuentasObra(Database& db, const QString& oficina, const QString& obra, const QDate& fecha);

// The work editor's operations on the current work of a KRVObra dataset. Each asks its
// confirmation through the session's screen and reports refusals with their messages.

// "Autorizar": position 47 and confirmation; then the work's budget is frozen in
// PresupuestoOriginal at the work and at every account level, with the server date, and the
// audit row written, all in one transaction. False when refused or failed (nothing changed).
bool AutorizaObra(AppContext& ctx, Dataset& obras);

// "Re-Activar Estatus de Obra": position 41; only a "TERMINADA" work goes back to "ACTIVA".
bool ReactivaObra(AppContext& ctx, Dataset& obras);

// "Borrar Obra Estatus TERMINADA": position 42; a work without accounts and closed.
bool BorraObraTerminada(AppContext& ctx, Dataset& obras);

// Deleting a budget entry from the editor: position 46; an authorized work keeps entries that
// carry a budget or an added amount; then the confirmation. True when it was deleted.
bool BorraPresupuestoObra(AppContext& ctx, bool obraAutorizada, Dataset& entradas);

} // namespace krv3
