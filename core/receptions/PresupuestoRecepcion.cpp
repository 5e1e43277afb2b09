/*
 * Checks a reception's distribution against the budgets before it is processed. Three checks look
 * at different levels: each sub-sub-account group against the work's sub-sub-account and, for a
 * contract-linked reception, the contract's; each work row against the work's global budget; and
 * the header's MontoCuentas against the whole contract. Each check starts as within budget and
 * valid, clears a flag per failing row, goes on to the next row, and turns a database error into
 * neither. ValidaPresupuestoRecepcion joins all three results, while EvaluaPresupuestoRecepcion
 * runs them in the same order and asks for authorization after each one that was exceeded.
 */
#include "core/receptions/PresupuestoRecepcion.h"

#include "core/common/Formatos.h"
#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/DbError.h"
#include "core/data/GrabaRegistro.h"
#include "core/session/Accesos.h"

#include <QSqlQuery>

#include <vector>

namespace krv3 {

namespace {

// Turns UTF-8 literals into QString, so that accented texts such as "Encontró" and "¿" reach the
// messages intact.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Messages of the checks break their lines with a line feed and a carriage return.
const QString Salto = QStringLiteral("\n\r");

// Amounts in messages are shown with their sign, so a negative available amount is visible as
// such.
QString importe(Money m) {
    return Formato::importeConSigno(m);
}

Money monto(const QSqlQuery& q, int i) {
    return Money::fromVariant(q.value(i));
}

// The three key values, in the order that the "Cia = ? AND Oficina = ? AND NumRec = ?"
// placeholders expect.
Binds bindsDe(const ClaveRecepcion& rec) {
    return {rec.Cia, rec.Oficina, rec.NumRec};
}

// A failing row: beep, the message, and its audit row as an error.
void avisa(AppContext& ctx, const QString& texto) {
    ctx.ui.beep();
    ctx.ui.error(texto);
    ctx.RegistraLogUsuario(texto, true);
}

// The database failed in the middle of a check: its message is shown and traced, and what was
// not checked is not taken as within budget.
void fallaBD(AppContext& ctx, const DbError& e, ResultadoPresupuesto& r) {
    // The trace gets the raw driver text, while the user sees the described form of the same
    // error.
    ctx.rastreo.EscribeRastreo(e.text());
    ctx.ui.beep();
    ctx.ui.error(DescribeErrorBD(e));
    r.dentro = false;
    r.valido = false;
}

// Over budget when what is available, with one cent of tolerance, does not cover the amount.
bool excede(Money disponible, Money aEjercer) {
    // Worked example: with 100.00 available, 100.01 to charge gives 100.00 + 0.01 - 100.01 = 0,
    // which is not negative and so is not over budget; 100.02 to charge gives -0.01, which is over
    // budget.
    return (disponible + Money::fromCents(1) - aEjercer).sign() < 0;
}

// What a work node has left, not counting what is committed.
const char* const DisponibleObra =
    "COALESCE(Presupuesto, 0), COALESCE(PresupuestoAgregado, 0), COALESCE(PorPagar, 0), COALESCE(Ejercido, 0), "
    "COALESCE(Potencial, 0)";
// Reads the columns in the order DisponibleObra lists them, so the query must select that list
// first. For example, 1000 + 200 - 300 - 400 - 100 leaves 400.
Money disponibleObra(const QSqlQuery& q) {
    return monto(q, 0) + monto(q, 1) - monto(q, 2) - monto(q, 3) - monto(q, 4);
}

// Left at its defaults when the header row is missing: contrato is then false, so the contract
// checks are skipped rather than failed.
struct Cabecera {
    bool hay = false;
    bool contrato = false; // linked to a contract
    QString numContrato;
    Money montoCuentas;
};

Cabecera cabecera(Database& db, const ClaveRecepcion& rec) {
    Cabecera c;
    QSqlQuery h = db.exec(L("SELECT Liga, Contrato, COALESCE(MontoCuentas, 0) FROM KRVRecC WHERE Cia = ? AND "
                            "Oficina = ? AND NumRec = ?"),
                          bindsDe(rec));
    if (!h.next()) return c;
    c.hay = true;
    // The link is trimmed and compared exactly, so only an upper-case "CONTRATO" marks a contract
    // reception.
    c.contrato = h.value(0).toString().trimmed() == QLatin1String("CONTRATO");
    c.numContrato = h.value(1).toString();
    c.montoCuentas = monto(h, 2);
    return c;
}

} // namespace

// Reads the header once for its link, gathers the grouped rows, then looks up each group's work
// node and, for a contract reception, its contract node, and charges the group's summed amount
// against each node.
ResultadoPresupuesto ValidaPresupuestoCuentas(AppContext& ctx, const ClaveRecepcion& rec) {
    ResultadoPresupuesto r{true, true};
    Database& db = ctx.db;
    const QString clave = rec.texto();
    try {
        const bool contrato = cabecera(db, rec).contrato;
        // The rows of one sub-sub-account of one work are taken together: the budget is the
        // sub-sub-account's, and two charges that fit each on its own may not fit both.
        struct Grupo {
            QString obra;
            QString cuenta;
            QString subCuenta;
            QString subSubCuenta;
            QString contrato;
            Money monto;
        };
        std::vector<Grupo> grupos;
        // COALESCE(Contrato, '') makes a null contract and an empty one the same group. The ORDER
        // BY makes the messages come out in account order.
        QSqlQuery q = db.exec(L("SELECT Obra, Cuenta, SubCuenta, SubSubCuenta, COALESCE(Contrato, ''), SUM(Monto) "
                                "FROM KRVRecSubSubCuenta WHERE Cia = ? AND Oficina = ? AND NumRec = ? GROUP BY Obra, "
                                "Cuenta, SubCuenta, SubSubCuenta, COALESCE(Contrato, '') ORDER BY Cuenta, SubCuenta, "
                                "SubSubCuenta, Obra, COALESCE(Contrato, '')"),
                              bindsDe(rec));
        while (q.next())
            grupos.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString(), monto(q, 5)});
        // A reception with no sub-sub-account rows answers neither within budget nor valid at
        // once, and no budget is looked up.
        if (grupos.empty()) {
            avisa(ctx, L("No Existen Cuentas que Validar. Verificar..."));
            return {false, false};
        }
        for (const Grupo& g : grupos) {
            const QString codigos = g.cuenta + QLatin1Char('-') + g.subCuenta + QLatin1Char('-') + g.subSubCuenta;
            // The work node is looked up by office only, without the company, unlike the contract
            // node below.
            QSqlQuery w = db.exec(L("SELECT %1 FROM KRVObraSubSubCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ? "
                                    "AND SubCuenta = ? AND SubSubCuenta = ?")
                                      .arg(L(DisponibleObra)),
                                  {rec.Oficina, g.obra, g.cuenta, g.subCuenta, g.subSubCuenta});
            // A missing work node makes the result invalid but does not skip this group's contract
            // check, which still runs below.
            if (!w.next()) {
                avisa(ctx, L("No Encontró en Obra:") + g.obra + L(" la Cuenta: ") + codigos);
                r.dentro = false;
                r.valido = false;
            } else {
                const Money disponible = disponibleObra(w);
                if (excede(disponible, g.monto)) {
                    avisa(ctx, L("Excede Presupuesto en Obra: ") + g.obra + Salto + L(" Cuenta: ") + codigos + Salto +
                                   L(" Disponible Actual Sin Comprometido: ") + importe(disponible) + Salto +
                                   L(" Monto de SubSubCuenta a Ejercer: ") + importe(g.monto) + Salto + L(" RecC: ") +
                                   clave);
                    r.dentro = false;
                }
            }
            if (!contrato) continue;
            // A contract is numbered within its company and office.
            QSqlQuery k = db.exec(L("SELECT COALESCE(Monto, 0), COALESCE(MontoAgregado, 0), COALESCE(Ejercido, 0) FROM "
                                    "KRVContratoSubSubCuenta WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ? "
                                    "AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?"),
                                  {rec.Cia, rec.Oficina, g.contrato, g.obra, g.cuenta, g.subCuenta, g.subSubCuenta});
            if (!k.next()) {
                avisa(ctx, L("No Encontró en Contrato:") + g.contrato + L(" de Obra: ") + g.obra + L(" la Cuenta: ") +
                               codigos);
                r.dentro = false;
                r.valido = false;
                continue;
            }
            // The contract node's available amount is Monto + MontoAgregado - Ejercido; PorPagar
            // and Potencial are not subtracted here, unlike on the work node.
            const Money disponible = monto(k, 0) + monto(k, 1) - monto(k, 2);
            if (excede(disponible, g.monto)) {
                avisa(ctx, L("Excede Presupuesto en Contrato: ") + g.contrato + Salto + L(" Obra: ") + g.obra + Salto +
                               L(" Cuenta: ") + codigos + Salto + L(" Disponible Actual: ") + importe(disponible) +
                               Salto + L(" Monto de SubSubCuenta a Ejercer: ") + importe(g.monto) + Salto +
                               L(" RecC: ") + clave);
                r.dentro = false;
            }
        }
    } catch (const DbError& e) {
        // Rows checked before the error keep their messages; the flags are forced false, so an
        // interrupted check never passes.
        fallaBD(ctx, e, r);
    }
    return r;
}

