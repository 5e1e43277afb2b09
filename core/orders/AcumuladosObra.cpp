#include "core/orders/AcumuladosObra.h"

#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/Dialect.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RollUp.h"
#include "core/orders/AcumuladosSql.h"

#include <QDateTime>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

QStringList codigos(int nivel) {
    return QStringList{L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")}.mid(0, nivel);
}

// The tables of a work's tree, of an order's and a reception's distribution, and of a
// contract's tree, by level (0: the work itself, or the contract's work).
const char* const Obras[] = {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta"};
const char* const Contratos[] = {"KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta",
                                 "KRVContratoSubSubCuenta"};

Filtro filtroObra() {
    return [](const QString& a) { return L("%1.Oficina = ? AND %1.Obra = ?").arg(a); };
}
Filtro filtroContrato(bool conObra) {
    return [conObra](const QString& a) {
        return L("%1.Cia = ? AND %1.Oficina = ? AND %1.Contrato = ?").arg(a) +
               (conObra ? L(" AND %1.Obra = ?").arg(a) : QString());
    };
}

QString positivo(const char* columna) {
    return L("CASE WHEN H.%1 > 0 THEN H.%1 ELSE 0 END").arg(L(columna));
}

// The type a work or a contract keeps; empty when the row is missing.
QString tipoObraDe(Database& db, const QString& oficina, const QString& obra) {
    return db.scalar(L("SELECT TipoObra FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra})
        .toString()
        .trimmed();
}
QString tipoContratoDe(Database& db, const QString& cia, const QString& oficina, const QString& contrato) {
    return db.scalar(L("SELECT TipoObra FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                     {cia, oficina, contrato})
        .toString()
        .trimmed();
}

} // namespace

namespace acumulados {

QString ordenesVivas(const Dialect& d, int nivel) {
    static const char* const tablas[] = {nullptr, "KRVOCCuenta", "KRVOCSubCuenta", "KRVOCSubSubCuenta"};
    QStringList cols;
    for (const QString& c : codigos(nivel))
        cols << L("B.") + c;
    const QString saldo = d.amount(L("COALESCE(B.Monto, 0) - COALESCE(B.Ejercido, 0) - COALESCE(B.MontoCancelado, 0) - "
                                     "COALESCE(B.MontoAhorrado, 0)"));
    const QString vivas = L("C.Procesada = 1 AND COALESCE(C.Estatus, '') <> 'Cancelada'");
    // Only the headers carry the work and the contract, so the rows are reached order by order
    // through their key. PostgreSQL would rather read every order row of the database and hash
    // them as soon as it holds a few thousand; the lateral read (kept apart by OFFSET 0) makes
    // each order fetch its own rows, so the cost follows the work, not the database.
    if (d.engine() == Engine::PostgreSQL)
        return L("(SELECT C.Cia, C.Oficina, C.Obra, C.Contrato, %1, B.Saldo, B.Ahorrado FROM KRVOCC C CROSS JOIN "
                 "LATERAL (SELECT %2, %3 AS Saldo, COALESCE(B.MontoAhorrado, 0) AS Ahorrado FROM %4 B WHERE B.Cia = "
                 "C.Cia AND B.Oficina = C.Oficina AND B.NumOC = C.NumOC OFFSET 0) B WHERE %5)")
            .arg(cols.join(L(", ")), cols.join(L(", ")), saldo, L(tablas[nivel]), vivas);
    return L("(SELECT C.Cia, C.Oficina, C.Obra, C.Contrato, %1, %2 AS Saldo, COALESCE(B.MontoAhorrado, 0) AS Ahorrado "
             "FROM %3 B JOIN KRVOCC C ON B.Cia = C.Cia AND B.Oficina = C.Oficina AND B.NumOC = C.NumOC WHERE %4)")
        .arg(cols.join(L(", ")), saldo, L(tablas[nivel]), vivas);
}

QString recepciones(int nivel, const QString& condicion) {
    static const char* const tablas[] = {nullptr, "KRVRecCuenta", "KRVRecSubCuenta", "KRVRecSubSubCuenta"};
    QStringList cols;
    for (const QString& c : codigos(nivel))
        cols << L("D.") + c;
    if (nivel == 3) cols << L("D.Num");
    return L("(SELECT D.Cia, D.Oficina, D.NumRec, D.NumOC, D.Obra, C.Contrato, %1, COALESCE(D.Monto, 0) AS Monto "
             "FROM %2 D JOIN KRVRecC C ON D.Cia = C.Cia AND D.Oficina = C.Oficina AND D.NumRec = C.NumRec "
             "WHERE C.Procesada = 1 AND %3)")
        .arg(cols.join(L(", ")), L(tablas[nivel]), condicion);
}

QString retenciones(const QString& condicion) {
    // Monto is in pesos; Total and the withheld taxes in the reception's currency, so the
    // row's share of a tax, Monto / (Total * Paridad) of it, in pesos is Monto * tax / Total.
    const auto parte = [](const char* impuesto) {
        return L("CASE WHEN COALESCE(C.Total, 0) = 0 THEN 0 ELSE 1.0 * COALESCE(D.Monto, 0) * COALESCE(C.%1, 0) / "
                 "C.Total END")
            .arg(L(impuesto));
    };
    return L("(SELECT D.Cia, D.Oficina, D.Obra, C.Contrato, CASE WHEN C.Liga = 'OBRA' THEN COALESCE(D.Monto, 0) ELSE 0 "
             "END AS SinContrato, %1 AS RetISR, %2 AS RetIVA FROM KRVRecSubSubCuenta D JOIN KRVRecC C ON D.Cia = "
             "C.Cia AND D.Oficina = C.Oficina AND D.NumRec = C.NumRec WHERE C.Procesada = 1 AND %3)")
        .arg(parte("RetencionISR"), parte("RetencionIva"), condicion);
}

QString recepcionesDolares(const QString& condicion) {
    return L("(SELECT C.Cia, C.Oficina, C.Contrato, COALESCE(C.Total, 0) AS Total FROM KRVRecC C WHERE C.Procesada "
             "= 1 AND C.Moneda = 'DOLARES' AND %1)")
        .arg(condicion);
}

} // namespace acumulados

// ---------------------------------------------------------------- committed amounts

void RecalculaComprometidoObra(Database& db, const QString& oficina, const QString& obra, const QDateTime& stamp) {
    const Dialect& d = db.dialect();
    const Binds binds = {oficina, obra};
    const std::vector<Suma> sumas = {{L("Comprometido"), positivo("Saldo")}, {L("Ahorrado"), positivo("Ahorrado")}};
    // The work from its orders' sub-sub-accounts; each account level from the orders' rows of
    // the same level. The sub-account level keeps its stamps.
    for (int nivel = 0; nivel <= 3; ++nivel)
        rollUp(db, L(Obras[nivel]), acumulados::ordenesVivas(d, nivel == 0 ? 3 : nivel),
               QStringList{L("Oficina"), L("Obra")} + codigos(nivel), sumas, {}, filtroObra(), binds,
               nivel == 2 ? nullptr : &stamp);
}

void RecalculaComprometidoContrato(Database& db, const QString& cia, const QString& oficina, const QString& contrato,
                                   const QString& obra) {
    const Dialect& d = db.dialect();
    const std::vector<Suma> sumas = {{L("Comprometido"), positivo("Saldo")}};
    rollUp(db, L("KRVContrato"), acumulados::ordenesVivas(d, 3), {L("Cia"), L("Oficina"), L("Contrato")}, sumas, {},
           filtroContrato(false), {cia, oficina, contrato}, nullptr);
    if (!obra.isEmpty())
        rollUp(db, L("KRVContratoObra"), acumulados::ordenesVivas(d, 3),
               {L("Cia"), L("Oficina"), L("Contrato"), L("Obra")}, sumas, {}, filtroContrato(true),
               {cia, oficina, contrato, obra}, nullptr);
}

void RecalculaOCMontoComprometido(Database& db, const QString& oficina, const QString& obra, const QString& contrato,
                                  const QString& cia, const QString& tipoObra, const QDateTime& stamp) {
    if (tipoObra.trimmed() == acumulados::Construccion) return;
    Transaction t(db);
    // A CONSTRUCCION work, or contract, takes its committed amount from its contracts; what the
    // orders would write there is left to the contract refresh, so the two never overwrite
    // each other whatever type the caller handed in.
    if (tipoObraDe(db, oficina, obra) != acumulados::Construccion)
        RecalculaComprometidoObra(db, oficina, obra, stamp);
    const QString k = contrato.trimmed();
    if (!k.isEmpty() && tipoContratoDe(db, cia, oficina, k) != acumulados::Construccion)
        RecalculaComprometidoContrato(db, cia, oficina, k, obra);
    t.commit();
}

bool CalculaOCMontoComprometido(AppContext& ctx, const QString& oficina, const QString& obra, const QString& contrato,
                                const QString& cia, const QString& tipoObra) {
    try {
        RecalculaOCMontoComprometido(ctx.db, oficina, obra, contrato, cia, tipoObra, ctx.reloj.ahora());
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Comprometido de Obra: ") + oficina + L("-") + obra, e);
        return false;
    }
}

// ---------------------------------------------------------------- amounts to pay

void RecalculaRecMontoPorPagar(Database& db, const QString& oficina, const QString& obra, const QDateTime& stamp) {
    const QString porPagar = L("C.Estatus IN ('No Pagada', 'Parc.Pagada')");
    Transaction t(db);
    for (int nivel = 0; nivel <= 3; ++nivel)
        rollUp(db, L(Obras[nivel]), acumulados::recepciones(nivel == 0 ? 3 : nivel, porPagar),
               QStringList{L("Oficina"), L("Obra")} + codigos(nivel), {{L("PorPagar"), L("H.Monto")}}, {},
               filtroObra(), {oficina, obra}, nivel == 2 ? nullptr : &stamp);
    t.commit();
}

bool CalculaRecMontoPorPagar(AppContext& ctx, const QString& oficina, const QString& obra) {
    try {
        RecalculaRecMontoPorPagar(ctx.db, oficina, obra, ctx.reloj.ahora());
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar PorPagar de Obra: ") + oficina + L("-") + obra, e);
        return false;
    }
}

// ---------------------------------------------------------------- an order's exercised amounts

void RecalculaOCMontoEjercido(Database& db, const ClaveOrden& oc, const QDateTime& stamp) {
    static const char* const tablas[] = {nullptr, "KRVOCCuenta", "KRVOCSubCuenta", "KRVOCSubSubCuenta"};
    const Filtro filtro = [](const QString& a) { return L("%1.Cia = ? AND %1.Oficina = ? AND %1.NumOC = ?").arg(a); };
    Transaction t(db);
    for (int nivel = 3; nivel >= 1; --nivel) {
        QStringList llave = QStringList{L("Cia"), L("Oficina"), L("NumOC"), L("Obra")} + codigos(nivel);
        if (nivel == 3) llave << L("Num");
        rollUp(db, L(tablas[nivel]), acumulados::recepciones(nivel, acumulados::RecepcionVigente), llave,
               {{L("Ejercido"), L("H.Monto")}}, {}, filtro, {oc.Cia, oc.Oficina, oc.NumOC}, &stamp);
    }
    t.commit();
}

bool CalculaOCMontoEjercido(AppContext& ctx, const ClaveOrden& oc) {
    try {
        RecalculaOCMontoEjercido(ctx.db, oc, ctx.reloj.ahora());
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Ejercido de OC: ") + oc.texto(), e);
        return false;
    }
}

// ---------------------------------------------------------------- exercised amounts

void RecalculaEjercidoObra(Database& db, const QString& oficina, const QString& obra, const QDateTime& stamp) {
    const QString pagadas = L("C.Estatus = 'Tot.Pagada'");
    const Binds binds = {oficina, obra};
    Transaction t(db);
    for (int nivel = 0; nivel <= 3; ++nivel)
        rollUp(db, L(Obras[nivel]), acumulados::recepciones(nivel == 0 ? 3 : nivel, pagadas),
               QStringList{L("Oficina"), L("Obra")} + codigos(nivel), {{L("Ejercido"), L("H.Monto")}}, {},
               filtroObra(), binds, &stamp);
    // The work's withholdings and what it exercised without a contract, unstamped. The shares
    // are fractions, rounded once on the sum.
    std::vector<Suma> sumas = {{L("EjercidoSinContrato"), L("H.SinContrato")}, {QString(), L("H.RetISR")},
                               {QString(), L("H.RetIVA")}};
    std::vector<Extra> extra;
    for (const auto& [columna, s] : {std::pair{"RetencionISR", 1}, {"RetencionIVA", 2}}) {
        const QString valor = L("ROUND(G.S%1, 4)").arg(s);
        extra.push_back({L("%1 = %2").arg(L(columna), valor),
                         L("KRVObra.%1 IS NULL OR KRVObra.%1 <> %2").arg(L(columna), valor)});
    }
    rollUp(db, L("KRVObra"), acumulados::retenciones(pagadas), {L("Oficina"), L("Obra")}, sumas, extra, filtroObra(),
           binds, nullptr);
    t.commit();
}

void RecalculaEjercidoContrato(Database& db, const QString& cia, const QString& oficina, const QString& contrato,
                               const QString& obra) {
    const QString pagadas = L("C.Estatus = 'Tot.Pagada'");
    const QStringList k = {L("Cia"), L("Oficina"), L("Contrato")};
    Transaction t(db);
    rollUp(db, L("KRVContrato"), acumulados::recepciones(3, pagadas), k, {{L("Pagado"), L("H.Monto")}}, {},
           filtroContrato(false), {cia, oficina, contrato}, nullptr);
    // Dollars by reception, not by distribution row: each invoice counts once.
    rollUp(db, L("KRVContrato"), acumulados::recepcionesDolares(pagadas), k,
           {{L("MontoDolaresEjercido"), L("H.Total")}}, {}, filtroContrato(false), {cia, oficina, contrato}, nullptr);
    if (!obra.isEmpty())
        for (int nivel = 0; nivel <= 3; ++nivel)
            rollUp(db, L(Contratos[nivel]), acumulados::recepciones(3, pagadas), k + QStringList{L("Obra")} + codigos(nivel),
                   {{L("Ejercido"), L("H.Monto")}}, {}, filtroContrato(true), {cia, oficina, contrato, obra}, nullptr);
    t.commit();
}

void RecalculaRecMontoEjercido(Database& db, const QString& oficina, const QString& obra, const QString& cia,
                               const QString& contrato, const QDateTime& stamp) {
    Transaction t(db);
    RecalculaEjercidoObra(db, oficina, obra, stamp);
    const QString k = contrato.trimmed();
    if (!k.isEmpty()) RecalculaEjercidoContrato(db, cia, oficina, k, obra);
    t.commit();
}

bool CalculaRecMontoEjercido(AppContext& ctx, const QString& oficina, const QString& obra, const QString& cia,
                             const QString& contrato) {
    const QDateTime stamp = ctx.reloj.ahora();
    bool ok = true;
    // The contract's part runs even when the work's failed; each failed part leaves nothing.
    try {
        RecalculaEjercidoObra(ctx.db, oficina, obra, stamp);
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Ejercido de Obra: ") + oficina + L("-") + obra, e);
        ok = false;
    }
    const QString k = contrato.trimmed();
    if (k.isEmpty()) return ok;
    try {
        RecalculaEjercidoContrato(ctx.db, cia, oficina, k, obra);
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Ejercido de Contrato: ") + cia + L("-") + oficina + L("-") + k, e);
        ok = false;
    }
    return ok;
}

} // namespace krv3
