/*
 * Runs the recalculations behind the contract commands inside database transactions. A DbError
 * becomes a reported message and a false result. The committed path first rebuilds the contract's
 * own totals and flags, then, unless the contract is CONSTRUCCION, recomputes the committed amount
 * that the contract's orders give each work. The exercised path recomputes each work's payable and
 * exercised amounts from its receptions and ends with the contract's retentions.
 */
#include "core/contracts/ProcesosContrato.h"

#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/GrabaRegistro.h"
#include "core/orders/AcumuladosObra.h"

#include <QSqlQuery>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// A CONSTRUCCION contract stops after its totals, because RecalculaTotalesContrato already derives
// its committed amounts from its own account rows.
void comprometido(Database& db, const ClaveContrato& k, const QDateTime& stamp) {
    RecalculaTotalesContrato(db, k, stamp);
    const QString tipoObra =
        db.scalar(L("SELECT TipoObra FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                  {k.Cia, k.Oficina, k.Contrato})
            .toString();
    if (tipoObra == QLatin1String("CONSTRUCCION")) return;
    for (const QString& obra : ObrasDeContrato(db, k))
        RecalculaOCMontoComprometido(db, k.Oficina, obra, k.Contrato, k.Cia, tipoObra, stamp);
}

} // namespace

QStringList ObrasDeContrato(Database& db, const ClaveContrato& k) {
    return db.column(L("SELECT Obra FROM KRVContratoObra WHERE Cia = ? AND Oficina = ? AND Contrato = ? ORDER BY Obra"),
                     {k.Cia, k.Oficina, k.Contrato});
}

bool RecalculaComprometidoContrato(AppContext& ctx, const ClaveContrato& k) {
    try {
        Transaction t(ctx.db);
        comprometido(ctx.db, k, ctx.reloj.ahora());
        t.commit();
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Totales de Contrato: ") + k.texto(), e);
        return false;
    }
}

bool RecalculaComprometidoContratos(AppContext& ctx) {
    // Declared outside the try so the error message can name the contract being processed when the
    // exception left the loop; it is still empty if reading the key list failed.
    ClaveContrato actual;
    try {
        std::vector<ClaveContrato> contratos;
        QSqlQuery q = ctx.db.exec(L("SELECT Cia, Oficina, Contrato FROM KRVContrato ORDER BY Cia, Oficina, Contrato"));
        while (q.next())
            contratos.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        // Every contract gets the same stamp, and a failure on any one of them rolls back the
        // whole batch.
        const QDateTime stamp = ctx.reloj.ahora();
        Transaction t(ctx.db);
        for (const ClaveContrato& k : contratos) {
            actual = k;
            comprometido(ctx.db, k, stamp);
        }
        t.commit();
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Totales de Contrato: ") + actual.texto(), e);
        return false;
    }
}

bool RecalculaEjercidoContrato(AppContext& ctx, const ClaveContrato& k) {
    try {
        const QDateTime stamp = ctx.reloj.ahora();
        Transaction t(ctx.db);
        // The payable amount is recalculated before the exercised one for each work; the
        // retentions follow once every work is done.
        for (const QString& obra : ObrasDeContrato(ctx.db, k)) {
            RecalculaRecMontoPorPagar(ctx.db, k.Oficina, obra, stamp);
            RecalculaRecMontoEjercido(ctx.db, k.Oficina, obra, k.Cia, k.Contrato, stamp);
        }
        RecalculaRetencionesContrato(ctx.db, k);
        t.commit();
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Totales Retenciones de Contrato: ") + k.texto(), e);
        return false;
    }
}

} // namespace krv3
