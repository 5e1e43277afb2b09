/*
 * Derives an order's header totals, amount in words and reception status from its lines in KRVOCD
 * and its open sub-sub-accounts. It also rolls the sub-sub-account distribution up into accounts,
 * sub-accounts and header, and checks both across all orders. SumasOC accumulates per-line results
 * of CalculaLineaOC, derivaTotales turns the sums into a TotalesOC, and recalculaTotales writes
 * it. The AppContext wrappers take the clock and user from the context and report DbError. The
 * distribution must be rolled up before the totals, because the status counts open
 * sub-sub-accounts.
 */
#include "core/orders/TotalesOrden.h"

#include "core/common/Importes.h"
#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RollUp.h"
#include "core/orders/LineaOrdenRules.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <map>
#include <tuple>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Compared with the trimmed Estatus both when reading the header and in the verify query.
const QString Cancelada = QStringLiteral("Cancelada");

// The bind order Cia, Oficina, NumOC matches the placeholders of filtroOrden and of every key
// WHERE clause in this file.
Binds bindsDe(const ClaveOrden& oc) {
    return {oc.Cia, oc.Oficina, oc.NumOC};
}

QString filtroOrden(const QString& alias) {
    return L("%1.Cia = ? AND %1.Oficina = ? AND %1.NumOC = ?").arg(alias);
}

// The sums an order's totals and status are derived from.
struct SumasOC {
    Money subTotal, iva, retencionIva, retencionISR;
    Money facturado, cancelado, ahorrado;

    // Reads ten consecutive columns starting at at, in ColumnasLinea order. at is 0 for the
    // single-order query and 3 in revisaTotales, where the key columns come first. Line amounts
    // are computed by CalculaLineaOC; Facturado, Cancelado and Ahorrado are summed as stored.
    void suma(const QSqlQuery& q, int at) {
        DatosLineaOC d;
        d.cantidad = q.value(at).toDouble();
        d.costo = Money::fromVariant(q.value(at + 1));
        d.porcDesc = q.value(at + 2).toDouble();
        d.porcDesc2 = q.value(at + 3).toDouble();
        d.porcIva = q.value(at + 4).toDouble();
        d.retencionIvaPorc = q.value(at + 5).toDouble();
        d.retencionISRPorc = q.value(at + 6).toDouble();
        const CalculoLineaOC c = CalculaLineaOC(d);
        subTotal += c.subTotal1;
        iva += c.totalIva;
        retencionIva += c.retencionIva;
        retencionISR += c.retencionISR;
        facturado += Money::fromVariant(q.value(at + 7));
        cancelado += Money::fromVariant(q.value(at + 8));
        ahorrado += Money::fromVariant(q.value(at + 9));
    }
};

// The columns SumasOC::suma reads, in its order.
const char* const ColumnasLinea = "Cantidad, Costo, PorcDesc, PorcDesc2, PorcIva, RetencionIvaPorc, "
                                  "RetencionISRPorc, Facturado, Cancelado, "
                                  "Ahorrado";

// What the header must hold.
struct TotalesOC {
    Money subTotal, iva, retencionIva, retencionISR, total;
    QString totalLetra;
    QString estatus; // empty: the status is not derived (an order not processed keeps its own)
};

// Only these three currency texts get words; any other text, empty included, gives an empty
// TotalLetra. The caller trims moneda first.
QString totalEnLetra(const Money& total, const QString& moneda) {
    if (moneda == QLatin1String("PESOS")) return ImporteConLetra(total, L("PESOS"), L("M.N."));
    if (moneda == QLatin1String("DOLARES")) return ImporteConLetra(total, L("DOLARES"), L("U.S."));
    if (moneda == QLatin1String("EUROS")) return ImporteConLetra(total, L("EUROS"), QString());
    return QString();
}

