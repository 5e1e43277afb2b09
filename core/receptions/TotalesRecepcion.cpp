/*
 * Computes a reception's amounts from its lines and keeps the header and its distribution in step
 * with them. CalculaLineaRec prices one line, SumasRec adds lines up, and derivaTotales rounds the
 * sums into header totals and the total in words. recalculaTotales writes those to KRVRecC and
 * then calls recalculaCuentas, which rolls the level-3 rows up to works, accounts, sub-accounts
 * and MontoCuentas and prorates the header's withholdings over the works. The AppContext entry
 * points report database errors and return false, while the Database ones let them propagate.
 * verificaRecepciones compares stored values with what these writes would give and, on request,
 * rewrites the receptions that differ.
 */
#include "core/receptions/TotalesRecepcion.h"

#include "core/common/Importes.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RollUp.h"

#include <QDateTime>
#include <QSet>

#include <map>
#include <tuple>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

const QString Cancelada = QStringLiteral("Cancelada");

Binds bindsDe(const ClaveRecepcion& rec) {
    return {rec.Cia, rec.Oficina, rec.NumRec};
}

// The three placeholders go in Cia, Oficina, NumRec order, the same order bindsDe gives, so a
// filter and its binds always pair.
QString filtroRecepcion(const QString& alias) {
    return L("%1.Cia = ? AND %1.Oficina = ? AND %1.NumRec = ?").arg(alias);
}

// The columns SumasRec::suma reads, in its order.
const char* const ColumnasLinea = "Cantidad, Costo, PorcDesc, PorcDesc2, PorcIva, RetencionIvaPorc, "
                                  "RetencionISRPorc, RetencionFG, AmortizadoFG";

struct SumasRec {
    Money subTotal, iva, retencionIva, retencionISR, retencionFG, amortizadoFG;

    // at is the position of Cantidad; the nine columns that follow it are read in ColumnasLinea
    // order. recalculaTotales passes 0, and revisaTotales passes 3 because its three key columns
    // come first.
    void suma(const QSqlQuery& q, int at) {
        DatosLineaRec d;
        d.cantidad = q.value(at).toDouble();
        d.costo = Money::fromVariant(q.value(at + 1));
        d.porcDesc = q.value(at + 2).toDouble();
        d.porcDesc2 = q.value(at + 3).toDouble();
        d.porcIva = q.value(at + 4).toDouble();
        d.retencionIvaPorc = q.value(at + 5).toDouble();
        d.retencionISRPorc = q.value(at + 6).toDouble();
        d.retencionFG = Money::fromVariant(q.value(at + 7));
        d.amortizadoFG = Money::fromVariant(q.value(at + 8));
        const CalculoLineaRec c = CalculaLineaRec(d);
        subTotal += c.subTotal1;
        iva += c.totalIva;
        retencionIva += c.retencionIva;
        retencionISR += c.retencionISR;
        retencionFG += c.retencionFG;
        amortizadoFG += c.amortizadoFG;
    }
};

// What the header must hold.
struct TotalesRec {
    Money subTotal, iva, retencionIva, retencionISR, total, retencionFG, amortizadoFG;
    QString totalLetra;
};

// Only an exact PESOS, DOLARES or EUROS (trimmed by the caller) gives words; any other currency
// stores an empty TotalLetra.
QString totalEnLetra(const Money& total, const QString& moneda) {
    if (moneda == QLatin1String("PESOS")) return ImporteConLetra(total, L("PESOS"), L("M.N."));
    if (moneda == QLatin1String("DOLARES")) return ImporteConLetra(total, L("DOLARES"), L("U.S."));
    if (moneda == QLatin1String("EUROS")) return ImporteConLetra(total, L("EUROS"), QString());
    return QString();
}

