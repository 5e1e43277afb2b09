/*
 * Keeps a contract's stored amounts consistent with its rows, pushes them into the work budgets
 * they draw on, and checks later that both still agree. RecalculaTotalesContrato sums each level
 * of the contract tree from the level beneath, up to the header. It then feeds each work it
 * touches with the sums of every contract on that work, and writes the budget flags against those
 * fresh work amounts. RecalculaRetencionesContrato sums processed, uncancelled receptions into the
 * header and each work. verificaContratos rebuilds the same sums as read-only expressions, reports
 * every stored value that differs and, on request, reruns the recalculations for the contracts and
 * works involved.
 */
#include "core/contracts/TotalesContrato.h"

#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RollUp.h"

#include <QDateTime>
#include <QSet>

#include <functional>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

const QString Construccion = QStringLiteral("CONSTRUCCION");

// The key columns of each level of a contract's tree, and of a work's tree.
const QStringList& llaveContrato() {
    static const QStringList k = {L("Cia"), L("Oficina"), L("Contrato")};
    return k;
}
// Gives the first nivel code columns: 0 gives none, 2 gives Cuenta and SubCuenta, and any level
// above 3 still gives three.
QStringList codigos(int nivel) {
    return QStringList{L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")}.mid(0, nivel);
}

// Three placeholders in company, office, contract order, which is the order bindsContrato
// supplies.
QString filtroContrato(const QString& alias = QStringLiteral("N")) {
    return L("%1.Cia = ? AND %1.Oficina = ? AND %1.Contrato = ?").arg(alias);
}
Binds bindsContrato(const ClaveContrato& k) {
    return {k.Cia, k.Oficina, k.Contrato};
}

// The available budget of a work node (alias C): what is left after commitments, payables,
// exercised amounts and potentials.
QString disponible(const char* alias) {
    // Null columns count as 0. For example, Presupuesto 1000, PresupuestoAgregado 200,
    // Comprometido 500, PorPagar 100, Ejercido 300 and Potencial 50 leave 250.
    return L("COALESCE(%1.Presupuesto, 0) + COALESCE(%1.PresupuestoAgregado, 0) - COALESCE(%1.Comprometido, 0) - "
             "COALESCE(%1.PorPagar, 0) - COALESCE(%1.Ejercido, 0) - COALESCE(%1.Potencial, 0)")
        .arg(L(alias));
}

// The contract amounts of the works that `filtro` (over alias N, a work node) selects, at every
// level of their trees, from the contract rows of all their contracts; with comprometido, the
// committed amounts of those that are CONSTRUCCION works as well.
void alimentaObras(Database& db, const Filtro& filtro, const Binds& binds, bool comprometido,
                   const QDateTime& stamp) {
    // Holds the work table being filled, the contract table it is fed from, and how many codes
    // join the two beyond office and work.
    struct Nivel {
        const char* obra;
        const char* contrato;
        int codigos;
    };
    // The work header (0 codes) is fed from the contract's sub-sub-accounts, not from
    // KRVContratoObra, so it sums the same rows as the deepest level.
    static const Nivel niveles[] = {{"KRVObraSubSubCuenta", "KRVContratoSubSubCuenta", 3},
                                    {"KRVObraSubCuenta", "KRVContratoSubCuenta", 2},
                                    {"KRVObraCuenta", "KRVContratoCuenta", 1},
                                    {"KRVObra", "KRVContratoSubSubCuenta", 0}};
    for (const Nivel& n : niveles) {
        const QString tabla = L(n.obra);
        std::vector<Suma> sumas;
        sumas.reserve(2);
        // ContratosMonto is base plus added amount over every contract row with the node's office,
        // work and codes.
        sumas.push_back({L("ContratosMonto"), L("H.Monto + H.MontoAgregado")});
        std::vector<Extra> extra;
        if (comprometido) {
            // The unnamed second sum is the pending amount, which the extra clause reads as G.S1.
            // A work that is not CONSTRUCCION keeps the Comprometido it had.
            sumas.push_back({QString(), L("H.Monto + H.MontoAgregado - H.Ejercido")});
            // KRVObra carries TipoObra itself; the lower levels look it up on the work header by
            // office and work.
            const QString tipo = n.codigos == 0 ? L("KRVObra.TipoObra")
                                                : L("(SELECT W.TipoObra FROM KRVObra W WHERE W.Oficina = "
                                                    "%1.Oficina AND W.Obra = %1.Obra)")
                                                      .arg(tabla);
            // The second clause limits the write to CONSTRUCCION rows whose value differs,
            // including rows where it is null.
            extra.push_back({L("Comprometido = CASE WHEN %1 = '%2' THEN G.S1 ELSE %3.Comprometido END")
                                 .arg(tipo, Construccion, tabla),
                             L("(%1 = '%2' AND (%3.Comprometido IS NULL OR %3.Comprometido <> G.S1))")
                                 .arg(tipo, Construccion, tabla)});
        }
        rollUp(db, tabla, L(n.contrato), QStringList{L("Oficina"), L("Obra")} + codigos(n.codigos), sumas, extra,
               filtro, binds, &stamp);
    }
}

struct Contrato {
    bool existe = false;
    QString estatus;
    QString tipoObra;
};

Contrato leeContrato(Database& db, const ClaveContrato& k) {
    Contrato c;
    QSqlQuery q = db.exec(L("SELECT Estatus, TipoObra FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND "
                            "Contrato = ?"),
                          bindsContrato(k));
    // A missing contract comes back with existe false, and activo treats it as inactive.
    if (!q.next()) return c;
    c.existe = true;
    // Both values are trimmed, so padded stored text still compares equal to the literals.
    c.estatus = q.value(0).toString().trimmed();
    c.tipoObra = q.value(1).toString().trimmed();
    return c;
}

bool activo(const Contrato& c) {
    return c.existe && (c.estatus == QLatin1String("PENDIENTE") || c.estatus == QLatin1String("ABIERTO"));
}

// The flag of a contract account row (alias N) against the work node of the same codes (alias
// C, missing when the work has no such node): the row fits when the node's available budget,
// with this row's own pending amount added back, still covers that amount, down to minus one
// cent. Against a missing node only a row with nothing pending fits.
QString cabeEnCuenta(const Dialect& d) {
    // Base plus added minus exercised: what the row still has to draw.
    const QString pendiente = L("(N.Monto + N.MontoAgregado - N.Ejercido)");
    // Because the pending amount is added back and then compared, the test reduces to an available
    // budget of at least -0.01. For example, 0 available plus 300 pending gives 300 >= 299.99 and
    // fits, while -0.02 available does not. With no node, a row fits only when its pending amount
    // is at most 0.01.
    return L("CASE WHEN C.Oficina IS NULL THEN CASE WHEN %1 <= 0.01 THEN 1 ELSE 0 END "
             "WHEN %2 >= %3 - 0.01 THEN 1 ELSE 0 END")
        .arg(d.amount(pendiente), d.amount(L("(%1) + %2").arg(disponible("C"), pendiente)), d.amount(pendiente));
}

// The global flag of a contract's work (alias N) against the work (alias C): a work row with
// nothing contracted fits; otherwise the work's available budget must not be exhausted, down to
// minus one cent.
QString cabeEnObra(const Dialect& d) {
    // For example, a row with Monto plus MontoAgregado of 0 gives 1 even when the work is missing.
    // Otherwise a missing work gives 0, and a work with -0.01 available still gives 1.
    return L("CASE WHEN %1 = 0 THEN 1 WHEN C.Oficina IS NULL THEN 0 WHEN %2 >= -0.01 THEN 1 ELSE 0 END")
        .arg(d.amount(L("N.Monto + N.MontoAgregado")), d.amount(disponible("C")));
}

// Writes the budget flags of one level of the contract's rows (or of its works, level 0); a row
// whose flag holds already is left as it is.
void banderas(Database& db, const ClaveContrato& k, int nivel, const QString& obra) {
    // Both arrays are indexed by level, from 0 (the work) to 3 (the sub-sub-account), and line up
    // entry by entry.
    static const char* const tablas[] = {"KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta",
                                         "KRVContratoSubSubCuenta"};
    static const char* const obras[] = {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta"};
    const Dialect& d = db.dialect();
    const QString tabla = L(tablas[nivel]);
    // Level 0 writes the global flag; each account level writes its own.
    const QString columna = nivel == 0 ? L("EstatusPresupuestoG") : L("EstatusPresupuesto");
    const QStringList llave = llaveContrato() + QStringList{L("Obra")} + codigos(nivel);
    QStringList nodo, enlace, union_;
    for (const QString& c : llave) {
        nodo << L("N.") + c;
        // union_ matches each updated row to its computed row in G on every key column of the
        // level.
        union_ << L("%1.%2 = G.%2").arg(tabla, c);
    }
    for (const QString& c : QStringList{L("Oficina"), L("Obra")} + codigos(nivel))
        enlace << L("C.%1 = N.%1").arg(c);
    // Restricts a table to the contract and one work. It is used inside G and again on the updated
    // table, so the four binds appear twice, after the office and work of C.
    const auto filas = [&](const QString& alias) { return filtroContrato(alias) + L(" AND %1.Obra = ?").arg(alias); };
    const Binds binds = bindsContrato(k) + Binds{obra};
    // The work's nodes are read once, by the work's key, and meet the contract's rows by code.
    db.execute(L("UPDATE %1 SET %2 = G.Cabe FROM (SELECT %3, %4 AS Cabe FROM %1 N LEFT JOIN (SELECT * FROM %5 X WHERE "
                 "X.Oficina = ? AND X.Obra = ?) C ON %6 WHERE %7) G WHERE %8 AND %9 AND COALESCE(%1.%2, -1) <> G.Cabe")
                   .arg(tabla, columna, nodo.join(L(", ")), nivel == 0 ? cabeEnObra(d) : cabeEnCuenta(d),
                        L(obras[nivel]), enlace.join(L(" AND ")), filas(L("N")), filas(tabla), union_.join(L(" AND "))),
               Binds{k.Oficina, obra} + binds + binds);
}

// A Filtro over one work, bound with office and work.
QString unaObra(const QString& alias) {
    return L("%1.Oficina = ? AND %1.Obra = ?").arg(alias);
}

} // namespace

// Each level is read once, from the level below it, restricted to the contract: change orders
// into the sub-sub-accounts, those into the sub-accounts, accounts, works and the header; then
// the works the contract covers take the sums of all their contracts; last the flags, against
// the works' amounts just written.
void RecalculaTotalesContrato(Database& db, const ClaveContrato& k, const QDateTime& stamp) {
    const Dialect& d = db.dialect();
    Transaction t(db);
    const Contrato c = leeContrato(db, k);
    // An inactive or missing contract commits an empty transaction and returns; neither its tree,
    // its works nor its flags are touched.
    if (!activo(c)) {
        t.commit();
        return; // closed and cancelled contracts keep their amounts as they were
    }
    const bool construccion = c.tipoObra == Construccion;
    const Filtro filtro = [](const QString& alias) { return filtroContrato(alias); };
    const Binds binds = bindsContrato(k);
    const QStringList base = llaveContrato() + QStringList{L("Obra")};

    // This must run first, since each later level reads the one below. The leaf takes only its
    // added amounts from the A rows: MontoAgregado from their MontoAgregado and DolaresAgregado
    // from their Dolares.
    rollUp(db, L("KRVContratoSubSubCuenta"), L("KRVContratoSubSubCuentaA"), base + codigos(3),
           {{L("MontoAgregado"), L("H.MontoAgregado")}, {L("DolaresAgregado"), L("H.Dolares")}}, {}, filtro, binds,
           &stamp);
    const std::vector<Suma> montos = {{L("Monto"), L("H.Monto")}, {L("MontoAgregado"), L("H.MontoAgregado")}};
    rollUp(db, L("KRVContratoSubCuenta"), L("KRVContratoSubSubCuenta"), base + codigos(2), montos, {}, filtro, binds,
           &stamp);
    rollUp(db, L("KRVContratoCuenta"), L("KRVContratoSubCuenta"), base + codigos(1), montos, {}, filtro, binds,
           &stamp);
    std::vector<Suma> obra = montos;
    obra.push_back({L("Ejercido"), L("H.Ejercido")});
    // For example, a CONSTRUCCION work row whose accounts hold Monto 800, MontoAgregado 200 and
    // Ejercido 300 commits 700.
    if (construccion) obra.push_back({L("Comprometido"), L("H.Monto + H.MontoAgregado - H.Ejercido")});
    rollUp(db, L("KRVContratoObra"), L("KRVContratoCuenta"), base, obra, {}, filtro, binds, &stamp);

    // The header is summed straight from the leaf level, and MontoRevisado is base plus added.
    QStringList sets = {L("Monto = G.Monto"), L("MontoAgregado = G.MontoAgregado"),
                        L("MontoDolares = G.MontoDolares"), L("MontoDolaresAgregado = G.MontoDolaresAgregado"),
                        L("MontoRevisado = ") + d.amount(L("G.Monto + G.MontoAgregado")),
                        L("UltimaActualizacion = ?"), L("UltimaActualizacionHora = ?")};
    if (construccion)
        sets << L("Comprometido = ") + d.amount(L("G.Monto + G.MontoAgregado - COALESCE(KRVContrato.Pagado, 0)"))
             << L("MontoDolaresComprometido = ") +
                    d.amount(L("G.MontoDolares + G.MontoDolaresAgregado - "
                               "COALESCE(KRVContrato.MontoDolaresEjercido, 0)"));
    QStringList sumas;
    for (const auto& [col, expr] : {std::pair{"Monto", "H.Monto"},
                                    {"MontoAgregado", "H.MontoAgregado"},
                                    {"MontoDolares", "H.Dolares"},
                                    {"MontoDolaresAgregado", "H.DolaresAgregado"}})
        sumas << d.amount(L("COALESCE(SUM(%1), 0)").arg(L(expr))) + L(" AS ") + L(col);
    // The two stamp values come first because they sit in SET; then the contract key is bound once
    // for the subquery and once for the target row.
    db.execute(L("UPDATE KRVContrato SET %1 FROM (SELECT %2 FROM KRVContratoSubSubCuenta H WHERE H.Cia = ? AND "
                 "H.Oficina = ? AND H.Contrato = ?) G WHERE KRVContrato.Cia = ? AND KRVContrato.Oficina = ? AND "
                 "KRVContrato.Contrato = ?")
                   .arg(sets.join(L(", ")), sumas.join(L(", "))),
               {stamp.date(), stamp.time(), k.Cia, k.Oficina, k.Contrato, k.Cia, k.Oficina, k.Contrato});

    // Work by work: each statement then names one work, and the planner sees how large it is.
    QStringList porTabla;
    Binds claves;
    for (const char* t : {"KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta", "KRVContratoSubSubCuenta"}) {
        porTabla << L("SELECT Obra FROM %1 WHERE Cia = ? AND Oficina = ? AND Contrato = ?").arg(L(t));
        claves += binds;
    }
    // Each work named on any level of the tree is listed once, since UNION drops duplicates.
    const QStringList obras = db.column(porTabla.join(L(" UNION ")), claves);
    // alimentaObras fills each work from every contract on it, not just this one.
    for (const QString& obra : obras)
        alimentaObras(db, unaObra, {k.Oficina, obra}, construccion, stamp);

    // The flags run only after every work has been fed, because they read the work amounts written
    // above. Each level reads only its own contract and work tables.
    for (const QString& obra : obras)
        for (int nivel = 0; nivel <= 3; ++nivel)
            banderas(db, k, nivel, obra);
    // True when any row of the table for this contract has a flag other than 1, null included.
    const auto falla = [](const char* tabla, const char* columna) {
        return L("EXISTS (SELECT 1 FROM %1 F WHERE F.Cia = KRVContrato.Cia AND F.Oficina = KRVContrato.Oficina AND "
                 "F.Contrato = KRVContrato.Contrato AND COALESCE(F.%2, 0) <> 1)")
            .arg(L(tabla), L(columna));
    };
    // EstatusPresupuesto fails when any account level fails, and EstatusPresupuestoG only when a
    // work row fails. A contract with no rows at a level passes that level.
    db.execute(L("UPDATE KRVContrato SET EstatusPresupuesto = CASE WHEN %1 OR %2 OR %3 THEN 0 ELSE 1 END, "
                 "EstatusPresupuestoG = CASE WHEN %4 THEN 0 ELSE 1 END WHERE Cia = ? AND Oficina = ? AND "
                 "Contrato = ?")
                   .arg(falla("KRVContratoCuenta", "EstatusPresupuesto"),
                        falla("KRVContratoSubCuenta", "EstatusPresupuesto"),
                        falla("KRVContratoSubSubCuenta", "EstatusPresupuesto"),
                        falla("KRVContratoObra", "EstatusPresupuestoG")),
               binds);
    t.commit();
}

// Feeds one work from every contract on it, in its own transaction; comprometido also writes the
// CONSTRUCCION committed amounts.
void RecalculaContratosObra(Database& db, const QString& oficina, const QString& obra, bool comprometido,
                            const QDateTime& stamp) {
    Transaction t(db);
    alimentaObras(db, unaObra, {oficina, obra}, comprometido, stamp);
    t.commit();
}

// Reports a DbError with the contract's key and returns false instead of throwing.
bool ActualizaTotalesContrato(AppContext& ctx, const ClaveContrato& contrato) {
    try {
        RecalculaTotalesContrato(ctx.db, contrato, ctx.reloj.ahora());
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Totales de Contrato: ") + contrato.texto(), e);
        return false;
    }
}

void RecalculaRetencionesContrato(Database& db, const ClaveContrato& k) {
    const Dialect& d = db.dialect();
    // Only processed receptions not marked Cancelada are counted; a null Estatus counts as not
    // cancelled.
    const QString procesadas = L("C.Procesada = 1 AND COALESCE(C.Estatus, '') <> 'Cancelada'");
    Transaction t(db);
    QStringList sets, sumas;
    for (const char* c : {"RetencionFG", "AmortizadoFG", "RetencionISR", "RetencionIVA"}) {
        sets << L("%1 = G.%1").arg(L(c));
        sumas << d.amount(L("COALESCE(SUM(C.%1), 0)").arg(L(c))) + L(" AS ") + L(c);
    }
    // The header's four amounts become these sums, 0 when nothing matches, whatever the contract's
    // status. The next statement does the same per work from KRVRecObra, where the LEFT JOIN gives
    // 0 to a work with no reception detail.
    db.execute(L("UPDATE KRVContrato SET %1 FROM (SELECT %2 FROM KRVRecC C WHERE C.Cia = ? AND C.Oficina = ? AND "
                 "C.Contrato = ? AND %3) G WHERE KRVContrato.Cia = ? AND KRVContrato.Oficina = ? AND "
                 "KRVContrato.Contrato = ?")
                   .arg(sets.join(L(", ")), sumas.join(L(", ")), procesadas),
               {k.Cia, k.Oficina, k.Contrato, k.Cia, k.Oficina, k.Contrato});
    // Each work of the contract: the taxes withheld on its share of those receptions.
    db.execute(L("UPDATE KRVContratoObra SET RetencionISR = G.RetencionISR, RetencionIVA = G.RetencionIVA FROM "
                 "(SELECT N.Cia, N.Oficina, N.Contrato, N.Obra, %1 AS RetencionISR, %2 AS RetencionIVA "
                 "FROM KRVContratoObra N LEFT JOIN (SELECT D.Obra, D.RetencionISR, D.RetencionIVA FROM KRVRecC C "
                 "JOIN KRVRecObra D ON D.Cia = C.Cia AND D.Oficina = C.Oficina AND D.NumRec = C.NumRec "
                 "WHERE C.Cia = ? AND C.Oficina = ? AND C.Contrato = ? AND %3) R ON R.Obra = N.Obra "
                 "WHERE N.Cia = ? AND N.Oficina = ? AND N.Contrato = ? GROUP BY N.Cia, N.Oficina, N.Contrato, N.Obra) G "
                 "WHERE KRVContratoObra.Cia = G.Cia AND KRVContratoObra.Oficina = G.Oficina AND "
                 "KRVContratoObra.Contrato = G.Contrato AND KRVContratoObra.Obra = G.Obra")
                   .arg(d.amount(L("COALESCE(SUM(R.RetencionISR), 0)")),
                        d.amount(L("COALESCE(SUM(R.RetencionIVA), 0)")), procesadas),
               {k.Cia, k.Oficina, k.Contrato, k.Cia, k.Oficina, k.Contrato});
    t.commit();
}

bool ActualizaRetencionesContrato(AppContext& ctx, const ClaveContrato& contrato) {
    try {
        RecalculaRetencionesContrato(ctx.db, contrato);
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Totales Retenciones de Contrato: ") + contrato.texto(), e);
        return false;
    }
}

// ---------------------------------------------------------------- verify

namespace {

// One stored column and the expression that says what it must hold, over the row (alias N) of
// the table checked.
struct Revision {
    const char* columna;
    QString esperado;
    // flag compares the two values as integers instead of as amounts to four decimals.
    bool flag = false;
};

struct Chequeo {
    QString tabla;
    QStringList llave;
    QString filtro; // over alias N; empty: every row
    std::vector<Revision> columnas;
    // Decides whether a difference queues a work or a contract for repair.
    bool obra = false; // the key names a work (Oficina, Obra) rather than a contract
};

// A correlated subquery that sums expresion over abajo (alias H) for the rows whose llave columns
// equal N's, plus the optional condition; it gives 0 when no row matches.
QString sumaDe(const Dialect& d, const QString& expresion, const QString& abajo, const QStringList& llave,
               const QString& filtro = QString()) {
    QStringList w;
    for (const QString& c : llave)
        w << L("H.%1 = N.%1").arg(c);
    if (!filtro.isEmpty()) w << filtro;
    return d.amount(L("(SELECT COALESCE(SUM(%1), 0) FROM %2 H WHERE %3)").arg(expresion, abajo, w.join(L(" AND "))));
}

// Restricts a check to rows of PENDIENTE or ABIERTO contracts, the only ones
// RecalculaTotalesContrato writes.
QString esActivo() {
    return L("EXISTS (SELECT 1 FROM KRVContrato K WHERE K.Cia = N.Cia AND K.Oficina = N.Oficina AND K.Contrato = "
             "N.Contrato AND K.Estatus IN ('PENDIENTE', 'ABIERTO'))");
}
QString esConstruccion() {
    return L("EXISTS (SELECT 1 FROM KRVContrato K WHERE K.Cia = N.Cia AND K.Oficina = N.Oficina AND K.Contrato = "
             "N.Contrato AND K.TipoObra = 'CONSTRUCCION')");
}

std::vector<Chequeo> chequeos(const Dialect& d) {
    std::vector<Chequeo> out;
    const QStringList base = llaveContrato() + QStringList{L("Obra")};
    const QString activo = esActivo();
    // The contract's tree, level by level from the one below.
    out.push_back({L("KRVContratoSubSubCuenta"), base + codigos(3), activo,
                   {{"MontoAgregado", sumaDe(d, L("H.MontoAgregado"), L("KRVContratoSubSubCuentaA"), base + codigos(3))},
                    {"DolaresAgregado", sumaDe(d, L("H.Dolares"), L("KRVContratoSubSubCuentaA"), base + codigos(3))}}});
    for (int nivel : {2, 1}) {
        const QString abajo = nivel == 2 ? L("KRVContratoSubSubCuenta") : L("KRVContratoSubCuenta");
        out.push_back({nivel == 2 ? L("KRVContratoSubCuenta") : L("KRVContratoCuenta"), base + codigos(nivel), activo,
                       {{"Monto", sumaDe(d, L("H.Monto"), abajo, base + codigos(nivel))},
                        {"MontoAgregado", sumaDe(d, L("H.MontoAgregado"), abajo, base + codigos(nivel))}}});
    }
    // The expected flag evaluates cabeEnObra over a second alias N2 of the same row, so the
    // expression's N references are renamed to N2.
    Chequeo obras{L("KRVContratoObra"), base, activo,
                  {{"Monto", sumaDe(d, L("H.Monto"), L("KRVContratoCuenta"), base)},
                   {"MontoAgregado", sumaDe(d, L("H.MontoAgregado"), L("KRVContratoCuenta"), base)},
                   {"Ejercido", sumaDe(d, L("H.Ejercido"), L("KRVContratoCuenta"), base)},
                   {"EstatusPresupuestoG",
                    L("(SELECT %1 FROM KRVContratoObra N2 LEFT JOIN KRVObra C ON C.Oficina = N2.Oficina AND C.Obra = "
                      "N2.Obra WHERE N2.Cia = N.Cia AND N2.Oficina = N.Oficina AND N2.Contrato = N.Contrato AND "
                      "N2.Obra = N.Obra)")
                        .arg(cabeEnObra(d).replace(L("N."), L("N2."))),
                    true}}};
    out.push_back(obras);
    // Committed amounts are checked only for rows of active CONSTRUCCION contracts, the only ones
    // that write them.
    out.push_back({L("KRVContratoObra"), base, activo + L(" AND ") + esConstruccion(),
                   {{"Comprometido", sumaDe(d, L("H.Monto + H.MontoAgregado - H.Ejercido"), L("KRVContratoCuenta"), base)}}});
    static const char* const obrasNivel[] = {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta"};
    static const char* const tablas[] = {"KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta",
                                         "KRVContratoSubSubCuenta"};
    // Each account level's flag is rebuilt the same way, joining the level's work table on office,
    // work and codes.
    for (int nivel = 1; nivel <= 3; ++nivel) {
        QStringList enlace;
        for (const QString& c : QStringList{L("Oficina"), L("Obra")} + codigos(nivel))
            enlace << L("C.%1 = N2.%1").arg(c);
        QStringList mismo;
        for (const QString& c : base + codigos(nivel))
            mismo << L("N2.%1 = N.%1").arg(c);
        out.push_back({L(tablas[nivel]), base + codigos(nivel), activo,
                       {{"EstatusPresupuesto",
                         L("(SELECT %1 FROM %2 N2 LEFT JOIN %3 C ON %4 WHERE %5)")
                             .arg(cabeEnCuenta(d).replace(L("N."), L("N2.")), L(tablas[nivel]), L(obrasNivel[nivel]),
                                  enlace.join(L(" AND ")), mismo.join(L(" AND "))),
                         true}}});
    }
    // The header.
    const QStringList k = llaveContrato();
    const auto falla = [](const char* tabla, const char* columna) {
        return L("EXISTS (SELECT 1 FROM %1 F WHERE F.Cia = N.Cia AND F.Oficina = N.Oficina AND F.Contrato = "
                 "N.Contrato AND COALESCE(F.%2, 0) <> 1)")
            .arg(L(tabla), L(columna));
    };
    // The header is checked against the leaf, just as RecalculaTotalesContrato writes it.
    const QString hoja = L("KRVContratoSubSubCuenta");
    out.push_back({L("KRVContrato"), k, L("N.Estatus IN ('PENDIENTE', 'ABIERTO')"),
                   {{"Monto", sumaDe(d, L("H.Monto"), hoja, k)},
                    {"MontoAgregado", sumaDe(d, L("H.MontoAgregado"), hoja, k)},
                    {"MontoDolares", sumaDe(d, L("H.Dolares"), hoja, k)},
                    {"MontoDolaresAgregado", sumaDe(d, L("H.DolaresAgregado"), hoja, k)},
                    {"MontoRevisado", sumaDe(d, L("H.Monto + H.MontoAgregado"), hoja, k)},
                    {"EstatusPresupuesto",
                     L("CASE WHEN %1 OR %2 OR %3 THEN 0 ELSE 1 END")
                         .arg(falla("KRVContratoCuenta", "EstatusPresupuesto"),
                              falla("KRVContratoSubCuenta", "EstatusPresupuesto"),
                              falla("KRVContratoSubSubCuenta", "EstatusPresupuesto")),
                     true},
                    {"EstatusPresupuestoG",
                     L("CASE WHEN %1 THEN 0 ELSE 1 END").arg(falla("KRVContratoObra", "EstatusPresupuestoG")), true}}});
    out.push_back({L("KRVContrato"), k, L("N.Estatus IN ('PENDIENTE', 'ABIERTO') AND N.TipoObra = 'CONSTRUCCION'"),
                   {{"Comprometido", d.amount(L("(%1) - COALESCE(N.Pagado, 0)").arg(sumaDe(d, L("H.Monto + H.MontoAgregado"), hoja, k)))},
                    {"MontoDolaresComprometido",
                     d.amount(L("(%1) - COALESCE(N.MontoDolaresEjercido, 0)")
                                  .arg(sumaDe(d, L("H.Dolares + H.DolaresAgregado"), hoja, k)))}}});
    // Retentions, whatever the contract's status.
    const QString procesadas = L("H.Procesada = 1 AND COALESCE(H.Estatus, '') <> 'Cancelada'");
    std::vector<Revision> ret;
    for (const char* c : {"RetencionFG", "AmortizadoFG", "RetencionISR", "RetencionIVA"})
        ret.push_back({c, sumaDe(d, L("H.") + L(c), L("KRVRecC"), k, procesadas)});
    // The empty filter checks every contract, since RecalculaRetencionesContrato applies no status
    // test.
    out.push_back({L("KRVContrato"), k, QString(), ret});
    std::vector<Revision> retObra;
    for (const char* c : {"RetencionISR", "RetencionIVA"})
        retObra.push_back(
            {c, d.amount(L("(SELECT COALESCE(SUM(D.%1), 0) FROM KRVRecC H JOIN KRVRecObra D ON D.Cia = H.Cia AND "
                           "D.Oficina = H.Oficina AND D.NumRec = H.NumRec WHERE H.Cia = N.Cia AND H.Oficina = N.Oficina "
                           "AND H.Contrato = N.Contrato AND D.Obra = N.Obra AND %2)")
                             .arg(L(c), procesadas))});
    out.push_back({L("KRVContratoObra"), base, QString(), retObra});
    // What the contracts give to the works: the contract amounts of every work, and the
    // committed amounts of CONSTRUCCION works (the others take theirs from purchase orders).
    const QStringList obra = {L("Oficina"), L("Obra")};
    // Index 0, the work header, sums from the leaf contract level, as alimentaObras does; the
    // other indexes pair up level by level.
    static const char* const deContrato[] = {"KRVContratoSubSubCuenta", "KRVContratoCuenta", "KRVContratoSubCuenta",
                                             "KRVContratoSubSubCuenta"};
    for (int nivel = 0; nivel <= 3; ++nivel) {
        const QStringList llave = obra + codigos(nivel);
        const QString tipo = nivel == 0 ? L("N.TipoObra")
                                        : L("(SELECT W.TipoObra FROM KRVObra W WHERE W.Oficina = N.Oficina AND W.Obra "
                                            "= N.Obra)");
        // The trailing true marks a work check, so a difference here queues the office and work
        // for repair.
        out.push_back({L(obrasNivel[nivel]), llave, QString(),
                       {{"ContratosMonto", sumaDe(d, L("H.Monto + H.MontoAgregado"), L(deContrato[nivel]), llave)}},
                       true});
        // Only CONSTRUCCION works have their committed amount checked.
        out.push_back({L(obrasNivel[nivel]), llave, tipo + L(" = 'CONSTRUCCION'"),
                       {{"Comprometido",
                         sumaDe(d, L("H.Monto + H.MontoAgregado - H.Ejercido"), L(deContrato[nivel]), llave)}},
                       true});
    }
    return out;
}

} // namespace

// Each check selects its key, then a stored and an expected value per column, ordered by key.
// Every difference is returned, whether or not repair is asked.
std::vector<Diferencia> verificaContratos(Database& db, bool repair) {
    std::vector<Diferencia> out;
    QSet<QStringList> contratos;
    QSet<QPair<QString, QString>> obras;
    for (const Chequeo& c : chequeos(db.dialect())) {
        QStringList select;
        for (const QString& k : c.llave)
            select << L("N.") + k;
        for (const Revision& r : c.columnas)
            select << L("N.") + L(r.columna) << r.esperado;
        QStringList orden;
        for (const QString& k : c.llave)
            orden << L("N.") + k;
        QSqlQuery q = db.exec(L("SELECT %1 FROM %2 N%3 ORDER BY %4")
                                  .arg(select.join(L(", ")), c.tabla,
                                       c.filtro.isEmpty() ? QString() : L(" WHERE ") + c.filtro, orden.join(L(", "))));
        const int keys = int(c.llave.size());
        while (q.next()) {
            QStringList clave;
            for (int i = 0; i < keys; ++i)
                clave << q.value(i).toString();
            for (size_t i = 0; i < c.columnas.size(); ++i) {
                // For column i, the stored value is at keys+2i and the expected value right after
                // it. For example, with three keys Monto is read at 3 and 4, and MontoAgregado at
                // 5 and 6.
                const QVariant g = q.value(keys + 2 * int(i));
                const QVariant e = q.value(keys + 2 * int(i) + 1);
                QString guardado, calculado;
                if (c.columnas[i].flag) {
                    guardado = QString::number(g.toInt());
                    calculado = QString::number(e.toInt());
                } else {
                    guardado = Money::fromVariant(g).toString(4);
                    calculado = Money::fromVariant(e).toString(4);
                }
                if (guardado == calculado) continue;
                out.push_back({c.tabla, clave.join(L("-")), L(c.columnas[i].columna), guardado, calculado});
                // A work check keys on office and work. A contract check's first three keys are
                // company, office and contract, whatever its level.
                if (c.obra)
                    obras.insert({clave[0], clave[1]});
                else
                    contratos.insert(clave.mid(0, 3));
            }
        }
    }
    // Repair starts only after every check has been read. The sets hold each contract and work
    // once, and all of them share one server time.
    if (repair && (!contratos.isEmpty() || !obras.isEmpty())) {
        const QDateTime now = db.serverNow();
        for (const QStringList& k : contratos) {
            const ClaveContrato clave{k[0], k[1], k[2]};
            // Both totals and retentions are rerun, since a difference in either one queues the
            // contract.
            RecalculaTotalesContrato(db, clave, now);
            RecalculaRetencionesContrato(db, clave);
        }
        for (const auto& o : obras) {
            // A work's committed amounts are written only when it is CONSTRUCCION; a work that is
            // not found reads as an empty type and is fed without them.
            const bool construccion =
                db.scalar(L("SELECT TipoObra FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {o.first, o.second})
                    .toString()
                    .trimmed() == Construccion;
            RecalculaContratosObra(db, o.first, o.second, construccion, now);
        }
    }
    return out;
}

} // namespace krv3