// Reads every work row of the reception first, then checks each one against its KRVObra node with
// the same available-amount formula as the sub-sub-accounts.
ResultadoPresupuesto ValidaPresupuestoObras(AppContext& ctx, const ClaveRecepcion& rec) {
    ResultadoPresupuesto r{true, true};
    Database& db = ctx.db;
    try {
        struct Renglon {
            QString obra;
            Money monto;
        };
        std::vector<Renglon> obras;
        QSqlQuery q = db.exec(L("SELECT Obra, COALESCE(Monto, 0) FROM KRVRecObra WHERE Cia = ? AND Oficina = ? AND "
                                "NumRec = ? ORDER BY Obra"),
                              bindsDe(rec));
        while (q.next())
            obras.push_back({q.value(0).toString(), monto(q, 1)});
        // No work rows answers neither within budget nor valid, just as with no account rows.
        if (obras.empty()) {
            avisa(ctx, L("No Existen Obras que Validar. Verificar..."));
            return {false, false};
        }
        for (const Renglon& o : obras) {
            QSqlQuery w = db.exec(L("SELECT %1 FROM KRVObra WHERE Oficina = ? AND Obra = ?").arg(L(DisponibleObra)),
                                  {rec.Oficina, o.obra});
            if (!w.next()) {
                avisa(ctx, L("No Encontró la Obra:") + o.obra);
                r.dentro = false;
                r.valido = false;
                continue;
            }
            const Money disponible = disponibleObra(w);
            if (excede(disponible, o.monto)) {
                avisa(ctx, L("Excede Presupuesto Global en Obra: ") + o.obra + Salto +
                               L(" Disponible Actual Sin Comprometido: ") + importe(disponible) + Salto +
                               L(" Monto de Obra a Ejercer: ") + importe(o.monto) + Salto + L(" RecC: ") +
                               rec.texto());
                r.dentro = false;
            }
        }
    } catch (const DbError& e) {
        fallaBD(ctx, e, r);
    }
    return r;
}

