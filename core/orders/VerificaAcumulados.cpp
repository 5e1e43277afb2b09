/*
 * Compares the stored accumulated amounts of works, contracts and orders, at each account level,
 * with sums recomputed in SQL from the derived tables of acumulados, and can repair them. chequeos
 * builds the list of checks. Each check holds a table, its key, an optional row filter, and pairs
 * of a stored column with the subquery for its expected value. verificaAcumulados runs one SELECT
 * per check and reports each mismatch as a Diferencia. It also collects the owning work, contract
 * or order. The repair runs in one transaction: orders first, whose headers add their work and
 * contract, then works, then contracts per work.
 */
#include "core/orders/VerificaAcumulados.h"

#include "core/common/Money.h"
#include "core/data/Database.h"
#include "core/data/Dialect.h"
#include "core/orders/AcumuladosObra.h"
#include "core/orders/AcumuladosSql.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

QStringList codigos(int nivel) {
    // Level 0 gives no codes, 1 gives Cuenta, 2 gives Cuenta and SubCuenta, and 3 gives all three.
    return QStringList{L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")}.mid(0, nivel);
}

// Chooses which key prefix of a mismatching row is collected for repair.
enum class Dueno { Obra, Contrato, Orden };

struct Revision {
    const char* columna;
    QString esperado;
};

struct Chequeo {
    QString tabla;
    QStringList llave;
    QString filtro; // over alias N; empty: every row
    std::vector<Revision> columnas;
    Dueno dueno;
};

// The sum of an expression over the rows of a derived table (alias H) that share the node's
// (alias N) key columns.
QString suma(const QString& expresion, const QString& abajo, const QStringList& llave, bool redondea) {
    QStringList w;
    for (const QString& c : llave)
        w << L("H.%1 = N.%1").arg(c);
    return L("(SELECT %1 FROM %2 H WHERE %3)")
        .arg((redondea ? L("ROUND(COALESCE(SUM(%1), 0), 4)") : L("COALESCE(SUM(%1), 0)")).arg(expresion), abajo,
             w.join(L(" AND ")));
}

QString positivo(const char* c) {
    // Only positive values count: a Saldo of -30 or null contributes 0 to the sum.
    return L("CASE WHEN H.%1 > 0 THEN H.%1 ELSE 0 END").arg(L(c));
}

// Works and contracts whose committed amounts come from the orders: those not of type
// CONSTRUCCION (those take theirs from their contracts, and the contracts' own check sees to it).
QString obraNoConstruccion() {
    return L("NOT EXISTS (SELECT 1 FROM KRVObra W WHERE W.Oficina = N.Oficina AND W.Obra = N.Obra AND W.TipoObra = "
             "'%1')")
        .arg(acumulados::Construccion);
}
QString contratoNoConstruccion() {
    return L("NOT EXISTS (SELECT 1 FROM KRVContrato K WHERE K.Cia = N.Cia AND K.Oficina = N.Oficina AND K.Contrato = "
             "N.Contrato AND K.TipoObra = '%1')")
        .arg(acumulados::Construccion);
}

std::vector<Chequeo> chequeos(const Dialect& d) {
    const char* const obras[] = {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta"};
    const char* const contratos[] = {"KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta",
                                     "KRVContratoSubSubCuenta"};
    // The null entry is never read, since the order loop starts at level 1.
    const char* const ordenes[] = {nullptr, "KRVOCCuenta", "KRVOCSubCuenta", "KRVOCSubSubCuenta"};
    // Status filters for the reception derived tables, written over their alias C.
    const QString porPagar = L("C.Estatus IN ('No Pagada', 'Parc.Pagada')");
    const QString pagadas = L("C.Estatus = 'Tot.Pagada'");
    std::vector<Chequeo> out;
    for (int nivel = 0; nivel <= 3; ++nivel) {
        const QStringList llave = QStringList{L("Oficina"), L("Obra")} + codigos(nivel);
        // The work row itself, level 0, sums over the deepest derived rows, level 3; each account
        // level sums rows of its own level.
        const int abajo = nivel == 0 ? 3 : nivel;
        const QString vivas = acumulados::ordenesVivas(d, abajo);
        out.push_back({L(obras[nivel]), llave, obraNoConstruccion(),
                       {{"Comprometido", suma(positivo("Saldo"), vivas, llave, false)},
                        {"Ahorrado", suma(positivo("Ahorrado"), vivas, llave, false)}},
                       Dueno::Obra});
        // PorPagar and Ejercido are checked for every work, CONSTRUCCION works included.
        out.push_back({L(obras[nivel]), llave, QString(),
                       {{"PorPagar", suma(L("H.Monto"), acumulados::recepciones(abajo, porPagar), llave, false)},
                        {"Ejercido", suma(L("H.Monto"), acumulados::recepciones(abajo, pagadas), llave, false)}},
                       Dueno::Obra});
    }
    const QStringList obra = {L("Oficina"), L("Obra")};
    const QString retenciones = acumulados::retenciones(pagadas);
    // Both withholdings are rounded to four decimals in SQL; EjercidoSinContrato is not rounded.
    out.push_back({L("KRVObra"), obra, QString(),
                   {{"RetencionISR", suma(L("H.RetISR"), retenciones, obra, true)},
                    {"RetencionIVA", suma(L("H.RetIVA"), retenciones, obra, true)},
                    {"EjercidoSinContrato", suma(L("H.SinContrato"), retenciones, obra, false)}},
                   Dueno::Obra});

    const QStringList k = {L("Cia"), L("Oficina"), L("Contrato")};
    out.push_back({L("KRVContrato"), k, contratoNoConstruccion(),
                   {{"Comprometido", suma(positivo("Saldo"), acumulados::ordenesVivas(d, 3), k, false)}},
                   Dueno::Contrato});
    out.push_back({L("KRVContratoObra"), k + QStringList{L("Obra")}, contratoNoConstruccion(),
                   {{"Comprometido", suma(positivo("Saldo"), acumulados::ordenesVivas(d, 3),
                                          k + QStringList{L("Obra")}, false)}},
                   Dueno::Contrato});
    out.push_back({L("KRVContrato"), k, QString(),
                   {{"Pagado", suma(L("H.Monto"), acumulados::recepciones(3, pagadas), k, false)},
                    {"MontoDolaresEjercido", suma(L("H.Total"), acumulados::recepcionesDolares(pagadas), k, false)}},
                   Dueno::Contrato});
    // The contract's work takes its exercised amount from its accounts in the contract's own
    // check; its account levels from the receptions here.
    for (int nivel = 1; nivel <= 3; ++nivel) {
        const QStringList llave = k + QStringList{L("Obra")} + codigos(nivel);
        out.push_back({L(contratos[nivel]), llave, QString(),
                       {{"Ejercido", suma(L("H.Monto"), acumulados::recepciones(3, pagadas), llave, false)}},
                       Dueno::Contrato});
    }
    for (int nivel = 1; nivel <= 3; ++nivel) {
        // Order account levels are keyed by order and work; the sub-sub-account level also carries
        // Num.
        QStringList llave = QStringList{L("Cia"), L("Oficina"), L("NumOC"), L("Obra")} + codigos(nivel);
        if (nivel == 3) llave << L("Num");
        out.push_back(
            {L(ordenes[nivel]), llave, QString(),
             {{"Ejercido", suma(L("H.Monto"), acumulados::recepciones(nivel, acumulados::RecepcionVigente), llave,
                                false)}},
             Dueno::Orden});
    }
    // The dialect's amount wrapper is applied once, after all expected expressions are built.
    for (Chequeo& c : out)
        for (Revision& r : c.columnas)
            r.esperado = d.amount(r.esperado);
    return out;
}

} // namespace

std::vector<Diferencia> verificaAcumulados(Database& db, bool repair) {
    std::vector<Diferencia> out;
    QSet<QPair<QString, QString>> obras;
    QSet<QStringList> contratos;
    QSet<QStringList> ordenes;
    for (const Chequeo& c : chequeos(db.dialect())) {
        QStringList select, orden;
        for (const QString& k : c.llave)
            select << L("N.") + k;
        orden = select;
        for (const Revision& r : c.columnas)
            select << L("N.") + L(r.columna) << r.esperado;
        // Row layout: key columns, then a stored and expected pair per column. For the KRVObra
        // withholdings, with two keys, RetencionISR is at 2 and 3 and RetencionIVA at 4 and 5.
        QSqlQuery q = db.exec(L("SELECT %1 FROM %2 N%3 ORDER BY %4")
                                  .arg(select.join(L(", ")), c.tabla,
                                       c.filtro.isEmpty() ? QString() : L(" WHERE ") + c.filtro,
                                       orden.join(L(", "))));
        const int keys = int(c.llave.size());
        while (q.next()) {
            QStringList clave;
            for (int i = 0; i < keys; ++i)
                clave << q.value(i).toString();
            for (size_t i = 0; i < c.columnas.size(); ++i) {
                // Both sides are formatted with four decimals and compared as text.
                const QString guardado = Money::fromVariant(q.value(keys + 2 * int(i))).toString(4);
                const QString calculado = Money::fromVariant(q.value(keys + 2 * int(i) + 1)).toString(4);
                if (guardado == calculado) continue;
                out.push_back({c.tabla, clave.join(L("-")), L(c.columnas[i].columna), guardado, calculado});
                // Every work check's key begins with Oficina and Obra; every contract and order
                // check's key begins with Cia, Oficina and Contrato or NumOC. So the prefixes
                // taken here identify the owner.
                switch (c.dueno) {
                case Dueno::Obra: obras.insert({clave[0], clave[1]}); break;
                case Dueno::Contrato: contratos.insert(clave.mid(0, 3)); break;
                case Dueno::Orden: ordenes.insert(clave.mid(0, 3)); break;
                }
            }
        }
    }
    // Without repair, or with nothing different, no transaction is opened.
    if (!repair || out.empty()) return out;
    const QDateTime now = db.serverNow();
    // All repairs share one transaction, committed only after the last contract.
    Transaction t(db);
    // The orders first: their balances feed the works' and contracts' committed amounts.
    for (const QStringList& k : ordenes) {
        RecalculaOCMontoEjercido(db, {k[0], k[1], k[2].toInt()}, now);
        QSqlQuery q = db.exec(L("SELECT Oficina, Obra, Contrato FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                              {k[0], k[1], k[2].toInt()});
        // An order with no header row adds no work or contract.
        if (!q.next()) continue;
        obras.insert({q.value(0).toString(), q.value(1).toString()});
        // A blank Contrato on the order adds no contract to repair.
        if (!q.value(2).toString().trimmed().isEmpty()) contratos.insert({k[0], k[1], q.value(2).toString().trimmed()});
    }
    for (const auto& [oficina, obra] : obras) {
        const QString tipo =
            db.scalar(L("SELECT TipoObra FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra}).toString();
        // TipoObra is trimmed before the comparison; a CONSTRUCCION work gets no committed
        // recompute from orders.
        if (tipo.trimmed() != acumulados::Construccion) RecalculaComprometidoObra(db, oficina, obra, now);
        RecalculaRecMontoPorPagar(db, oficina, obra, now);
        RecalculaEjercidoObra(db, oficina, obra, now);
    }
    for (const QStringList& k : contratos) {
        const QString tipo = db.scalar(L("SELECT TipoObra FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND "
                                         "Contrato = ?"),
                                       {k[0], k[1], k[2]})
                                 .toString()
                                 .trimmed();
        QStringList suyas;
        // The contract's works are gathered from all four link tables, with duplicates removed
        // below.
        for (const char* tabla : {"KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta",
                                  "KRVContratoSubSubCuenta"})
            suyas += db.column(L("SELECT DISTINCT Obra FROM %1 WHERE Cia = ? AND Oficina = ? AND Contrato = ?")
                                   .arg(L(tabla)),
                               {k[0], k[1], k[2]});
        suyas.removeDuplicates();
        // A contract linked to no work is still recomputed once, with an empty work.
        if (suyas.isEmpty()) suyas << QString();
        for (const QString& obra : suyas) {
            // Only contracts not of type CONSTRUCCION get their committed amount from orders;
            // every contract gets its exercised amount.
            if (tipo != acumulados::Construccion) RecalculaComprometidoContrato(db, k[0], k[1], k[2], obra);
            RecalculaEjercidoContrato(db, k[0], k[1], k[2], obra);
        }
    }
    t.commit();
    return out;
}

} // namespace krv3
