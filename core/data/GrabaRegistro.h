#pragma once

#include <QString>

namespace krv3 {

class AppContext;
class Dataset;
class DbError;

// What a failed database operation means, in the user's words: a duplicate key names the key
// (and the values typed), a row changed by another user says so, a lost connection says so.
// The database's own text (English, technical) is never shown; it goes to the trace log.
QString DescribeErrorBD(const DbError& e, const Dataset* ds = nullptr);

// The error pattern for a failed database operation: the message and the described error are
// traced, shown after a beep and written as audit rows; the database's own text is traced too.
void reportaErrorBD(AppContext& ctx, const QString& mensaje, const DbError& e, const Dataset* ds = nullptr);

// Posts the record a window or grid edits. A rule that refused the post has already said why
// (Abort); a database refusal (a duplicate key, "Record changed by another user") is reported
// through the error pattern with `mensaje`. Either way the record stays in edit (or insert) so
// nothing typed is lost and nothing unsaved passes for stored; true when it was stored.
// campo, when given, receives the column a rule refused (empty otherwise) for the window to focus.
bool grabaRegistro(Dataset& ds, AppContext& ctx, const QString& mensaje = QString(), QString* campo = nullptr);

// The operation message when a window gives none.
inline const char* MensajeErrorGrabar = "Error al Grabar Registro. No se Grabó...";

} // namespace krv3