TotalesRec derivaTotales(const SumasRec& s, const QString& moneda) {
    TotalesRec t;
    // A negative sum of subtotals is written as zero, while tax and withholdings keep their own
    // rounded sums.
    t.subTotal = (s.subTotal.sign() < 0 ? Money() : s.subTotal).roundedToCents();
    t.iva = s.iva.roundedToCents();
    t.retencionIva = s.retencionIva.roundedToCents();
    t.retencionISR = s.retencionISR.roundedToCents();
    // The total is built from the already rounded parts, so it equals the stored parts'
    // arithmetic. Example: 100.004 → 100.00, tax 16.0006 → 16.00, no withholdings → 116.00.
    t.total = t.subTotal + t.iva - t.retencionIva - t.retencionISR;
    // Guarantee amounts are stored as absolute values and are not rounded to cents.
    t.retencionFG = s.retencionFG.abs();
    t.amortizadoFG = s.amortizadoFG.abs();
    t.totalLetra = totalEnLetra(t.total, moneda.trimmed());
    return t;
}

// part × amount / whole to four decimals, halves away from zero; nothing over a zero whole.
Money prorratea(const Money& parte, const Money& importe, const Money& todo) {
    if (todo.isZero()) return Money();
    // Both unit counts are 64-bit, so their product is taken in 128 bits. The divisor's sign is
    // then moved onto the numerator so the rounding below works on positive numbers only.
    __int128 num = static_cast<__int128>(parte.units()) * importe.units();
    __int128 den = todo.units();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negativo = num < 0;
    if (negativo) num = -num;
    // Adds half the divisor before dividing. Units 3 × 10 / 4 = 7.5 gives (60 + 4) / 8 = 8; with
    // parte -3 it gives -8.
    __int128 q = (num * 2 + den) / (den * 2);
    return Money::fromUnits(static_cast<std::int64_t>(negativo ? -q : q));
}

// The header's amounts in the base currency the withholdings are prorated with.
struct BaseProrrateo {
    Money total, retencionIva, retencionISR;
};

BaseProrrateo baseDe(const QVariant& total, const QVariant& paridad, const QVariant& retIva,
                     const QVariant& retIsr) {
    // The stored amounts are multiplied by the rate. A NULL rate reads as 0, which makes the base
    // total zero and every prorated withholding zero.
    const double p = paridad.toDouble();
    return {Money::fromVariant(total).times(p), Money::fromVariant(retIva).times(p),
            Money::fromVariant(retIsr).times(p)};
}