// Reads the header again here; the available amount is Monto + MontoAgregado - Pagado of the whole
// contract, charged with the header's MontoCuentas.
ResultadoPresupuesto ValidaPresupuestoContrato(AppContext& ctx, const ClaveRecepcion& rec) {
    ResultadoPresupuesto r{true, true};
    Database& db = ctx.db;
    try {
        const Cabecera c = cabecera(db, rec);
        // A reception that is not linked to a contract, or has no header, passes with both flags
        // true.
        if (!c.contrato) return r;
        QSqlQuery k = db.exec(L("SELECT COALESCE(Monto, 0), COALESCE(MontoAgregado, 0), COALESCE(Pagado, 0) FROM "
                                "KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                              {rec.Cia, rec.Oficina, c.numContrato});
        // A contract number that is not found in KRVContrato answers false/false at once.
        if (!k.next()) {
            avisa(ctx, L("No Encontró el Contrato:") + c.numContrato);
            return {false, false};
        }
        const Money disponible = monto(k, 0) + monto(k, 1) - monto(k, 2);
        if (excede(disponible, c.montoCuentas)) {
            avisa(ctx, L("Excede Presupuesto Global en Contrato: ") + c.numContrato + Salto +
                           L(" Disponible Actual Sin Comprometido: ") + importe(disponible) + Salto +
                           L(" Monto de Contrato a Ejercer: ") + importe(c.montoCuentas) + Salto + L(" RecC: ") +
                           rec.texto());
            r.dentro = false;
        }
    } catch (const DbError& e) {
        fallaBD(ctx, e, r);
    }
    return r;
}

ResultadoPresupuesto ValidaPresupuestoRecepcion(AppContext& ctx, const ClaveRecepcion& rec) {
    ResultadoPresupuesto r{true, true};
    // All three checks always run, even after one fails, so every failing row gets its message
    // before the combined answer.
    for (auto* check : {&ValidaPresupuestoCuentas, &ValidaPresupuestoObras, &ValidaPresupuestoContrato}) {
        const ResultadoPresupuesto uno = check(ctx, rec);
        r.dentro = r.dentro && uno.dentro;
        r.valido = r.valido && uno.valido;
    }
    return r;
}

// Any single excess can stop processing, while invalid rows only lower the final answer to
// Incompleta.
AutorizacionPresupuesto EvaluaPresupuestoRecepcion(AppContext& ctx, const ClaveRecepcion& rec) {
    struct Paso {
        ResultadoPresupuesto (*check)(AppContext&, const ClaveRecepcion&);
        int posicion;
        const char* pregunta;
        const char* auditoria;
    };
    // Each step pairs a check with the access position that may allow its excess, the question
    // asked, and the prefix of the audit row.
    static const Paso pasos[] = {
        {&ValidaPresupuestoCuentas, Acceso::ExcederCuentas, "¿ Desea Continuar con Cuentas que Exceden Presupuesto ?",
         "Autorización para Continuar con Cuentas que Exceden Presupuesto en Recepción: "},
        {&ValidaPresupuestoObras, Acceso::ExcederObra, "¿ Desea Continuar con Obras que Exceden Presupuesto ?",
         "Autorización para Continuar con Obras que Exceden Presupuesto en Recepción: "},
        {&ValidaPresupuestoContrato, Acceso::ExcederContrato, "¿ Desea Continuar con Contrato que Excede Presupuesto ?",
         "Autorización para Continuar con Contrato que Excede Presupuesto en Recepción: "},
    };
    bool completa = true;
    for (const Paso& p : pasos) {
        const ResultadoPresupuesto r = p.check(ctx, rec);
        // Validity is gathered across all steps that ran; only an exceeded budget triggers the
        // question.
        completa = completa && r.valido;
        // A refused authorization returns at once, so the later checks do not run. For example,
        // accounts exceeded and authorized, then works within budget but with a work missing, then
        // the contract fine, gives Incompleta.
        if (!r.dentro && !AutorizaExceso(ctx, p.posicion, L(p.pregunta), L(p.auditoria) + rec.texto()))
            return AutorizacionPresupuesto::Rechazada;
    }
    return completa ? AutorizacionPresupuesto::Autorizada : AutorizacionPresupuesto::Incompleta;
}

// Both Rechazada and Incompleta give false here.
bool AutorizaPresupuestoRecepcion(AppContext& ctx, const ClaveRecepcion& rec) {
    return EvaluaPresupuestoRecepcion(ctx, rec) == AutorizacionPresupuesto::Autorizada;
}

} // namespace krv3
