/*
 * Re-runs the amounts one work is fed by its orders, receptions and contracts. The two AppContext
 * entry points each run their recomputes in one transaction and report a DbError with a message
 * naming office and work. RefrescaObra takes a bare Database and lets DbError through. It walks
 * the work's orders first, then the work's committed, payable and exercised amounts, then every
 * contract linked to the work, each contract's own totals last.
 */
#include "core/orders/RecalculoObra.h"

#include "core/contracts/TotalesContrato.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/GrabaRegistro.h"
#include "core/orders/AcumuladosObra.h"
#include "core/orders/AcumuladosSql.h"

#include <QDateTime>
#include <QSqlQuery>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The failure is told after the transaction is rolled back, so that its audit rows stay.
bool ReCalculaComprometidoObra(AppContext& ctx, const QString& oficina, const QString& obra, const QString& tipoObra) {
    try {
        Transaction t(ctx.db);
        RecalculaOCMontoComprometido(ctx.db, oficina, obra, QString(), QString(), tipoObra, ctx.reloj.ahora());
        t.commit();
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Comprometido de Obra: ") + oficina + L("-") + obra, e);
        return false;
    }
}

bool ReCalculaEjercidoObra(AppContext& ctx, const QString& oficina, const QString& obra) {
    // mensaje tracks the step in progress. It changes only after RecalculaRecMontoPorPagar
    // returns, so a DbError thrown by RecalculaEjercidoObra is reported as an Ejercido failure and
    // one from the first call as a PorPagar failure.
    const char* mensaje = "Error al Actualizar PorPagar de Obra: ";
    try {
        Transaction t(ctx.db);
        // A single stamp is taken for both recomputes, so every row this run writes carries the
        // same time.
        const QDateTime stamp = ctx.reloj.ahora();
        RecalculaRecMontoPorPagar(ctx.db, oficina, obra, stamp);
        mensaje = "Error al Actualizar Ejercido de Obra: ";
        RecalculaEjercidoObra(ctx.db, oficina, obra, stamp);
        t.commit();
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L(mensaje) + oficina + L("-") + obra, e);
        return false;
    }
}

ResumenRefresco RefrescaObra(Database& db, const QString& oficina, const QString& obra, const QDateTime& stamp) {
    ResumenRefresco r;
    Transaction t(db);
    // The orders first: what their receptions exercised lowers their open balance.
    QSqlQuery q = db.exec(L("SELECT Cia, NumOC FROM KRVOCC WHERE Oficina = ? AND Obra = ? ORDER BY Cia, NumOC"),
                          {oficina, obra});
    // The keys are read out completely before any recompute runs, so no writes happen while q is
    // still being iterated.
    std::vector<ClaveOrden> ordenes;
    while (q.next())
        ordenes.push_back({q.value(0).toString(), oficina, q.value(1).toInt()});
    for (const ClaveOrden& oc : ordenes)
        RecalculaOCMontoEjercido(db, oc, stamp);
    r.ordenes = int(ordenes.size());

    // The work's type is read here only because RecalculaOCMontoComprometido takes it as an
    // argument.
    const QString tipo =
        db.scalar(L("SELECT TipoObra FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra}).toString();
    RecalculaOCMontoComprometido(db, oficina, obra, QString(), QString(), tipo, stamp);
    RecalculaRecMontoPorPagar(db, oficina, obra, stamp);
    RecalculaRecMontoEjercido(db, oficina, obra, QString(), QString(), stamp);

    // EXISTS yields each contract once even when it has several link rows for this work in
    // KRVContratoObra.
    QSqlQuery c = db.exec(L("SELECT Cia, Contrato, TipoObra FROM KRVContrato K WHERE EXISTS (SELECT 1 FROM "
                            "KRVContratoObra W WHERE W.Cia = K.Cia AND W.Oficina = K.Oficina AND W.Contrato = "
                            "K.Contrato AND W.Oficina = ? AND W.Obra = ?) ORDER BY Cia, Contrato"),
                          {oficina, obra});
    struct Contrato {
        ClaveContrato clave;
        bool construccion;
    };
    std::vector<Contrato> contratos;
    while (c.next())
        contratos.push_back({{c.value(0).toString(), oficina, c.value(1).toString()},
                             c.value(2).toString().trimmed() == acumulados::Construccion});
    for (const Contrato& k : contratos) {
        // A CONSTRUCCION contract skips the committed recompute from orders; its exercised amounts
        // and totals are still recomputed.
        if (!k.construccion) RecalculaComprometidoContrato(db, k.clave.Cia, oficina, k.clave.Contrato, obra);
        RecalculaEjercidoContrato(db, k.clave.Cia, oficina, k.clave.Contrato, obra);
        // Last, the contract's own totals: they read the exercised amounts just written.
        RecalculaTotalesContrato(db, k.clave, stamp);
    }
    // Both counts are of rows found and recomputed, not of rows whose values actually changed.
    r.contratos = int(contratos.size());
    t.commit();
    return r;
}

} // namespace krv3