TotalesOC derivaTotales(const SumasOC& s, const QString& moneda, bool procesada, bool distribucionAbierta) {
    TotalesOC t;
    // Only the subtotal is clamped at zero, not the taxes. For example, a subtotal of -50 with iva
    // 8 gives Total 0 + 8 = 8.
    t.subTotal = (s.subTotal.sign() < 0 ? Money() : s.subTotal).roundedToCents();
    t.iva = s.iva.roundedToCents();
    t.retencionIva = s.retencionIva.roundedToCents();
    t.retencionISR = s.retencionISR.roundedToCents();
    // Total is built from the already rounded parts, so it equals the sum of the stored columns to
    // the cent.
    t.total = t.subTotal + t.iva - t.retencionIva - t.retencionISR;
    t.totalLetra = totalEnLetra(t.total, moneda.trimmed());
    if (procesada) {
        // Example: Total 1000.00 with Facturado 400 leaves 600. That is above one cent, so the
        // status is Parc.Recibido, or No Recibido if nothing was billed. With 0.01 or less
        // remaining, the status is Tot.Recibido unless an open sub-sub-account keeps it at
        // Parc.Recibido.
        const Money restante = t.total - (s.facturado + s.cancelado + s.ahorrado);
        if (restante > Money::fromCents(1))
            t.estatus = s.facturado.sign() > 0 ? L("Parc.Recibido") : L("No Recibido");
        else
            t.estatus = distribucionAbierta ? L("Parc.Recibido") : L("Tot.Recibido");
    }
    return t;
}

// A sub-sub-account row still open: something committed not yet exercised, and nothing of it
// cancelled or saved.
QString abierta(const Dialect& d, const QString& alias) {
    // Used both by the per-order count and by the verify query, so the repair and the check judge
    // openness the same way. The committed-minus-exercised difference goes through the dialect's
    // amount wrapper.
    return d.amount(L("COALESCE(%1.Monto, 0) - COALESCE(%1.Ejercido, 0)").arg(alias)) +
           L(" > 0 AND COALESCE(%1.MontoCancelado, 0) = 0 AND COALESCE(%1.MontoAhorrado, 0) = 0").arg(alias);
}

struct Cabecera {
    bool existe = false;
    QString estatus;
    QString moneda;
    bool procesada = false;
};

Cabecera leeCabecera(Database& db, const ClaveOrden& oc) {
    Cabecera c;
    QSqlQuery q = db.exec(
        L("SELECT Estatus, Moneda, Procesada FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
        bindsDe(oc));
    // With no header row, existe stays false and the other fields keep their defaults.
    if (!q.next()) return c;
    c.existe = true;
    c.estatus = q.value(0).toString().trimmed();
    c.moneda = q.value(1).toString();
    c.procesada = q.value(2).toInt() != 0;
    return c;
}

// Which step of the recompute failed: reading the lines (1) or writing the header (2).
void recalculaTotales(Database& db, const ClaveOrden& oc, const QDateTime& stamp, const QString& usuario,
                      int* paso) {
    // paso is set before the transaction opens, so a failure opening it or reading the header and
    // lines is reported as step 1.
    if (paso) *paso = 1;
    Transaction t(db);
    const Cabecera cab = leeCabecera(db, oc);
    // A missing order writes nothing; the empty transaction is still committed, so the call
    // returns normally.
    if (!cab.existe || cab.estatus == Cancelada) {
        t.commit(); // a cancelled order keeps its amounts and status
        return;
    }
    SumasOC s;
    QSqlQuery q =
        db.exec(L("SELECT %1 FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ?").arg(L(ColumnasLinea)),
                bindsDe(oc));
    while (q.next())
        s.suma(q, 0);
    // The line result set is released before the count query runs on the same connection.
    q.finish();
    // The number of open sub-sub-account rows only decides Parc.Recibido against Tot.Recibido when
    // nothing remains to receive.
    const qint64 abiertas = db.scalar(L("SELECT COUNT(*) FROM KRVOCSubSubCuenta H WHERE %1 AND %2")
                                          .arg(filtroOrden(L("H")), abierta(db.dialect(), L("H"))),
                                      bindsDe(oc))
                                .toLongLong();
    const TotalesOC tot = derivaTotales(s, cab.moneda, cab.procesada, abiertas > 0);

    // From here on, a DbError is reported as step 2, the header write.
    if (paso) *paso = 2;
    QStringList sets = {L("SubTotal = ?"),     L("Iva = ?"),   L("RetencionIVA = ?"),
                        L("RetencionISR = ?"), L("Total = ?"), L("TotalLetra = ?")};
    Binds b = {tot.subTotal.toSqlText(),     tot.iva.toSqlText(),   tot.retencionIva.toSqlText(),
               tot.retencionISR.toSqlText(), tot.total.toSqlText(), tot.totalLetra};
    // Estatus is written only when derived, that is for processed orders; an order that is not
    // processed keeps its stored status.
    if (!tot.estatus.isEmpty()) {
        sets << L("Estatus = ?");
        b << tot.estatus;
    }
    // verificaOrdenes passes an empty usuario, so a repair leaves CapturoCambio and the change
    // date and time untouched.
    if (!usuario.isEmpty()) {
        sets << L("CapturoCambio = ?") << L("UltimoCambio = ?") << L("UltimoCambioHora = ?");
        b << usuario << stamp.date() << stamp.time();
    }
    // The binds follow the SET values first and the key last, matching the placeholder order of
    // the statement.
    db.execute(L("UPDATE KRVOCC SET %1 WHERE Cia = ? AND Oficina = ? AND NumOC = ?").arg(sets.join(L(", "))),
               b + bindsDe(oc));
    t.commit();
}

} // namespace