void recalculaCuentas(Database& db, const ClaveRecepcion& rec, const QDateTime& stamp) {
    // All writes here commit together through t; a statement that throws leaves commit unreached.
    Transaction t(db);
    const Filtro filtro = [](const QString& alias) { return filtroRecepcion(alias); };
    const Binds binds = bindsDe(rec);
    const QStringList llave = {L("Cia"), L("Oficina"), L("NumRec")};
    const QString hoja = L("KRVRecSubSubCuenta");
    const std::vector<Suma> montos = {{L("Monto"), L("H.Monto")}};
    // The header's MontoCuentas is the sum of every leaf amount of the reception; unlike the three
    // levels below, no stamp is passed for it.
    rollUp(db, L("KRVRecC"), hoja, llave, {{L("MontoCuentas"), L("H.Monto")}}, {}, filtro, binds, nullptr);
    // Every level is written from the rows below it, one left without any as zero: an amount
    // nothing stands behind any more would still count as distributed.
    rollUp(db, L("KRVRecObra"), hoja, llave + QStringList{L("Obra")}, montos, {}, filtro, binds, &stamp);
    rollUp(db, L("KRVRecCuenta"), hoja, llave + QStringList{L("Obra"), L("Cuenta")}, montos, {}, filtro, binds,
           &stamp);
    rollUp(db, L("KRVRecSubCuenta"), hoja, llave + QStringList{L("Obra"), L("Cuenta"), L("SubCuenta")}, montos,
           {}, filtro, binds, &stamp);

    // The header's withholdings go to each work by its share of the total, both in the base
    // currency; a reception without total has nothing to prorate.
    QSqlQuery c = db.exec(L("SELECT Total, Paridad, RetencionIVA, RetencionISR FROM KRVRecC WHERE %1")
                              .arg(filtroRecepcion(L("KRVRecC"))),
                          binds);
    // With no header row nothing is prorated, but the roll-ups already run are still committed.
    if (!c.next()) {
        t.commit();
        return;
    }
    const BaseProrrateo base = baseDe(c.value(0), c.value(1), c.value(2), c.value(3));
    c.finish();
    QSqlQuery q = db.exec(L("SELECT O.Obra, O.Monto, O.RetencionIVA, O.RetencionISR FROM KRVRecObra O WHERE %1")
                              .arg(filtroRecepcion(L("O"))),
                          binds);
    // Changes are collected and only written after q is finished, so no update runs while
    // KRVRecObra is still being read. A work whose stored withholdings are non-NULL and already
    // equal the prorated ones keeps its UltimaActualizacion.
    std::vector<std::tuple<QVariant, Money, Money>> cambios;
    while (q.next()) {
        const Money monto = Money::fromVariant(q.value(1));
        // Example: base total 1000, IVA withheld 100, work amount 250 → 25.
        const Money iva = prorratea(monto, base.retencionIva, base.total);
        const Money isr = prorratea(monto, base.retencionISR, base.total);
        if (q.value(2).isNull() || q.value(3).isNull() || Money::fromVariant(q.value(2)) != iva ||
            Money::fromVariant(q.value(3)) != isr)
            cambios.emplace_back(q.value(0), iva, isr);
    }
    q.finish();
    for (const auto& [obra, iva, isr] : cambios)
        db.execute(L("UPDATE KRVRecObra SET RetencionIVA = ?, RetencionISR = ?, UltimaActualizacion = ?, "
                     "UltimaActualizacionHora = ? WHERE Cia = ? AND Oficina = ? AND NumRec = ? AND Obra = ?"),
                   Binds{iva.toSqlText(), isr.toSqlText(), stamp.date(), stamp.time()} + binds + Binds{obra});
    t.commit();
}

// Must write the header before calling recalculaCuentas, because the proration reads the Total
// just written. A missing or cancelled reception is left as it is.
void recalculaTotales(Database& db, const ClaveRecepcion& rec, const QDateTime& stamp, const QString& usuario) {
    Transaction t(db);
    QSqlQuery c =
        db.exec(L("SELECT Estatus, Moneda FROM KRVRecC WHERE %1").arg(filtroRecepcion(L("KRVRecC"))), bindsDe(rec));
    if (!c.next() || c.value(0).toString().trimmed() == Cancelada) {
        t.commit(); // a cancelled reception keeps its zero amounts
        return;
    }
    const QString moneda = c.value(1).toString();
    c.finish();
    SumasRec s;
    QSqlQuery q = db.exec(L("SELECT %1 FROM KRVRecD D WHERE %2").arg(L(ColumnasLinea), filtroRecepcion(L("D"))),
                          bindsDe(rec));
    while (q.next())
        s.suma(q, 0);
    q.finish();
    const TotalesRec tot = derivaTotales(s, moneda);
    QStringList sets = {L("SubTotal = ?"), L("Iva = ?"),         L("RetencionIVA = ?"), L("RetencionISR = ?"),
                        L("Total = ?"),    L("TotalLetra = ?"), L("RetencionFG = ?"),  L("AmortizadoFG = ?")};
    Binds b = {tot.subTotal.toSqlText(),     tot.iva.toSqlText(),   tot.retencionIva.toSqlText(),
               tot.retencionISR.toSqlText(), tot.total.toSqlText(), tot.totalLetra,
               tot.retencionFG.toSqlText(),  tot.amortizadoFG.toSqlText()};
    // An empty user, as the repair passes, leaves the header's change-stamp columns untouched.
    if (!usuario.isEmpty()) {
        sets << L("CapturoCambio = ?") << L("UltimoCambio = ?") << L("UltimoCambioHora = ?");
        b << usuario << stamp.date() << stamp.time();
    }
    db.execute(L("UPDATE KRVRecC SET %1 WHERE Cia = ? AND Oficina = ? AND NumRec = ?").arg(sets.join(L(", "))),
               b + bindsDe(rec));
    // The withholdings prorated to the works follow the new total.
    recalculaCuentas(db, rec, stamp);
    t.commit();
}

