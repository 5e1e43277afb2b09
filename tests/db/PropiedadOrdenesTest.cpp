/*
 * Runs a seeded random sequence of 120 order operations (add, process, cancel, release a balance,
 * delete) over three works, each with three accounts at three nested levels. After every step it
 * recomputes each work node's committed and saved amounts from the stored order rows and compares
 * them with what the operations left. agrega builds a new unprocessed order directly in the
 * tables, and diferencias does the recomputation. The test drives ProcesaOC, CancelaOC,
 * LiberaSaldoOC and BorraOC from one shared generator, so the whole run repeats exactly.
 */
#include "core/common/Money.h"
#include "core/orders/ProcesosOrden.h"
#include "core/orders/TotalesOrden.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>

#include <algorithm>
#include <random>

using namespace krv3;

namespace {

// Turns a UTF-8 literal into a QString; used for every SQL text and value here.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Three works and three accounts; the rng() % 3 picks below assume exactly three entries in each
// array.
const char* const Obras[] = {"0001", "0002", "0003"};
const char* const Cuentas[] = {"100", "200", "300"};

// A random run of the order operations over three works; after every step each work's
// committed and saved amounts, at every level, are what a recomputation from the stored orders
// gives, and every order's lines hold exactly its released amounts.
class PropiedadOrdenesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ctx->usuario.Usuario = S("ANA LOPEZ");
        bool ok = false;
        // Grants positions 111, 112 and 113; if the text does not parse, the test stops here.
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(S("111,112,113"), &ok);
        ASSERT_TRUE(ok);
        // A fixed clock keeps any time the operations read from the context the same on every run.
        ctx->reloj.setPcClock([] { return QDateTime(QDate(2026, 6, 8), QTime(12, 0)); });
        // The cancellation step passes this motive by name.
        db().execute(S("INSERT INTO KRVMotivoC (Motivo) VALUES ('ERROR DE CAPTURA')"));
        for (const char* obra : Obras) {
            // Every work starts at zero committed and zero saved, so with no processed order the
            // recomputation also gives zero.
            db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Comprometido, Ahorrado) "
                           "VALUES ('01', ?, 'OBRA', 'EDIFICACION', 'ACTIVA', 0, 0)"),
                         {S(obra)});
            // Each account gets subaccount '01' and sub-subaccount '01' under it, the same codes
            // agrega uses for its distribution rows.
            for (const char* c : Cuentas) {
                db().execute(S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Comprometido, Ahorrado) "
                               "VALUES ('01', ?, ?, 'C', 0, 0)"),
                             {S(obra), S(c)});
                db().execute(S("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre, Comprometido, "
                               "Ahorrado) VALUES ('01', ?, ?, '01', 'S', 0, 0)"),
                             {S(obra), S(c)});
                db().execute(S("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
                               "Comprometido, Ahorrado) VALUES ('01', ?, ?, '01', '01', 'H', 0, 0)"),
                             {S(obra), S(c)});
            }
        }
    }

    // A new order of one to three lines whose distribution over one to three accounts adds up
    // to its total (or, now and then, does not).
    ClaveOrden agrega(int numero, std::mt19937& rng) {
        // Each order is keyed by company CIA1, office 01 and its running number, and is charged to
        // a work picked at random.
        const ClaveOrden oc{S("CIA1"), S("01"), numero};
        const QString obra = S(Obras[rng() % 3]);
        // The header starts unprocessed (Procesada 0) with zero totals, which are left to the
        // recalculation calls at the end of this method.
        db().execute(S("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, SubTotal, "
                       "Iva, Total, Referencia, Moneda, Tipo, Paridad, Obra, Contrato, Liga, MontoCuentas, RetencionIVA, "
                       "RetencionISR, TipoObra, MontoAhorrado) VALUES ('CIA1', '01', ?, '0001', 'P', 0, 'NP', 0, 0, 0, ?, "
                       "'PESOS', 'COTIZACION', 1, ?, '', 'OBRA', 0, 0, 0, 'EDIFICACION', 0)"),
                     {numero, QStringLiteral("REF-%1").arg(numero), obra});
        const int lineas = 1 + int(rng() % 3);
        qint64 centavos = 0;
        for (int i = 1; i <= lineas; ++i) {
            // Unit cost runs from 1000 to 200999 cents (10.00 to 2,009.99). Quantities are whole
            // numbers from 1 to 4, so quantity times cost stays exact in cents.
            const qint64 costo = 1000 + qint64(rng() % 200000); // cents
            const double cantidad = 1 + double(rng() % 4);
            centavos += qint64(cantidad) * costo;
            db().execute(S("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Costo, PorcDesc, "
                           "PorcDesc2, PorcIva, Facturado, Pendiente, Cancelado, Ahorrado, Proveedor, RetencionIvaPorc, "
                           "RetencionISRPorc) VALUES ('CIA1', '01', ?, ?, '000001', 'P', ?, ?, 0, 0, 0, 0, 0, 0, 0, "
                           "'0001', 0, 0)"),
                         {numero, i, cantidad, Money::fromCents(costo).toSqlText()});
        }
        // About one order in eight gets a distribution 5.00 above its line total, so the run also
        // covers orders whose accounts and lines disagree.
        if (rng() % 8 == 0) centavos += 500; // a distribution that does not match
        const int cuentas = 1 + int(rng() % 3);
        qint64 resto = centavos;
        for (int i = 0; i < cuentas; ++i) {
            // Each account but the last takes half of what remains and the last takes the rest, so
            // the parts always sum to the total. For example, 1000 cents over three accounts gives
            // 500, 250 and 250.
            const qint64 parte = i + 1 == cuentas ? resto : resto / 2;
            resto -= parte;
            const QString c = S(Cuentas[i]);
            // The account and subaccount rows start at zero; only the sub-subaccount row carries
            // the account's share.
            db().execute(S("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Nombre, Monto, Ejercido, MontoCancelado, "
                           "MontoAhorrado, Obra, Contrato) VALUES ('CIA1', '01', ?, ?, 'C', 0, 0, 0, 0, ?, '')"),
                         {numero, c, obra});
            db().execute(S("INSERT INTO KRVOCSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, Nombre, Monto, Ejercido, "
                           "MontoCancelado, MontoAhorrado, Obra, Contrato) VALUES ('CIA1', '01', ?, ?, '01', 'S', 0, 0, 0, "
                           "0, ?, '')"),
                         {numero, c, obra});
            // Num 1 is the row number the balance step names when it picks a row to release.
            db().execute(S("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, "
                           "Nombre, Monto, Dolares, TipoCambio, Ejercido, MontoCancelado, MontoAhorrado, Obra, Contrato) "
                           "VALUES ('CIA1', '01', ?, ?, '01', '01', 1, 'H', ?, 0, 1, 0, 0, 0, ?, '')"),
                         {numero, c, Money::fromCents(parte).toSqlText(), obra});
        }
        RecalculaTotalesOC(*ctx, oc);
        RecalculaMontoCuentasOC(db(), oc, QDateTime(QDate(2026, 6, 8), QTime(12, 0)));
        return oc;
    }

    // Differences between each work node's committed and saved amounts and a recomputation
    // from the processed, not cancelled orders' rows.
    QStringList diferencias() {
        QStringList out;
        // One entry per level: the work table, the order table summed into it and the key columns
        // linking them. The top level has no keys, so a whole work is compared with all its
        // orders' sub-subaccount rows.
        const struct {
            const char* obra;
            const char* orden;
            QStringList codigos;
        } niveles[] = {{"KRVObra", "KRVOCSubSubCuenta", {}},
                       {"KRVObraCuenta", "KRVOCCuenta", {S("Cuenta")}},
                       {"KRVObraSubCuenta", "KRVOCSubCuenta", {S("Cuenta"), S("SubCuenta")}},
                       {"KRVObraSubSubCuenta", "KRVOCSubSubCuenta", {S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")}}};
        for (const auto& n : niveles) {
            QString enlace;
            // Builds the extra join text, e.g. " AND B.Cuenta = W.Cuenta AND B.SubCuenta =
            // W.SubCuenta" at the subaccount level.
            for (const QString& c : n.codigos)
                enlace += QStringLiteral(" AND B.%1 = W.%1").arg(c);
            // Only rows from processed orders whose status is not 'Cancelada', in the same office
            // and work, take part.
            const QString desde = QStringLiteral(" FROM %1 B JOIN KRVOCC C ON C.Cia = B.Cia AND C.Oficina = B.Oficina "
                                                 "AND C.NumOC = B.NumOC WHERE C.Procesada = 1 AND C.Estatus <> "
                                                 "'Cancelada' AND C.Oficina = W.Oficina AND C.Obra = W.Obra%2")
                                      .arg(S(n.orden), enlace);
            // Columns 1 and 2 hold the stored committed and saved amounts, and 3 and 4 the
            // recomputed ones. Committed sums each row's remainder, Monto minus Ejercido,
            // MontoCancelado and MontoAhorrado, counting negatives as zero; saved sums positive
            // MontoAhorrado. A row with Monto 100, Cancelado 30 and Ahorrado 20 adds 50 committed
            // and 20 saved.
            QSqlQuery q = db().exec(
                QStringLiteral("SELECT W.Obra, W.Comprometido, W.Ahorrado, (SELECT COALESCE(SUM(CASE WHEN B.Monto - "
                               "B.Ejercido - B.MontoCancelado - B.MontoAhorrado > 0 THEN B.Monto - B.Ejercido - "
                               "B.MontoCancelado - B.MontoAhorrado ELSE 0 END), 0)%2), (SELECT "
                               "COALESCE(SUM(CASE WHEN B.MontoAhorrado > 0 THEN B.MontoAhorrado ELSE 0 END), 0)%2) FROM %1 W")
                    .arg(S(n.obra), desde));
            while (q.next()) {
                for (int i = 0; i < 2; ++i) {
                    const Money guardado = Money::fromVariant(q.value(1 + i));
                    const Money calculado = Money::fromVariant(q.value(3 + i));
                    // Compared after rounding to cents, and printed with four decimals to show
                    // exactly what differed.
                    if (guardado.roundedToCents() != calculado.roundedToCents())
                        out << QStringLiteral("%1 %2 %3: %4 / %5")
                                   .arg(S(n.obra), q.value(0).toString(), i ? S("Ahorrado") : S("Comprometido"),
                                        guardado.toString(4), calculado.toString(4));
                }
            }
        }
        // The lines of each order hold what its distribution released, no more and no less.
        QSqlQuery q = db().exec(
            S("SELECT C.NumOC, (SELECT COALESCE(SUM(Cancelado + Ahorrado), 0) FROM KRVOCD D WHERE D.Cia = C.Cia AND "
              "D.Oficina = C.Oficina AND D.NumOC = C.NumOC), (SELECT COALESCE(SUM(MontoCancelado + MontoAhorrado), 0) "
              "FROM KRVOCSubSubCuenta B WHERE B.Cia = C.Cia AND B.Oficina = C.Oficina AND B.NumOC = C.NumOC) FROM KRVOCC C"));
        // Lines and distribution are compared exactly here, without rounding to cents.
        while (q.next())
            if (Money::fromVariant(q.value(1)) != Money::fromVariant(q.value(2)))
                out << QStringLiteral("O.C. %1: renglones %2, cuentas %3")
                           .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
};

} // namespace

TEST_F(PropiedadOrdenesTest, TheWorksCommittedAmountsFollowEveryStep) {
    // A fixed seed makes every run take the same 120 steps, so a failing step can be replayed.
    std::mt19937 rng(20260608);
    std::vector<ClaveOrden> ordenes;
    int numero = 0;
    // Counts operations per kind, indexed by op: add, process, cancel, release, delete.
    int hechos[5] = {0, 0, 0, 0, 0};
    for (int paso = 0; paso < 120; ++paso) {
        // With no orders in the pool, adding is the only possible step.
        const int op = ordenes.empty() ? 0 : int(rng() % 5);
        ui.clear();
        QString que;
        if (op == 0) {
            ordenes.push_back(agrega(++numero, rng));
            que = QStringLiteral("add %1").arg(numero);
            ++hechos[0];
        } else {
            // Picks an existing order at random; an operation may refuse it, and the amounts are
            // checked after refusals too.
            const ClaveOrden oc = ordenes[rng() % ordenes.size()];
            bool ok = false;
            if (op == 1) {
                ok = ProcesaOC(*ctx, oc);
                que = S("process ");
            } else if (op == 2) {
                ok = CancelaOC(*ctx, oc, S("ERROR DE CAPTURA"));
                que = S("cancel ");
            } else if (op == 3) {
                const RenglonCuentaOC r{S(Cuentas[rng() % 3]), S("01"), S("01"), 1};
                // Releases the chosen account's row either as cancelled or as saved, chosen at
                // random.
                const LiberaSaldo como = rng() % 2 ? LiberaSaldo::Cancelar : LiberaSaldo::Ahorrar;
                ok = LiberaSaldoOC(*ctx, oc, r, como);
                que = S("balance ");
            } else {
                ok = BorraOC(*ctx, oc);
                if (ok) {
                    // Whatever the header's delete left of the order goes as well.
                    for (const char* t : {"KRVOCD", "KRVOCCuenta", "KRVOCSubCuenta", "KRVOCSubSubCuenta"})
                        db().execute(QStringLiteral("DELETE FROM %1 WHERE Cia = ? AND Oficina = ? AND NumOC = ?")
                                         .arg(S(t)),
                                     {oc.Cia, oc.Oficina, oc.NumOC});
                    // Drops the order from the pool so later steps stop picking it; this happens
                    // only when the delete succeeded.
                    ordenes.erase(std::find_if(ordenes.begin(), ordenes.end(),
                                               [&](const ClaveOrden& x) { return x.NumOC == oc.NumOC; }));
                }
                que = S("delete ");
            }
            que += oc.texto();
            // Adds are counted every time; the other operations count only when they report
            // success.
            if (ok) ++hechos[op];
        }
        // The ASSERT stops the run at the first step that breaks the rule, naming the step and the
        // operation.
        const QStringList d = diferencias();
        ASSERT_TRUE(d.isEmpty()) << "step " << paso << " (" << que.toStdString() << "): "
                                 << d.join(S("; ")).toStdString();
    }
    // The run did every operation at least once.
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(hechos[i], 0) << i;
}