void RecalculaTotalesOC(Database& db, const ClaveOrden& oc, const QDateTime& stamp, const QString& usuario) {
    // No error handling here: a DbError reaches the caller and the inner transaction is not
    // committed.
    recalculaTotales(db, oc, stamp, usuario, nullptr);
}

void RecalculaTotalesOC(AppContext& ctx, const ClaveOrden& oc) {
    recalculaTotales(ctx.db, oc, ctx.reloj.ahora(), ctx.usuario.Usuario, nullptr);
}

bool ActualizaTotalesOC(AppContext& ctx, const ClaveOrden& oc) {
    // Starts at 1 so a throw before recalculaTotales sets it still picks the step 1 message. Step
    // 1 names only NumOC; step 2 names the full oc.texto().
    int paso = 1;
    try {
        recalculaTotales(ctx.db, oc, ctx.reloj.ahora(), ctx.usuario.Usuario, &paso);
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx,
                       paso == 1
                           ? L("Error 1 al Actualizar Totales de Ord.Compra: ") + QString::number(oc.NumOC)
                           : L("Error 2 al Actualizar Totales de Ord.Compra: ") + oc.texto(),
                       e);
        return false;
    }
}

// ---------------------------------------------------------------- distribution

void RecalculaMontoCuentasOC(Database& db, const ClaveOrden& oc, const QDateTime& stamp) {
    Transaction t(db);
    // Procesada is read inside the transaction, so the branch below matches the state of the order
    // at roll-up time.
    const bool procesada =
        db.scalar(L("SELECT Procesada FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), bindsDe(oc))
            .toInt() != 0;
    // Limits every roll-up to this order's rows; the alias is supplied by rollUp.
    const Filtro filtro = [](const QString& alias) { return filtroOrden(alias); };
    const Binds binds = bindsDe(oc);
    const QStringList llave = {L("Cia"), L("Oficina"), L("NumOC")};
    const QString hoja = L("KRVOCSubSubCuenta");
    // The header's MontoCuentas and MontoAhorrado are rolled up whether or not the order is
    // processed.
    rollUp(db, L("KRVOCC"), hoja, llave,
           {{L("MontoCuentas"), L("H.Monto")}, {L("MontoAhorrado"), L("H.MontoAhorrado")}}, {}, filtro, binds,
           nullptr);
    // Every account and sub-account is written from the rows below it, one left without any as
    // zero: an amount nothing stands behind any more would still count as distributed.
    if (!procesada) {
        const std::vector<Suma> montos = {{L("Monto"), L("H.Monto")}};
        rollUp(db, L("KRVOCSubCuenta"), hoja, llave + QStringList{L("Cuenta"), L("SubCuenta")}, montos, {},
               filtro, binds, &stamp);
        rollUp(db, L("KRVOCCuenta"), hoja, llave + QStringList{L("Cuenta")}, montos, {}, filtro, binds,
               &stamp);
    } else {
        // The committed amounts are frozen once processed; only the released balances move.
        const std::vector<Suma> saldos = {{L("MontoCancelado"), L("H.MontoCancelado")},
                                          {L("MontoAhorrado"), L("H.MontoAhorrado")}};
        rollUp(db, L("KRVOCSubCuenta"), hoja, llave + QStringList{L("Cuenta"), L("SubCuenta")}, saldos, {},
               filtro, binds, nullptr);
        rollUp(db, L("KRVOCCuenta"), hoja, llave + QStringList{L("Cuenta")}, saldos, {}, filtro, binds,
               nullptr);
    }
    t.commit();
}

bool ActualizaMontoCuentasOC(AppContext& ctx, const ClaveOrden& oc) {
    bool procesada = false;
    try {
        // Procesada is read first only to choose the error text. If that read itself throws,
        // procesada stays false and the plain message is used.
        procesada = ctx.db
                        .scalar(L("SELECT Procesada FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                                bindsDe(oc))
                        .toInt() != 0;
        RecalculaMontoCuentasOC(ctx.db, oc, ctx.reloj.ahora());
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx,
                       (procesada ? L("Error 2 al Actualizar Totales de O.C.: ")
                                  : L("Error al Actualizar Totales de O.C.: ")) +
                           oc.texto(),
                       e);
        return false;
    }
}

// ---------------------------------------------------------------- verify

namespace {

using Llave = std::tuple<QString, QString, int>;

QString textoLlave(const Llave& k) {
    // The text form of the key is what malas and llaves are keyed by, shared between both checks.
    return ClaveOrden{std::get<0>(k), std::get<1>(k), std::get<2>(k)}.texto();
}

// The header's totals, words and status against its lines and open distribution.
void revisaTotales(Database& db, std::vector<Diferencia>& out, QSet<QString>& malas,
                   std::map<QString, Llave>& llaves) {
    // All lines of every order are summed in one pass. An order with no lines finds no entry and
    // is judged against an empty SumasOC, that is zero totals.
    std::map<Llave, SumasOC> sumas;
    {
        QSqlQuery q = db.exec(L("SELECT D.Cia, D.Oficina, D.NumOC, %1 FROM KRVOCD D").arg(L(ColumnasLinea)));
        while (q.next())
            sumas[{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()}].suma(q, 3);
    }
    QSet<QString> abiertas;
    {
        // Orders having at least one open sub-sub-account, by text key; used for the Parc.Recibido
        // against Tot.Recibido choice.
        QSqlQuery q = db.exec(L("SELECT DISTINCT H.Cia, H.Oficina, H.NumOC FROM KRVOCSubSubCuenta H WHERE %1")
                                  .arg(abierta(db.dialect(), L("H"))));
        while (q.next())
            abiertas.insert(textoLlave({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()}));
    }
    // Cancelled orders are skipped, as recalculaTotales leaves them untouched. COALESCE keeps
    // orders with a null Estatus in the check.
    QSqlQuery q =
        db.exec(L("SELECT Cia, Oficina, NumOC, Moneda, Procesada, Estatus, SubTotal, Iva, RetencionIVA, "
                  "RetencionISR, Total, TotalLetra FROM KRVOCC WHERE COALESCE(Estatus, '') <> ? "
                  "ORDER BY Cia, Oficina, NumOC"),
                {Cancelada});
    while (q.next()) {
        const Llave k{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
        const QString clave = textoLlave(k);
        const auto it = sumas.find(k);
        const TotalesOC t = derivaTotales(it == sumas.end() ? SumasOC() : it->second, q.value(3).toString(),
                                          q.value(4).toInt() != 0, abiertas.contains(clave));
        // Records one difference and marks the order for repair, keeping its tuple key in llaves
        // for the recompute.
        const auto compara = [&](const char* columna, const QString& guardado, const QString& calculado) {
            if (guardado == calculado) return;
            out.push_back({L("KRVOCC"), clave, L(columna), guardado, calculado});
            malas.insert(clave);
            llaves[clave] = k;
        };
        const auto importe = [&](const char* columna, int at, const Money& calculado) {
            // Both sides are formatted with four decimals, so amounts are compared as text at the
            // same scale.
            compara(columna, Money::fromVariant(q.value(at)).toString(4), calculado.toString(4));
        };
        importe("SubTotal", 6, t.subTotal);
        importe("Iva", 7, t.iva);
        importe("RetencionIVA", 8, t.retencionIva);
        importe("RetencionISR", 9, t.retencionISR);
        importe("Total", 10, t.total);
        compara("TotalLetra", q.value(11).toString(), t.totalLetra);
        // Estatus is compared only for processed orders, the only ones whose status is derived.
        if (!t.estatus.isEmpty()) compara("Estatus", q.value(5).toString().trimmed(), t.estatus);
    }
}

// One stored column of a distribution level (or of the header) against the sum of the
// sub-sub-accounts below it.
struct Nivel {
    const char* tabla;
    // Key columns beyond Cia, Oficina and NumOC that tie a level row to its sub-sub-accounts;
    // empty for the header.
    QStringList codigos;
    const char* columna;
    const char* suma;
    const char* condicion; // over the header, alias C
};

void revisaDistribucion(Database& db, std::vector<Diferencia>& out, QSet<QString>& malas,
                        std::map<QString, Llave>& llaves) {
    const Dialect& d = db.dialect();
    const QStringList cta = {L("Cuenta")};
    const QStringList scta = {L("Cuenta"), L("SubCuenta")};
    static const char* const todas = "1 = 1";
    static const char* const sinProcesar = "COALESCE(C.Procesada, 0) = 0";
    static const char* const procesadas = "C.Procesada = 1";
    // The header is checked for every order, account Monto only before processing, and the
    // cancelled and saved balances only after. This mirrors the two branches of
    // RecalculaMontoCuentasOC.
    const std::vector<Nivel> niveles = {
        {"KRVOCC", {}, "MontoCuentas", "Monto", todas},
        {"KRVOCC", {}, "MontoAhorrado", "MontoAhorrado", todas},
        {"KRVOCCuenta", cta, "Monto", "Monto", sinProcesar},
        {"KRVOCSubCuenta", scta, "Monto", "Monto", sinProcesar},
        {"KRVOCCuenta", cta, "MontoCancelado", "MontoCancelado", procesadas},
        {"KRVOCSubCuenta", scta, "MontoCancelado", "MontoCancelado", procesadas},
        {"KRVOCCuenta", cta, "MontoAhorrado", "MontoAhorrado", procesadas},
        {"KRVOCSubCuenta", scta, "MontoAhorrado", "MontoAhorrado", procesadas},
    };
    for (const Nivel& n : niveles) {
        QStringList enlace = {L("H.Cia = N.Cia"), L("H.Oficina = N.Oficina"), L("H.NumOC = N.NumOC")};
        QStringList select = {L("N.Cia"), L("N.Oficina"), L("N.NumOC")};
        for (const QString& c : n.codigos) {
            enlace << L("H.%1 = N.%1").arg(c);
            select << L("N.") + c;
        }
        const QString esperado =
            d.amount(L("(SELECT COALESCE(SUM(H.%1), 0) FROM KRVOCSubSubCuenta H WHERE %2)")
                         .arg(L(n.suma), enlace.join(L(" AND "))));
        // For the header table there is no join and no WHERE, so its condicion is never applied.
        const QString cabecera =
            QString::fromLatin1(n.tabla) == QLatin1String("KRVOCC")
                ? QString()
                : L(" JOIN KRVOCC C ON C.Cia = N.Cia AND C.Oficina = N.Oficina AND C.NumOC = "
                    "N.NumOC WHERE ") +
                      L(n.condicion);
        // Column layout: three order key columns, then the codes, the stored value and the
        // expected sum. For KRVOCSubCuenta, with two codes, the stored value is at index 5 and the
        // expected sum at 6.
        QSqlQuery q = db.exec(L("SELECT %1, N.%2, %3 FROM %4 N%5 ORDER BY %1")
                                  .arg(select.join(L(", ")), L(n.columna), esperado, L(n.tabla), cabecera));
        const int codigos = int(n.codigos.size());
        while (q.next()) {
            const Money guardado = Money::fromVariant(q.value(3 + codigos));
            const Money calculado = Money::fromVariant(q.value(4 + codigos));
            if (guardado == calculado) continue;
            const Llave k{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
            // The reported key includes the account codes joined by "-", but the repair is tracked
            // per order only.
            QStringList clave = {textoLlave(k)};
            for (int i = 0; i < codigos; ++i)
                clave << q.value(3 + i).toString();
            out.push_back(
                {L(n.tabla), clave.join(L("-")), L(n.columna), guardado.toString(4), calculado.toString(4)});
            malas.insert(textoLlave(k));
            llaves[textoLlave(k)] = k;
        }
    }
}

} // namespace

std::vector<Diferencia> verificaOrdenes(Database& db, bool repair) {
    std::vector<Diferencia> out;
    QSet<QString> malas;
    std::map<QString, Llave> llaves;
    // The distribution is checked before the totals, and each check adds to the same lists; an
    // order differing in both is repaired once.
    revisaDistribucion(db, out, malas, llaves);
    revisaTotales(db, out, malas, llaves);
    if (repair && !malas.isEmpty()) {
        // One server time is taken for the whole repair. Each order is recomputed in transactions
        // of its own, so orders repaired before a failure stay repaired.
        const QDateTime now = db.serverNow();
        for (const auto& [texto, k] : llaves) {
            const ClaveOrden oc{std::get<0>(k), std::get<1>(k), std::get<2>(k)};
            // The distribution first: the status reads the open sub-sub-accounts.
            RecalculaMontoCuentasOC(db, oc, now);
            // The empty usuario leaves the header's change stamp as it was.
            RecalculaTotalesOC(db, oc, now, QString());
        }
    }
    return out;
}

} // namespace krv3
