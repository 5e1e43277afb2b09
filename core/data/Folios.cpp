/*
 * Draws document numbers from counter columns in three tables: KRVFolio (the 'KRV' system row),
 * KRVOficina (one row per office) and KRVCiaFolio (one row per company and year). The column name
 * is formatted into the statement text, so each function first checks it against its own list. It
 * then increments the counter and reads it back in one UPDATE ... RETURNING. Any failure is shown
 * to the user and gives no number. SiguienteFolio reports through the context's error pattern; the
 * other two beep and show their messages directly.
 */
#include "core/data/Folios.h"

#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"

namespace krv3 {

namespace {

// An exact, case-sensitive match against the listed names. Anything else, including an empty name,
// is refused before any statement runs.
bool allowed(const QString& column, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (column == QLatin1String(n)) return true;
    return false;
}

// A null or invalid value means the statement produced no counter, which happens when no row
// matched. Otherwise the value is read as a 64-bit integer.
std::optional<qint64> drawn(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toLongLong();
}

} // namespace

std::optional<qint64> SiguienteFolio(AppContext& ctx, const QString& column) {
    const QString message = QStringLiteral("Error al Asignar Folio: '") + column + QStringLiteral("'.");
    if (!allowed(column, {"FolioProducto", "FolioRequisicion"})) {
        ctx.reportaError(message, QStringLiteral("Contador desconocido."));
        return std::nullopt;
    }
    try {
        const QVariant v = ctx.db.scalar(
            QStringLiteral("UPDATE KRVFolio SET %1 = COALESCE(%1, 0) + 1 WHERE Sistema = ? RETURNING %1")
                .arg(column),
            {QStringLiteral("KRV")});
        // The counter after the increment. A stored 41 returns 42, and a NULL counter counts as 0,
        // so it returns 1.
        if (auto n = drawn(v)) return n;
        ctx.reportaError(message, QStringLiteral("No existe el renglón de folios 'KRV' en KRVFolio."));
    } catch (const DbError& e) {
        reportaErrorBD(ctx, message, e);
    }
    return std::nullopt;
}

std::optional<qint64> FolioOficina(AppContext& ctx, const QString& office, const QString& column,
                                   bool advance) {
    const QString failure =
        QStringLiteral("Error al Asignar Folio: '") + column + QStringLiteral("' de Oficina: ") + office;
    if (!allowed(column, {"FolioProveedor", "FolioOrdenCompra", "FolioRecepcion", "FolioRecepcionPago",
                          "FolioNCreditoP", "FolioObra", "FolioPoliza"})) {
        ctx.ui.beep();
        ctx.ui.error(failure);
        ctx.ui.error(QStringLiteral("Contador desconocido."));
        return std::nullopt;
    }
    try {
        // With advance false the current value is only read, with NULL reading as 0, so no number
        // is consumed. With advance true it works like SiguienteFolio, but on the office's row.
        const QVariant v =
            advance
                ? ctx.db.scalar(
                      QStringLiteral(
                          "UPDATE KRVOficina SET %1 = COALESCE(%1, 0) + 1 WHERE Clave = ? RETURNING %1")
                          .arg(column),
                      {office})
                : ctx.db.scalar(
                      QStringLiteral("SELECT COALESCE(%1, 0) FROM KRVOficina WHERE Clave = ?").arg(column),
                      {office});
        if (auto n = drawn(v)) return n;
        ctx.ui.error(QStringLiteral("Error al Extrar Folio ") + column + QStringLiteral(" de Oficina: ") +
                     office);
    } catch (const DbError& e) {
        ctx.ui.beep();
        ctx.ui.error(failure);
        ctx.ui.error(e.text());
    }
    return std::nullopt;
}

std::optional<qint64> FolioCia(AppContext& ctx, const QString& company, const QString& column, int year) {
    const QString failure = QStringLiteral("Error al Asignar Folio '") + column +
                            QStringLiteral("' de la Compañía '") + company + QStringLiteral("' en Año: ") +
                            QString::number(year);
    if (!allowed(column, {"FolioContrato"})) {
        ctx.ui.beep();
        ctx.ui.error(failure);
        ctx.ui.error(QStringLiteral("Contador desconocido."));
        return std::nullopt;
    }
    const QString update =
        QStringLiteral(
            "UPDATE KRVCiaFolio SET %1 = COALESCE(%1, 0) + 1 WHERE Clave = ? AND PeriodoAge = ? RETURNING %1")
            .arg(column);
    try {
        // At most three rounds. Normally the second update finds the row just inserted with 0, so
        // the first number of a year is 1.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (auto n = drawn(ctx.db.scalar(update, {company, year}))) return n;
            // First number of the year: create the row. Another client may create it at the
            // same moment; its key then wins and the update above is simply run again.
            try {
                ctx.db.withSavepoint([&] {
                    ctx.db.execute(
                        QStringLiteral("INSERT INTO KRVCiaFolio (Clave, PeriodoAge, %1) VALUES (?, ?, 0)")
                            .arg(column),
                        {company, year});
                });
            } catch (const DbError& e) {
                // A duplicate key means the row exists by now. Any other database error leaves the
                // loop and goes to the outer catch.
                if (e.kind() != DbError::Kind::KeyViolation) throw;
            }
        }
        // Three rounds without a number end as an ordinary database failure, which the catch below
        // shows.
        throw DbError(DbError::Kind::Other, QStringLiteral("No fue posible crear el contador del año."));
    } catch (const DbError& e) {
        ctx.ui.beep();
        ctx.ui.error(failure);
        ctx.ui.error(e.text());
    }
    return std::nullopt;
}

} // namespace krv3