QString errorTotales(const ClaveRecepcion& rec) {
    return L("Error al Actualizar Totales de Recepción: ") + rec.texto();
}

} // namespace

// Example: cost 100, quantity 2, discounts 10% and 5% give factor 0.9 × 0.95 = 0.855. With no
// guarantee, subTotal1 = 100 × 1.71 = 171, tax at 16% = 27.36, and the total is 198.36 with no
// withholdings.
CalculoLineaRec CalculaLineaRec(const DatosLineaRec& d) {
    CalculoLineaRec c;
    const double descuentos = (1.0 - d.porcDesc / 100.0) * (1.0 - d.porcDesc2 / 100.0);
    const double conIva = 1.0 + d.porcIva / 100.0;
    c.costoUCDesc = d.costo.times(descuentos);
    c.costoCIva = d.costo.times(conIva);
    c.costoCIvaCDesc = c.costoUCDesc.times(conIva);
    // The guarantee withheld and amortized are per-unit amounts, so both scale with the quantity.
    c.retencionFG = d.retencionFG.times(d.cantidad);
    c.amortizadoFG = d.amortizadoFG.times(d.cantidad);
    // The quantity meets the cost with the discounts in one product, as the header's sums take it.
    c.subTotal1 = d.costo.times(d.cantidad * descuentos) - c.retencionFG - c.amortizadoFG;
    // Tax and both withholdings apply to subTotal1, which is after discounts and after the
    // guarantee deductions.
    c.totalIva = c.subTotal1.times(d.porcIva / 100.0);
    c.retencionISR = c.subTotal1.times(d.retencionISRPorc / 100.0);
    c.retencionIva = c.subTotal1.times(d.retencionIvaPorc / 100.0);
    c.total = c.subTotal1 + c.totalIva - c.retencionISR - c.retencionIva;
    return c;
}

// Lets a database error propagate and takes the stamp and user from the caller; the repair passes
// an empty user.
void RecalculaTotalRecC(Database& db, const ClaveRecepcion& rec, const QDateTime& stamp, const QString& usuario) {
    recalculaTotales(db, rec, stamp, usuario);
}

void RecalculaTotalRecC(AppContext& ctx, const ClaveRecepcion& rec) {
    recalculaTotales(ctx.db, rec, ctx.reloj.ahora(), ctx.usuario.Usuario);
}

// Reports a database error and returns false instead of throwing. The reception rules turn false
// into Abort, so the line or header change is undone together with the totals.
bool CalculaTotalRecC(AppContext& ctx, const ClaveRecepcion& rec) {
    try {
        recalculaTotales(ctx.db, rec, ctx.reloj.ahora(), ctx.usuario.Usuario);
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, errorTotales(rec), e);
        return false;
    }
}

void RecalculaCuentasRecepcion(Database& db, const ClaveRecepcion& rec, const QDateTime& stamp) {
    recalculaCuentas(db, rec, stamp);
}

// Same contract as CalculaTotalRecC, but only redoes the distribution roll-up and proration, not
// the header totals.
bool ActualizaCuentasRecepcion(AppContext& ctx, const ClaveRecepcion& rec) {
    try {
        recalculaCuentas(ctx.db, rec, ctx.reloj.ahora());
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, errorTotales(rec), e);
        return false;
    }
}

// ---------------------------------------------------------------- verify

namespace {

using Llave = std::tuple<QString, QString, int>;

QString textoLlave(const Llave& k) {
    return ClaveRecepcion{std::get<0>(k), std::get<1>(k), std::get<2>(k)}.texto();
}

// out keeps the differences in the order they were found. malas is keyed by the key's text, so
// each reception is repaired once, however many of its values differ.
struct Hallazgos {
    std::vector<Diferencia> out;
    std::map<QString, Llave> malas;
    // The amounts the works' withholdings are prorated with, from the totals the lines give (what
    // the repair writes), for each reception that is not cancelled.
    std::map<Llave, BaseProrrateo> bases;

