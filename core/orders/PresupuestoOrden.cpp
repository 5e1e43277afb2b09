/*
 * Checks an order's budget against the database: its sub-sub-account groups against the work's
 * available amount and, for contract orders, the contract's; or the order's MontoCuentas against
 * the work's global available amount. AutorizaExceso then lets a user with the right access pass
 * an excess. Each check starts from a result with both flags true and clears them as problems are
 * found, telling each through avisaPresupuesto, so one call can report several rows. A database
 * error is caught and handed to fallaPresupuesto together with the result as it stands.
 */
#include "core/orders/PresupuestoOrden.h"

#include "core/common/Formatos.h"
#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/DbError.h"
#include "core/data/GrabaRegistro.h"
#include "core/orders/ChequeoPresupuesto.h"

#include <QSqlQuery>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Messages of the checks break their lines with a line feed and a carriage return.
const QString Salto = QStringLiteral("\n\r");

QString importe(Money m) {
    return Formato::importeConSigno(m);
}

Money monto(const QSqlQuery& q, int i) {
    return Money::fromVariant(q.value(i));
}


} // namespace

ResultadoPresupuesto ValidaPresupuestoCuentasOC(AppContext& ctx, const ClaveOrden& oc,
                                                const std::optional<RenglonCuentaOC>& renglon) {
    ResultadoPresupuesto r{true, true};
    Database& db = ctx.db;
    const QString clave = oc.texto();
    try {
        // The order counts as linked to a contract only when its Liga reads CONTRATO once trimmed;
        // any other value skips the contract checks below.
        const bool contrato =
            db.scalar(L("SELECT Liga FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                      {oc.Cia, oc.Oficina, oc.NumOC})
                .toString()
                .trimmed() == QLatin1String("CONTRATO");
        // The rows of one sub-sub-account are taken together: the budget is the sub-sub-account's,
        // and two charges that fit each on its own may not fit both.
        QString sql = L("SELECT Cuenta, SubCuenta, SubSubCuenta, Obra, Contrato, SUM(Monto) FROM KRVOCSubSubCuenta "
                        "WHERE Cia = ? AND Oficina = ? AND NumOC = ?");
        Binds b = {oc.Cia, oc.Oficina, oc.NumOC};
        // With a row given, only that row's group is summed; if the row is not in the order, the
        // result is the no-accounts refusal below.
        if (renglon) {
            sql += L(" AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ? AND Num = ?");
            b << renglon->Cuenta << renglon->SubCuenta << renglon->SubSubCuenta << renglon->Num;
        }
        // Grouping by Obra and Contrato as well keeps charges to the same sub-sub-account in
        // different works or contracts apart, each checked against its own budget.
        sql += L(" GROUP BY Cuenta, SubCuenta, SubSubCuenta, Obra, Contrato ORDER BY Cuenta, SubCuenta, SubSubCuenta, "
                 "Obra, Contrato");
        struct Grupo {
            RenglonCuentaOC cuenta;
            QString obra;
            QString contrato;
            Money monto;
        };
        // All groups are read before any further query, so the grouped query has been fully read
        // when the per-group lookups run.
        std::vector<Grupo> grupos;
        QSqlQuery q = db.exec(sql, b);
        while (q.next())
            grupos.push_back({{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), 0},
                              q.value(3).toString(),
                              q.value(4).toString(),
                              monto(q, 5)});
        // Nothing to check is a failure on both counts, not a pass.
        if (grupos.empty()) {
            avisaPresupuesto(ctx, L("No Existen Cuentas que Validar. Verificar..."));
            return {false, false};
        }
        for (const Grupo& g : grupos) {
            const QString codigos = g.cuenta.codigos();
            QSqlQuery w = db.exec(L("SELECT %1 FROM KRVObraSubSubCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ? "
                                    "AND SubCuenta = ? AND SubSubCuenta = ?")
                                      .arg(L(ColumnasDisponibleObra)),
                                  {oc.Oficina, g.obra, g.cuenta.Cuenta, g.cuenta.SubCuenta, g.cuenta.SubSubCuenta});
            // A sub-sub-account missing from the work fails both flags, yet the contract check
            // still runs for it.
            if (!w.next()) {
                avisaPresupuesto(ctx, L("No Encontró en Obra:") + g.obra + L(" la Cuenta: ") + codigos);
                r.dentro = false;
                r.valido = false;
            } else {
                // The work's available amount is computed by disponibleObra from the columns
                // ColumnasDisponibleObra names, selected in that same order.
                const Money disponible = disponibleObra(w);
                if (excedePresupuesto(disponible, g.monto)) {
                    avisaPresupuesto(ctx, L("Excede Presupuesto en Obra: ") + g.obra + Salto + L(" Cuenta: ") + codigos + Salto +
                                   L(" Disponible Actual Sin Comprometido: ") + importe(disponible) + Salto +
                                   L(" Monto de SubSubCuenta a Ejercer: ") + importe(g.monto) + Salto + L(" OC: ") +
                                   clave);
                    r.dentro = false;
                }
            }
            if (!contrato) continue;
            QSqlQuery k = db.exec(L("SELECT COALESCE(Monto, 0), COALESCE(MontoAgregado, 0), COALESCE(Ejercido, 0) FROM "
                                    "KRVContratoSubSubCuenta WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ? "
                                    "AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?"),
                                  {oc.Cia, oc.Oficina, g.contrato, g.obra, g.cuenta.Cuenta, g.cuenta.SubCuenta,
                                   g.cuenta.SubSubCuenta});
            // A missing contract row fails both flags and ends this group's checks.
            if (!k.next()) {
                avisaPresupuesto(ctx, L("No Encontró en Contrato:") + g.contrato + L(" de Obra: ") + g.obra + L(" la Cuenta: ") +
                               codigos);
                r.dentro = false;
                r.valido = false;
                continue;
            }
            // The contract's available amount is its amount plus what was added minus what was
            // exercised: 1000 + 200 - 700 = 500, against which a group summing 600 is weighed.
            const Money disponible = monto(k, 0) + monto(k, 1) - monto(k, 2);
            if (excedePresupuesto(disponible, g.monto)) {
                avisaPresupuesto(ctx, L("Excede Presupuesto en Contrato: ") + g.contrato + Salto + L(" Obra: ") + g.obra + Salto +
                               L(" Cuenta: ") + codigos + Salto + L(" Disponible Actual: ") + importe(disponible) +
                               Salto + L(" Monto de SubSubCuenta a Ejercer: ") + importe(g.monto) + Salto +
                               L(" OC: ") + clave);
                r.dentro = false;
            }
        }
    } catch (const DbError& e) {
        fallaPresupuesto(ctx, e, r);
    }
    return r;
}

ResultadoPresupuesto ValidaPresupuestoObraOC(AppContext& ctx, const ClaveOrden& oc) {
    ResultadoPresupuesto r{true, true};
    Database& db = ctx.db;
    try {
        QSqlQuery h = db.exec(L("SELECT Obra, COALESCE(MontoCuentas, 0) FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND "
                                "NumOC = ?"),
                              {oc.Cia, oc.Oficina, oc.NumOC});
        // Without a header row the work lookup still runs, with an empty work key, and the refusal
        // below names no work.
        const bool hay = h.next();
        const QString obra = hay ? h.value(0).toString() : QString();
        const Money montoCuentas = hay ? monto(h, 1) : Money();
        QSqlQuery w = db.exec(L("SELECT %1 FROM KRVObra WHERE Oficina = ? AND Obra = ?").arg(L(ColumnasDisponibleObra)),
                              {oc.Oficina, obra});
        if (!hay || !w.next()) {
            avisaPresupuesto(ctx, L("No Encontró Obra:") + obra);
            return {false, false};
        }
        const Money disponible = disponibleObra(w);
        // Going over only clears dentro; the order stays valid.
        if (excedePresupuesto(disponible, montoCuentas)) {
            avisaPresupuesto(ctx, L("Excede Presupuesto Global en Obra: ") + obra + Salto + L(" Disponible Actual Sin Comprometido: ") +
                           importe(disponible) + Salto + L(" Monto de Obra a Ejercer: ") + importe(montoCuentas) +
                           Salto + L(" OC: ") + oc.texto());
            r.dentro = false;
        }
    } catch (const DbError& e) {
        fallaPresupuesto(ctx, e, r);
    }
    return r;
}

bool AutorizaExceso(AppContext& ctx, int posicion, const QString& pregunta, const QString& auditoria) {
    // Access is checked before the question is asked, and the audit is written only once both
    // pass.
    if (!VerificaAcceso(ctx.usuario, posicion, ctx.ui)) return false;
    if (!ctx.ui.confirm(pregunta, L("Validación Presupuesto"))) return false;
    ctx.RegistraLogUsuario(auditoria, false);
    return true;
}

} // namespace krv3