    void agrega(const char* tabla, const Llave& k, const QString& detalle, const char* columna,
                const QString& guardado, const QString& calculado) {
        out.push_back({L(tabla), detalle.isEmpty() ? textoLlave(k) : textoLlave(k) + L("-") + detalle, L(columna),
                       guardado, calculado});
        malas[textoLlave(k)] = k;
    }
};

void revisaTotales(Database& db, Hallazgos& h) {
    std::map<Llave, SumasRec> sumas;
    {
        // Sums every line of every reception in one pass. A header with no lines gets empty sums,
        // so it is expected to hold zeros.
        QSqlQuery q = db.exec(L("SELECT D.Cia, D.Oficina, D.NumRec, %1 FROM KRVRecD D").arg(L(ColumnasLinea)));
        while (q.next())
            sumas[{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()}].suma(q, 3);
    }
    // COALESCE makes a NULL status count as not cancelled; cancelled receptions are not checked
    // against their lines.
    QSqlQuery q = db.exec(L("SELECT Cia, Oficina, NumRec, Moneda, SubTotal, Iva, RetencionIVA, RetencionISR, Total, "
                            "RetencionFG, AmortizadoFG, TotalLetra, Paridad FROM KRVRecC WHERE COALESCE(Estatus, '') <> ? "
                            "ORDER BY Cia, Oficina, NumRec"),
                          {Cancelada});
    while (q.next()) {
        const Llave k{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
        const auto it = sumas.find(k);
        const TotalesRec t = derivaTotales(it == sumas.end() ? SumasRec() : it->second, q.value(3).toString());
        const double paridad = q.value(12).toDouble();
        // Built from the computed totals, not the stored ones, so the works are checked against
        // what the repair would write.
        h.bases[k] = {t.total.times(paridad), t.retencionIva.times(paridad), t.retencionISR.times(paridad)};
        const auto importe = [&](const char* columna, int at, const Money& calculado) {
            const Money guardado = Money::fromVariant(q.value(at));
            if (guardado != calculado)
                h.agrega("KRVRecC", k, QString(), columna, guardado.toString(4), calculado.toString(4));
        };
        importe("SubTotal", 4, t.subTotal);
        importe("Iva", 5, t.iva);
        importe("RetencionIVA", 6, t.retencionIva);
        importe("RetencionISR", 7, t.retencionISR);
        importe("Total", 8, t.total);
        importe("RetencionFG", 9, t.retencionFG);
        importe("AmortizadoFG", 10, t.amortizadoFG);
        // TotalLetra is compared as exact text, so any difference in spacing counts.
        if (q.value(11).toString() != t.totalLetra)
            h.agrega("KRVRecC", k, QString(), "TotalLetra", q.value(11).toString(), t.totalLetra);
    }
}

void revisaDistribucion(Database& db, Hallazgos& h) {
    const Dialect& d = db.dialect();
    const struct {
        const char* tabla;
        QStringList codigos;
        const char* columna;
    } niveles[] = {
        {"KRVRecC", {}, "MontoCuentas"},
        {"KRVRecObra", {L("Obra")}, "Monto"},
        {"KRVRecCuenta", {L("Obra"), L("Cuenta")}, "Monto"},
        {"KRVRecSubCuenta", {L("Obra"), L("Cuenta"), L("SubCuenta")}, "Monto"},
    };
    for (const auto& n : niveles) {
        QStringList enlace = {L("H.Cia = N.Cia"), L("H.Oficina = N.Oficina"), L("H.NumRec = N.NumRec")};
        QStringList select = {L("N.Cia"), L("N.Oficina"), L("N.NumRec")};
        for (const QString& c : n.codigos) {
            enlace << L("H.%1 = N.%1").arg(c);
            select << L("N.") + c;
        }
        // For each level, the expected amount is the sum of the leaf rows that share the level's
        // key and codes, passed through the dialect's amount(); for the header, that key is the
        // reception alone.
        const QString esperado = d.amount(L("(SELECT COALESCE(SUM(H.Monto), 0) FROM KRVRecSubSubCuenta H WHERE %1)")
                                              .arg(enlace.join(L(" AND "))));
        QSqlQuery q = db.exec(L("SELECT %1, N.%2, %3 FROM %4 N ORDER BY %1")
                                  .arg(select.join(L(", ")), L(n.columna), esperado, L(n.tabla)));
        const int codigos = int(n.codigos.size());
        while (q.next()) {
            // Positions are the three key columns, then the level's codes, then the stored amount,
            // then the expected one. For KRVRecCuenta, with two codes, the stored amount is at 5
            // and the expected one at 6.
            const Money guardado = Money::fromVariant(q.value(3 + codigos));
            const Money calculado = Money::fromVariant(q.value(4 + codigos));
            if (guardado == calculado) continue;
            QStringList detalle;
            for (int i = 0; i < codigos; ++i)
                detalle << q.value(3 + i).toString();
            h.agrega(n.tabla, {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()},
                     detalle.join(L("-")), n.columna, guardado.toString(4), calculado.toString(4));
        }
    }
    // The withholdings of each work: the header's, by the work's share of the total.
    QSqlQuery q = db.exec(L("SELECT O.Cia, O.Oficina, O.NumRec, O.Obra, O.RetencionIVA, O.RetencionISR, "
                            "(SELECT COALESCE(SUM(H.Monto), 0) FROM KRVRecSubSubCuenta H WHERE H.Cia = O.Cia AND "
                            "H.Oficina = O.Oficina AND H.NumRec = O.NumRec AND H.Obra = O.Obra), "
                            "C.Total, C.Paridad, C.RetencionIVA, C.RetencionISR FROM KRVRecObra O JOIN KRVRecC C ON "
                            "C.Cia = O.Cia AND C.Oficina = O.Oficina AND C.NumRec = O.NumRec "
                            "ORDER BY O.Cia, O.Oficina, O.NumRec, O.Obra"));
    // Works of cancelled receptions are included too. They have no entry in bases, so their base
    // comes from the header's stored total, rate and withholdings.
    while (q.next()) {
        const Llave k{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
        const auto b = h.bases.find(k);
        const BaseProrrateo base =
            b != h.bases.end() ? b->second : baseDe(q.value(7), q.value(8), q.value(9), q.value(10));
        const Money monto = Money::fromVariant(q.value(6));
        const struct {
            const char* columna;
            int at;
            Money calculado;
        } columnas[] = {{"RetencionIVA", 4, prorratea(monto, base.retencionIva, base.total)},
                        {"RetencionISR", 5, prorratea(monto, base.retencionISR, base.total)}};
        for (const auto& c : columnas) {
            const Money guardado = Money::fromVariant(q.value(c.at));
            if (guardado != c.calculado)
                h.agrega("KRVRecObra", k, q.value(3).toString(), c.columna, guardado.toString(4),
                         c.calculado.toString(4));
        }
    }
}

} // namespace

std::vector<Diferencia> verificaRecepciones(Database& db, bool repair) {
    Hallazgos h;
    revisaTotales(db, h);
    revisaDistribucion(db, h);
    if (repair && !h.malas.empty()) {
        // One server time stamps every repaired row. The empty user passed below leaves the
        // headers' change-stamp columns as they were.
        const QDateTime now = db.serverNow();
        for (const auto& [texto, k] : h.malas) {
            const ClaveRecepcion rec{std::get<0>(k), std::get<1>(k), std::get<2>(k)};
            // The totals first: the withholdings of the works are prorated by the total.
            RecalculaTotalRecC(db, rec, now, QString());
            RecalculaCuentasRecepcion(db, rec, now);
        }
    }
    return h.out;
}

} // namespace krv3
