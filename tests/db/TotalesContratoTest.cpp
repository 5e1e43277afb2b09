/*
 * Tests the refresh of contract totals, its reporting wrappers, the record rules of the contract's
 * distribution tables and the consistency check with repair. The fixture writes works, contracts,
 * leaves and change orders straight into the tables with its helpers. It then calls
 * RecalculaTotalesContrato, or posts rows through Dataset so the rules run, and reads the stored
 * amounts back. All tests share the fixture's context, its fixed clock stamp, the user's access
 * rights and the ui object that collects messages and beeps. Loops that need a fresh database call
 * DbTest::TearDown and SetUp themselves.
 */
#include "core/app/DemoSeed.h"
#include "core/app/ListaModulos.h"
#include "core/contracts/CuentasContratoRules.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/Dataset.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QSqlRecord>

using namespace krv3;

namespace {

// Turns a UTF-8 literal into a QString. Every SQL text, key and value below goes through it.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Two contracts of the same company and office. C2 appears only where a second contract of the
// work is needed.
const ClaveContrato C1{S("CIA1"), S("01"), S("C1")};
const ClaveContrato C2{S("CIA1"), S("01"), S("C2")};

// A contract of office 01 over the works of that office, its rows stored directly, refreshed by
// the operations and the record rules of its distribution.
class TotalesContratoTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Nothing is configured when the base fixture skipped the test.
        if (IsSkipped()) return;
        // With code widths of 3, 2 and 2, the rules pad a typed sub-account or leaf code such as
        // "1" to "01". The posting tests below expect exactly that.
        ctx->parametros.SICDigitosCuenta = 3;
        ctx->parametros.SICDigitosSubCuenta = 2;
        ctx->parametros.SICDigitosSubSubCuenta = 2;
        ctx->usuario.Usuario = S("ANA LOPEZ");
        // The rights test shows that the distribution tables need 65 and the change orders need
        // 69. Granting all three lets the other tests post freely.
        grant(S("60,65,69"));
        stamp = QDateTime(QDate(2026, 5, 4), QTime(11, 30));
        // The clock returns the member stamp through this, so dates written by the rules and by
        // the refresh can be compared with stamp.date().
        ctx->reloj.setPcClock([this] { return stamp; });
    }
    void grant(const QString& positions) {
        bool ok = false;
        // ASSERT_TRUE inside a void helper only leaves the helper. A failed parse still marks the
        // test as failed.
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
        ASSERT_TRUE(ok);
    }
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }
    // Reads a single value as Money, so comparisons below are exact to four decimals rather than
    // floating point.
    Money monto(const char* sql, const Binds& b = {}) { return Money::fromVariant(db().scalar(S(sql), b)); }
    int entero(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toInt(); }

    // A work with leaves 100-01-01 and 100-02-01 (budget 1,000 each) and 200-01-01 (budget 500).
    void obra(const char* numero, const char* tipo) {
        // The work budget of 2500 is the sum of the three leaf budgets built next: 1000 + 1000 +
        // 500.
        exec("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Presupuesto) VALUES ('01', ?, 'OBRA', ?, "
             "'ACTIVA', 2500)",
             {S(numero), S(tipo)});
        // Each leaf is inserted first. Its sub-account and account are added only when missing,
        // because leaves 100-01-01 and 100-02-01 share account 100.
        for (const auto& [c, sc, ssc, p] : {std::tuple{"100", "01", "01", "1000"},
                                            {"100", "02", "01", "1000"},
                                            {"200", "01", "01", "500"}}) {
            nodoObra("KRVObraSubSubCuenta", numero, {S(c), S(sc), S(ssc)}, p);
            // Parents are created with a budget of 0 and get their real budget from the roll-up
            // updates after the loop.
            if (!entero("SELECT COUNT(*) FROM KRVObraSubCuenta WHERE Obra = ? AND Cuenta = ? AND SubCuenta = ?",
                        {S(numero), S(c), S(sc)}))
                nodoObra("KRVObraSubCuenta", numero, {S(c), S(sc)}, "0");
            if (!entero("SELECT COUNT(*) FROM KRVObraCuenta WHERE Obra = ? AND Cuenta = ?", {S(numero), S(c)}))
                nodoObra("KRVObraCuenta", numero, {S(c)}, "0");
        }
        // Budgets of the upper levels as the work's roll-up leaves them.
        exec("UPDATE KRVObraSubCuenta SET Presupuesto = (SELECT SUM(Presupuesto) FROM KRVObraSubSubCuenta H WHERE "
             "H.Oficina = KRVObraSubCuenta.Oficina AND H.Obra = KRVObraSubCuenta.Obra AND H.Cuenta = "
             "KRVObraSubCuenta.Cuenta AND H.SubCuenta = KRVObraSubCuenta.SubCuenta)");
        // Each account takes the sum of all its leaves directly, which gives 2000 for account 100
        // and 500 for account 200. Sub-accounts end at 1000, 1000 and 500.
        exec("UPDATE KRVObraCuenta SET Presupuesto = (SELECT SUM(Presupuesto) FROM KRVObraSubSubCuenta H WHERE "
             "H.Oficina = KRVObraCuenta.Oficina AND H.Obra = KRVObraCuenta.Obra AND H.Cuenta = KRVObraCuenta.Cuenta)");
    }
    void nodoObra(const char* tabla, const char* numero, const QStringList& codigos, const char* presupuesto) {
        // The column list is cut to as many codes as were given. Two codes, for example, give
        // "Cuenta, SubCuenta" and two "?" placeholders.
        const QStringList cols = QStringList{S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")}.mid(0, codigos.size());
        // Bind order follows the VALUES list: the work number, then the codes, then the budget.
        Binds b = {S(numero)};
        for (const QString& c : codigos)
            b << c;
        b << S(presupuesto);
        db().execute(S("INSERT INTO %1 (Oficina, Obra, %2, Nombre, Presupuesto) VALUES ('01', ?, %3, 'NODO', ?)")
                         .arg(S(tabla), cols.join(S(", ")), QStringList(int(codigos.size()), S("?")).join(S(", "))),
                     b);
    }
    void contrato(const ClaveContrato& k, const char* estatus, const char* tipoObra) {
        // The contract is stored with nothing paid and no totals. Its amounts come only from a
        // refresh or from the rules.
        exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Estatus, TipoObra, Pagado) VALUES (?, ?, ?, "
             "'CONTRATO', ?, ?, 0)",
             {k.Cia, k.Oficina, k.Contrato, S(estatus), S(tipoObra)});
    }
    // A leaf of the contract with its account, sub-account and work rows, stored directly.
    void hoja(const ClaveContrato& k, const char* numero, const char* c, const char* sc, const char* ssc,
              const char* importe) {
        const Binds base = {k.Cia, k.Oficina, k.Contrato, S(numero)};
        // Each parent level is inserted only if missing, so several leaves of one contract share
        // their work, account and sub-account rows. The leaf itself is always inserted, at a rate
        // of 1.
        if (!entero("SELECT COUNT(*) FROM KRVContratoObra WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ?",
                    base))
            exec("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES (?, ?, ?, ?, 'OBRA')",
                 base);
        if (!entero("SELECT COUNT(*) FROM KRVContratoCuenta WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ? "
                    "AND Cuenta = ?",
                    base + Binds{S(c)}))
            exec("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES (?, ?, ?, ?, ?, "
                 "'CTA')",
                 base + Binds{S(c)});
        if (!entero("SELECT COUNT(*) FROM KRVContratoSubCuenta WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND "
                    "Obra = ? AND Cuenta = ? AND SubCuenta = ?",
                    base + Binds{S(c), S(sc)}))
            exec("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, Nombre) VALUES (?, "
                 "?, ?, ?, ?, ?, 'SCTA')",
                 base + Binds{S(c), S(sc)});
        exec("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
             "Nombre, Monto, TipoCambio) VALUES (?, ?, ?, ?, ?, ?, ?, 'SSCTA', ?, 1)",
             base + Binds{S(c), S(sc), S(ssc), S(importe)});
    }
    void orden(const ClaveContrato& k, const char* numero, const char* c, const char* sc, const char* ssc, int n,
               const char* importe) {
        // A change order is stored with no dollars, a rate of 1 and type 'NA', whatever the sign
        // of its amount. The refresh tests only depend on MontoAgregado.
        exec("INSERT INTO KRVContratoSubSubCuentaA (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
             "OrdenCambio, Nombre, MontoAgregado, Dolares, TipoCambio, Tipo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'SSCTA', "
             "?, 0, 1, 'NA')",
             {k.Cia, k.Oficina, k.Contrato, S(numero), S(c), S(sc), S(ssc), n, S(importe)});
    }
    // Every row of the contract and work tables, as text, stamps included.
    QStringList filas() {
        QStringList out;
        for (const char* t : {"KRVContrato", "KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta",
                              "KRVContratoSubSubCuenta", "KRVContratoSubSubCuentaA", "KRVObra", "KRVObraCuenta",
                              "KRVObraSubCuenta", "KRVObraSubSubCuenta"}) {
            // SELECT * brings every column, so update stamps and flags are compared as well as
            // amounts.
            QSqlQuery q = db().exec(S("SELECT * FROM %1").arg(S(t)));
            QStringList rows;
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.record().count(); ++i)
                    v << q.record().fieldName(i) + S("=") + q.value(i).toString();
                rows << v.join(S(";"));
            }
            // Rows are sorted and each block is headed by its table name. Two snapshots therefore
            // match regardless of the order the database returns rows in.
            rows.sort();
            out << S(t) << rows;
        }
        return out;
    }
    // A contract of 1,000 + 500 with change orders of +200 and -50 on a CONSTRUCCION work.
    void contratoBase(const char* tipoObra = "CONSTRUCCION") {
        // Traced totals: Monto = 1000 + 500 = 1500, MontoAgregado = 200 - 50 = 150, and the
        // revised amount is 1650. Account 200 of the work gets no contract row.
        obra("0001", tipoObra);
        contrato(C1, "ABIERTO", tipoObra);
        hoja(C1, "0001", "100", "01", "01", "1000");
        hoja(C1, "0001", "100", "02", "01", "500");
        orden(C1, "0001", "100", "01", "01", 1, "200");
        orden(C1, "0001", "100", "02", "01", 1, "-50");
    }
    QStringList auditoria() {
        QStringList out;
        // Sorting by time and then by text keeps the list stable even when every entry carries the
        // same fixed stamp.
        QSqlQuery q = db().exec(S("SELECT Referencia FROM KRVUsuarioLog ORDER BY FechaHora, Referencia"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QDateTime stamp;
};

// ------------------------------------------------------------------ the refresh

TEST_F(TotalesContratoTest, AmountsAndChangeOrdersRollUpToTheContractAndItsConstructionWork) {
    contratoBase();
    // The fixture's helpers store no exercised amount, so the committed amount is expected to
    // equal the revised amount, 1650.
    RecalculaTotalesContrato(db(), C1, stamp);

    const Binds k = {S("CIA1"), S("01"), S("C1")};
    EXPECT_EQ(monto("SELECT Monto FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?", k), m("1500"));
    EXPECT_EQ(monto("SELECT MontoAgregado FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?", k), m("150"));
    EXPECT_EQ(monto("SELECT MontoRevisado FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?", k), m("1650"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?", k), m("1650"));
    // Only the date part of the stamp is checked.
    EXPECT_EQ(db().scalar(S("SELECT UltimaActualizacion FROM KRVContrato")).toDate(), stamp.date());
    // Traced examples: sub-account 100-01 of the work gets 1000 + 200 = 1200, and leaf 100-02-01
    // gets 500 - 50 = 450 committed. Account 200, which no contract touches, gets 0.
    const struct {
        const char* sql;
        const char* esperado;
    } cases[] = {
        {"SELECT MontoAgregado FROM KRVContratoSubSubCuenta WHERE SubCuenta = '01'", "200"},
        {"SELECT MontoAgregado FROM KRVContratoSubSubCuenta WHERE SubCuenta = '02'", "-50"},
        {"SELECT Monto FROM KRVContratoSubCuenta WHERE SubCuenta = '02'", "500"},
        {"SELECT MontoAgregado FROM KRVContratoSubCuenta WHERE SubCuenta = '02'", "-50"},
        {"SELECT Monto FROM KRVContratoCuenta", "1500"},
        {"SELECT MontoAgregado FROM KRVContratoCuenta", "150"},
        {"SELECT Monto FROM KRVContratoObra", "1500"},
        {"SELECT MontoAgregado FROM KRVContratoObra", "150"},
        {"SELECT Comprometido FROM KRVContratoObra", "1650"},
        // The work's tree: contract and committed amounts at every level.
        {"SELECT ContratosMonto FROM KRVObra", "1650"},
        {"SELECT Comprometido FROM KRVObra", "1650"},
        {"SELECT ContratosMonto FROM KRVObraCuenta WHERE Cuenta = '100'", "1650"},
        {"SELECT Comprometido FROM KRVObraCuenta WHERE Cuenta = '100'", "1650"},
        {"SELECT ContratosMonto FROM KRVObraSubCuenta WHERE Cuenta = '100' AND SubCuenta = '01'", "1200"},
        {"SELECT Comprometido FROM KRVObraSubSubCuenta WHERE Cuenta = '100' AND SubCuenta = '02'", "450"},
        {"SELECT ContratosMonto FROM KRVObraCuenta WHERE Cuenta = '200'", "0"},
    };
    // The failing query is streamed so the case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(monto(c.sql), m(c.esperado)) << c.sql;
}

// The same change typed through the record rules: each post refreshes the contract and the work.
TEST_F(TotalesContratoTest, PostingLeavesAndChangeOrdersThroughTheRulesRefreshesEverything) {
    obra("0001", "CONSTRUCCION");
    contrato(C1, "ABIERTO", "CONSTRUCCION");
    // The work row of the contract is stored directly. Only the levels below it go through the
    // rules.
    exec("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES ('CIA1', '01', 'C1', '0001', "
         "'OBRA')");
    Dataset cuentas(*ctx, S("KRVContratoCuenta"));
    Dataset subcuentas(*ctx, S("KRVContratoSubCuenta"));
    Dataset hojas(*ctx, S("KRVContratoSubSubCuenta"));
    Dataset ordenes(*ctx, S("KRVContratoSubSubCuentaA"));
    // Fills the key columns, then as many of Cuenta, SubCuenta and SubSubCuenta as codes are
    // given, plus the name that every level needs.
    const auto claves = [](Dataset& ds, QStringList codigos) {
        ds.setValue(S("Cia"), S("CIA1"));
        ds.setValue(S("Oficina"), S("01"));
        ds.setValue(S("Contrato"), S("C1"));
        ds.setValue(S("Obra"), S("0001"));
        const QStringList cols = {S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")};
        for (int i = 0; i < codigos.size(); ++i)
            ds.setValue(cols[i], codigos[i]);
        ds.setValue(S("Nombre"), S("PARTIDA"));
    };
    // A filter matching nothing opens an empty dataset to append into.
    cuentas.open(S("1 = 0"));
    cuentas.append();
    claves(cuentas, {S("100")});
    cuentas.post();
    subcuentas.open(S("1 = 0"));
    // Sub-accounts are typed as "1" and "2". The leaves and change orders below refer to them as
    // "01" and "02", which relies on the padding rule.
    for (const char* sc : {"1", "2"}) {
        subcuentas.append();
        claves(subcuentas, {S("100"), S(sc)});
        subcuentas.post();
    }
    hojas.open(S("1 = 0"));
    for (const auto& [sc, importe] : {std::pair{"01", "1000"}, {"02", "500"}}) {
        hojas.append();
        // The leaf code "1" must be stored as "01" for the count check below to find both leaves.
        claves(hojas, {S("100"), S(sc), S("1")});
        hojas.setMoney(S("Monto"), m(importe));
        hojas.post();
    }
    ordenes.open(S("1 = 0"));
    for (const auto& [sc, importe] : {std::pair{"01", "200"}, {"02", "-50"}}) {
        ordenes.append();
        claves(ordenes, {S("100"), S(sc), S("01")});
        ordenes.setMoney(S("MontoAgregado"), m(importe));
        ordenes.post();
    }
    // Two leaves coded '01' show that the typed "1" was padded on post.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVContratoSubSubCuenta WHERE Cuenta = '100' AND SubSubCuenta = '01'"), 2);
    EXPECT_EQ(monto("SELECT Monto FROM KRVContrato"), m("1500"));
    EXPECT_EQ(monto("SELECT MontoAgregado FROM KRVContrato"), m("150"));
    EXPECT_EQ(monto("SELECT MontoRevisado FROM KRVContrato"), m("1650"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra"), m("1650"));
    EXPECT_EQ(monto("SELECT ContratosMonto FROM KRVObraSubSubCuenta WHERE SubCuenta = '02' AND Cuenta = '100'"),
              m("450"));
    // The -50 change order was posted with no type set, and its audit entry calls it DEDUCTIVA.
    // The rules therefore choose the type from the sign.
    const QStringList a = auditoria();
    EXPECT_TRUE(a.contains(S("Alta Obra: 0001 Cta: 100 SCta: 01 SSCta: 01 en Contrato: CIA1-01-C1"))) << a.join(S("\n")).toStdString();
    EXPECT_TRUE(a.contains(S("Alta Tipo: DEDUCTIVA Obra: 0001 Cta: 100 SCta: 02 SSCta: 01 Ord.Cambio: 1 Contrato: "
                             "CIA1-01-C1")));
}

TEST_F(TotalesContratoTest, AClosedOrCancelledContractChangesNothing) {
    for (const char* estatus : {"CERRADO", "CANCELADO"}) {
        SCOPED_TRACE(estatus);
        // Each status starts from a new database, so rows from the previous pass cannot affect the
        // snapshot.
        DbTest::TearDown();
        SetUp();
        contratoBase();
        exec("UPDATE KRVContrato SET Estatus = ?", {S(estatus)});
        // Impossible work amounts are planted so that any write by a refresh would show up in the
        // snapshot comparison.
        exec("UPDATE KRVObra SET ContratosMonto = 77, Comprometido = 88");
        const QStringList antes = filas();
        RecalculaTotalesContrato(db(), C1, stamp);
        // For a closed or cancelled contract the wrapper still reports success, while leaving
        // every row untouched.
        EXPECT_TRUE(ActualizaTotalesContrato(*ctx, C1));
        EXPECT_EQ(filas(), antes);
    }
}

// Only a CONSTRUCCION contract gives committed amounts: another feeds the works' contract
// amounts and leaves their committed amounts (and its own) to the purchase orders.
TEST_F(TotalesContratoTest, ANonConstructionContractFeedsContractAmountsButNotCommitted) {
    contratoBase("EDIFICACION");
    // Committed amounts are planted at several levels. They must survive the refresh because the
    // contract is not CONSTRUCCION.
    exec("UPDATE KRVObra SET Comprometido = 77");
    exec("UPDATE KRVObraCuenta SET Comprometido = 7");
    exec("UPDATE KRVContrato SET Comprometido = 5");
    exec("UPDATE KRVContratoObra SET Comprometido = 3");
    RecalculaTotalesContrato(db(), C1, stamp);
    EXPECT_EQ(monto("SELECT ContratosMonto FROM KRVObra"), m("1650"));
    EXPECT_EQ(monto("SELECT ContratosMonto FROM KRVObraCuenta WHERE Cuenta = '100'"), m("1650"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra"), m("77"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObraCuenta WHERE Cuenta = '100'"), m("7"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVContrato"), m("5"));
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVContratoObra"), m("3"));
    // The contract's own revised amount, 1500 + 150, is still computed for this work type.
    EXPECT_EQ(monto("SELECT MontoRevisado FROM KRVContrato"), m("1650"));
}

// Every contract of the work counts in its contract amounts, whatever its status.
TEST_F(TotalesContratoTest, TheWorkSumsAllItsContracts) {
    contratoBase();
    contrato(C2, "CERRADO", "CONSTRUCCION");
    // C2 is closed and never refreshed. Its 300 on leaf 100-01-01 is expected to count anyway: the
    // work gets 1650 + 300 = 1950, and the leaf gets 1000 + 200 + 300 = 1500.
    hoja(C2, "0001", "100", "01", "01", "300");
    RecalculaTotalesContrato(db(), C1, stamp);
    EXPECT_EQ(monto("SELECT ContratosMonto FROM KRVObra"), m("1950"));
    EXPECT_EQ(monto("SELECT ContratosMonto FROM KRVObraSubSubCuenta WHERE Cuenta = '100' AND SubCuenta = '01'"),
              m("1500"));
    // Committed also includes the closed contract's 300.
    EXPECT_EQ(monto("SELECT Comprometido FROM KRVObra"), m("1950"));
    // The other contract's own totals stay as they were.
    EXPECT_EQ(monto("SELECT Monto FROM KRVContrato WHERE Contrato = 'C2'"), m("0"));
}

// A node whose last row below went away sums to zero instead of keeping its old amount.
TEST_F(TotalesContratoTest, ANodeWithNothingLeftBelowItBecomesZero) {
    // Each case deletes rows after a first refresh has already written amounts. The second refresh
    // must then reset those amounts to zero rather than leave them stale.
    const struct {
        const char* nombre;
        const char* borra;
        std::vector<std::pair<const char*, const char*>> esperados;
    } cases[] = {
        {"last change order of a leaf",
         "DELETE FROM KRVContratoSubSubCuentaA WHERE SubCuenta = '02'",
         {{"SELECT MontoAgregado FROM KRVContratoSubSubCuenta WHERE SubCuenta = '02'", "0"},
          {"SELECT MontoAgregado FROM KRVContratoSubCuenta WHERE SubCuenta = '02'", "0"},
          {"SELECT MontoAgregado FROM KRVContrato", "200"}}},
        {"last leaf of a sub-account",
         "DELETE FROM KRVContratoSubSubCuenta WHERE SubCuenta = '02'",
         {{"SELECT Monto FROM KRVContratoSubCuenta WHERE SubCuenta = '02'", "0"},
          {"SELECT MontoAgregado FROM KRVContratoSubCuenta WHERE SubCuenta = '02'", "0"},
          {"SELECT ContratosMonto FROM KRVObraSubSubCuenta WHERE Cuenta = '100' AND SubCuenta = '02'", "0"},
          {"SELECT ContratosMonto FROM KRVObraSubCuenta WHERE Cuenta = '100' AND SubCuenta = '02'", "0"},
          {"SELECT Comprometido FROM KRVObraSubCuenta WHERE Cuenta = '100' AND SubCuenta = '02'", "0"},
          {"SELECT Monto FROM KRVContrato", "1000"}}},
        {"every leaf of the contract",
         "DELETE FROM KRVContratoSubSubCuenta",
         {{"SELECT Monto FROM KRVContratoCuenta", "0"},
          {"SELECT Monto FROM KRVContratoObra", "0"},
          {"SELECT MontoRevisado FROM KRVContrato", "0"},
          {"SELECT ContratosMonto FROM KRVObra", "0"},
          {"SELECT Comprometido FROM KRVObra", "0"},
          {"SELECT ContratosMonto FROM KRVObraCuenta WHERE Cuenta = '100'", "0"}}},
    };
    // Each case runs on a new database.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nombre);
        DbTest::TearDown();
        SetUp();
        contratoBase();
        // The first refresh writes the amounts that the delete will make stale.
        RecalculaTotalesContrato(db(), C1, stamp);
        exec(c.borra);
        // In the second case the -50 change order of the deleted leaf stays in its table. The
        // expected zeros show that a change order counts only through a leaf that still exists.
        RecalculaTotalesContrato(db(), C1, stamp);
        for (const auto& [sql, esperado] : c.esperados)
            EXPECT_EQ(monto(sql), m(esperado)) << sql;
    }
}

TEST_F(TotalesContratoTest, RunningTwiceGivesTheSameRows) {
    // Running twice with the same stamp must leave identical rows, stamps included.
    contratoBase();
    RecalculaTotalesContrato(db(), C1, stamp);
    const QStringList una = filas();
    RecalculaTotalesContrato(db(), C1, stamp);
    EXPECT_EQ(filas(), una);
}

// A row fits while the work's available budget is not below minus one cent.
TEST_F(TotalesContratoTest, BudgetFlagsAllowMinusOneCent) {
    // The tolerance traced for the leaf budget of 1000: an amount of 1000.01 leaves -0.01
    // available, which is not below minus one cent, so it fits. An amount of 1000.02 leaves -0.02,
    // so it does not fit.
    const struct {
        const char* importe; // of the contract's only leaf, whose budget is 1,000
        bool cabe;
    } cases[] = {{"999.99", true}, {"1000", true}, {"1000.01", true}, {"1000.02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.importe);
        DbTest::TearDown();
        // Each amount runs on a new database.
        SetUp();
        obra("0001", "CONSTRUCCION");
        // Only this leaf holds budget, so the work and the leaf have the same available amount.
        exec("UPDATE KRVObra SET Presupuesto = 1000");
        // The upper levels are cut so that only account 100 and sub-account 100-01 hold the 1000
        // budget.
        exec("UPDATE KRVObraCuenta SET Presupuesto = CASE WHEN Cuenta = '100' THEN 1000 ELSE 0 END");
        exec("UPDATE KRVObraSubCuenta SET Presupuesto = CASE WHEN Cuenta = '100' AND SubCuenta = '01' THEN 1000 ELSE 0 "
             "END");
        contrato(C1, "ABIERTO", "CONSTRUCCION");
        hoja(C1, "0001", "100", "01", "01", c.importe);
        RecalculaTotalesContrato(db(), C1, stamp);
        // The same fit flag is expected at every level of the contract's distribution.
        for (const char* t : {"KRVContratoCuenta", "KRVContratoSubCuenta", "KRVContratoSubSubCuenta"})
            EXPECT_EQ(entero(QStringLiteral("SELECT EstatusPresupuesto FROM %1").arg(S(t)).toUtf8().constData()),
                      c.cabe ? 1 : 0)
                << t;
        // The G flags of the contract's work row and of the contract itself follow the same case.
        EXPECT_EQ(entero("SELECT EstatusPresupuestoG FROM KRVContratoObra"), c.cabe ? 1 : 0);
        EXPECT_EQ(entero("SELECT EstatusPresupuesto FROM KRVContrato"), c.cabe ? 1 : 0);
        EXPECT_EQ(entero("SELECT EstatusPresupuestoG FROM KRVContrato"), c.cabe ? 1 : 0);
    }
}

TEST_F(TotalesContratoTest, RetentionsComeFromProcessedNotCancelledReceptionsOnly) {
    contratoBase();
    // A second work, 0002, is added to the contract. It has no reception rows.
    hoja(C1, "0002", "100", "01", "01", "10");
    const struct {
        int numRec;
        const char* contrato;
        int procesada;
        const char* estatus;
    } recepciones[] = {{1, "C1", 1, "Pagada"}, {2, "C1", 1, "No Pagada"}, {3, "C1", 0, "Pendiente"},
                       {4, "C1", 1, "Cancelada"}, {5, "C2", 1, "Pagada"}};
    for (const auto& r : recepciones) {
        const int n = r.numRec;
        exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, Contrato, Procesada, Estatus, RetencionFG, AmortizadoFG, "
             "RetencionISR, RetencionIVA) VALUES ('CIA1', '01', ?, ?, ?, ?, ?, ?, ?, ?)",
             {n, S(r.contrato), r.procesada, S(r.estatus), 100 * n, 10 * n, 1 * n, 2 * n});
        exec("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, RetencionISR, RetencionIVA) VALUES ('CIA1', '01', ?, "
             "'0001', ?, ?)",
             {n, 1 * n, 2 * n});
    }
    // Planting 99 on every work row shows that each one is rewritten. Work 0002 must drop to 0
    // rather than keep the old value.
    exec("UPDATE KRVContratoObra SET RetencionISR = 99, RetencionIVA = 99");
    EXPECT_TRUE(ActualizaRetencionesContrato(*ctx, C1));
    // Receptions 1 and 2 only.
    EXPECT_EQ(monto("SELECT RetencionFG FROM KRVContrato"), m("300"));
    EXPECT_EQ(monto("SELECT AmortizadoFG FROM KRVContrato"), m("30"));
    EXPECT_EQ(monto("SELECT RetencionISR FROM KRVContrato"), m("3"));
    EXPECT_EQ(monto("SELECT RetencionIVA FROM KRVContrato"), m("6"));
    EXPECT_EQ(monto("SELECT RetencionISR FROM KRVContratoObra WHERE Obra = '0001'"), m("3"));
    EXPECT_EQ(monto("SELECT RetencionIVA FROM KRVContratoObra WHERE Obra = '0001'"), m("6"));
    // A work of the contract with no receptions has nothing withheld.
    EXPECT_EQ(monto("SELECT RetencionISR FROM KRVContratoObra WHERE Obra = '0002'"), m("0"));
    EXPECT_EQ(monto("SELECT RetencionIVA FROM KRVContratoObra WHERE Obra = '0002'"), m("0"));
}

// A failure is reported through the error pattern with the contract's key, and nothing of the
// refresh is kept.
TEST_F(TotalesContratoTest, AFailureIsReportedWithTheContractKey) {
    contratoBase();
    exec("UPDATE KRVContrato SET Monto = 5");
    // Dropping the change-order table makes the refresh fail partway. Monto must stay at the
    // planted 5.
    exec("DROP TABLE KRVContratoSubSubCuentaA");
    EXPECT_FALSE(ActualizaTotalesContrato(*ctx, C1));
    EXPECT_TRUE(ui.messages.contains(S("Error al Actualizar Totales de Contrato: CIA1-01-C1"))) << ui.messages.join(S("\n")).toStdString();
    EXPECT_EQ(monto("SELECT Monto FROM KRVContrato"), m("5"));
    // Messages are cleared so the retention failure is checked on its own.
    ui.clear();
    // Dropping the table of reception work rows makes the retention refresh fail.
    exec("DROP TABLE KRVRecObra");
    EXPECT_FALSE(ActualizaRetencionesContrato(*ctx, C1));
    EXPECT_TRUE(ui.messages.contains(S("Error al Actualizar Totales Retenciones de Contrato: CIA1-01-C1")));
}

// ------------------------------------------------------------------ the record rules

TEST_F(TotalesContratoTest, ALeafTakesDefaultsPaddingAndDollarConversion) {
    obra("0001", "CONSTRUCCION");
    contrato(C1, "ABIERTO", "CONSTRUCCION");
    // The directly inserted leaf 01 gives the work's parent rows. The cases below add leaves 02 to
    // 05 under the same sub-account.
    hoja(C1, "0001", "100", "01", "01", "0");
    const struct {
        const char* codigo;
        const char* monto;
        const char* dolares;
        double tipoCambio;
        const char* guardado;
    } cases[] = {
        {"2", "0", "-100", 20, "0"},    // a negative dollar amount does not become pesos here
        {"3", "0", "100", 20, "2000"},  // pesos from dollars at the rate
        {"4", "500", "100", 20, "500"}, // a typed amount is kept
        {"5", "0", "100", 0, "0"},      // no rate, no conversion
    };
    Dataset hojas(*ctx, S("KRVContratoSubSubCuenta"));
    hojas.open(S("1 = 0"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codigo);
        // Each append must bring the defaults again: a rate of 1, no dollars, the budget flag set
        // and the user's name.
        hojas.append();
        EXPECT_EQ(hojas.real(S("TipoCambio")), 1.0);
        EXPECT_EQ(hojas.money(S("Dolares")), Money());
        EXPECT_TRUE(hojas.flag(S("EstatusPresupuesto")));
        EXPECT_EQ(hojas.text(S("Capturo")), S("ANA LOPEZ"));
        for (const auto& [col, v] : {std::pair{"Cia", "CIA1"}, {"Oficina", "01"}, {"Contrato", "C1"}, {"Obra", "0001"},
                                     {"Cuenta", "100"}, {"SubCuenta", "01"}, {"Nombre", "PARTIDA"}})
            hojas.setValue(S(col), S(v));
        hojas.setValue(S("SubSubCuenta"), S(c.codigo));
        hojas.setMoney(S("Monto"), m(c.monto));
        hojas.setMoney(S("Dolares"), m(c.dolares));
        // The rate is set after the default, so the case's own rate decides the conversion.
        hojas.setValue(S("TipoCambio"), c.tipoCambio);
        hojas.post();
        // The one-digit code is stored padded, so the query prefixes "0".
        EXPECT_EQ(monto("SELECT Monto FROM KRVContratoSubSubCuenta WHERE SubSubCuenta = ?",
                        {S("0") + S(c.codigo)}),
                  m(c.guardado));
    }
}

TEST_F(TotalesContratoTest, AChangeOrderTakesItsTypeAndTheNextNumberOfItsLeaf) {
    obra("0001", "CONSTRUCCION");
    contrato(C1, "ABIERTO", "CONSTRUCCION");
    hoja(C1, "0001", "100", "01", "01", "1000");
    hoja(C1, "0001", "100", "02", "01", "1000");
    const struct {
        const char* subCuenta;
        const char* monto;
        const char* dolares;
        double tipoCambio;
        const char* guardado;
        const char* tipo;
        int numero;
    } cases[] = {
        {"01", "-5000", "0", 1, "-5000", "DEDUCTIVA", 1},
        {"01", "0", "-100", 20, "-2000", "DEDUCTIVA", 2},
        {"02", "0", "0", 1, "0", "NA", 1},
        {"02", "250.5", "0", 1, "250.5", "ADITIVA", 2},
        {"01", "0", "100", 20, "2000", "ADITIVA", 3},
    };
    Dataset ordenes(*ctx, S("KRVContratoSubSubCuentaA"));
    ordenes.open(S("1 = 0"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subCuenta) + " " + c.monto + " " + c.dolares);
        // A new change order starts as type NA, number 0 and the clock's date. Number and type are
        // set on post.
        ordenes.append();
        EXPECT_EQ(ordenes.text(S("Tipo")), S("NA"));
        EXPECT_EQ(ordenes.integer(S("OrdenCambio")), 0);
        EXPECT_EQ(ordenes.date(S("Fecha")), stamp.date());
        for (const auto& [col, v] : {std::pair{"Cia", "CIA1"}, {"Oficina", "01"}, {"Contrato", "C1"}, {"Obra", "0001"},
                                     {"Cuenta", "100"}, {"Nombre", "PARTIDA"}, {"SubSubCuenta", "1"}})
            ordenes.setValue(S(col), S(v));
        ordenes.setValue(S("SubCuenta"), S(c.subCuenta));
        ordenes.setMoney(S("MontoAgregado"), m(c.monto));
        ordenes.setMoney(S("Dolares"), m(c.dolares));
        ordenes.setValue(S("TipoCambio"), c.tipoCambio);
        ordenes.post();
        EXPECT_EQ(ordenes.money(S("MontoAgregado")), m(c.guardado));
        EXPECT_EQ(ordenes.text(S("Tipo")), S(c.tipo));
        EXPECT_EQ(ordenes.integer(S("OrdenCambio")), c.numero);
        EXPECT_EQ(ordenes.text(S("SubSubCuenta")), S("01"));
    }
    // The contract's added amount is the sum of all five orders: -5000 - 2000 + 0 + 250.5 + 2000 =
    // -4749.5.
    EXPECT_EQ(monto("SELECT MontoAgregado FROM KRVContrato"), m("-4749.5"));
}

TEST_F(TotalesContratoTest, RightsGuardTheDistributionAndTheChangeOrders) {
    obra("0001", "CONSTRUCCION");
    contrato(C1, "ABIERTO", "CONSTRUCCION");
    const struct {
        const char* tabla;
        const char* derechos;
        const char* mensaje;
    } cases[] = {
        {"KRVContratoObra", "69", "Nivel de Acceso 65 Restringido"},
        {"KRVContratoCuenta", "69", "Nivel de Acceso 65 Restringido"},
        {"KRVContratoSubCuenta", "69", "Nivel de Acceso 65 Restringido"},
        {"KRVContratoSubSubCuenta", "69", "Nivel de Acceso 65 Restringido"},
        {"KRVContratoSubSubCuentaA", "65", "Nivel de Acceso 69 Restringido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabla);
        grant(S(c.derechos));
        ui.clear();
        Dataset ds(*ctx, S(c.tabla));
        ds.open(S("1 = 0"));
        // Append must abort with exactly that one message and nothing else.
        EXPECT_THROW(ds.append(), Abort);
        EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
    }
    // Deleting needs 65 as well.
    grant(S("60,69"));
    // The leaf is inserted directly, so the missing right does not block it.
    hoja(C1, "0001", "100", "01", "01", "10");
    Dataset hojas(*ctx, S("KRVContratoSubSubCuenta"));
    hojas.open();
    ui.clear();
    // Without 65 the delete aborts, and the count below shows the leaf is still stored.
    EXPECT_THROW(hojas.remove(), Abort);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVContratoSubSubCuenta"), 1);
}

TEST_F(TotalesContratoTest, RowsWithRowsBelowAreNotDeleted) {
    obra("0001", "CONSTRUCCION");
    contrato(C1, "ABIERTO", "CONSTRUCCION");
    // One leaf gives the contract a work, an account and a sub-account, each with a row below it.
    hoja(C1, "0001", "100", "01", "01", "10");
    for (const char* tabla : {"KRVContratoObra", "KRVContratoCuenta", "KRVContratoSubCuenta"}) {
        SCOPED_TRACE(tabla);
        ui.clear();
        Dataset ds(*ctx, S(tabla));
        ds.open();
        // Each parent level must refuse deletion with one message and one beep, and keep its row.
        EXPECT_THROW(ds.remove(), Abort);
        EXPECT_EQ(ui.messages, QStringList{S("No Factible Eliminar porque tiene Información Asociada. Verificar...")});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(S(tabla)).toUtf8().constData()), 1);
    }
}

// A leaf goes with its change orders, and its parents and the work are refreshed in the same unit.
TEST_F(TotalesContratoTest, DeletingALeafDeletesItsChangeOrdersAndRefreshes) {
    contratoBase();
    // An extra leaf, 200-01-01 of 100, stays behind, so the totals after the delete have a
    // traceable remainder.
    hoja(C1, "0001", "200", "01", "01", "100");
    RecalculaTotalesContrato(db(), C1, stamp);
    Dataset hojas(*ctx, S("KRVContratoSubSubCuenta"));
    // The filter picks leaf 100-01-01 alone, the one carrying the +200 change order.
    hojas.open(S("SubCuenta = '01' AND Cuenta = '100'"));
    ASSERT_EQ(hojas.recordCount(), 1);
    // Deleting the leaf also removes its +200 change order. Traced totals: Monto = 500 + 100 =
    // 600, MontoAgregado = -50, and the revised amount is 600 - 50 = 550.
    hojas.remove();
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVContratoSubSubCuentaA WHERE SubCuenta = '01'"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVContratoSubSubCuentaA"), 1);
    EXPECT_EQ(monto("SELECT Monto FROM KRVContratoSubCuenta WHERE Cuenta = '100' AND SubCuenta = '01'"), m("0"));
    EXPECT_EQ(monto("SELECT MontoAgregado FROM KRVContrato"), m("-50"));
    EXPECT_EQ(monto("SELECT MontoRevisado FROM KRVContrato"), m("550"));
    EXPECT_EQ(monto("SELECT ContratosMonto FROM KRVObraSubSubCuenta WHERE Cuenta = '100' AND SubCuenta = '01'"), m("0"));
    EXPECT_TRUE(auditoria().contains(S("Baja Obra: 0001 Cta: 100 SCta: 01 SSCta: 01 en Contrato: CIA1-01-C1")));

    // A change order deleted by itself refreshes too.
    Dataset ordenes(*ctx, S("KRVContratoSubSubCuentaA"));
    ordenes.open();
    // Deleting the remaining -50 order alone brings the revised amount back to 600.
    ordenes.remove();
    EXPECT_EQ(monto("SELECT MontoRevisado FROM KRVContrato"), m("600"));
    EXPECT_TRUE(auditoria().contains(S("Baja  Obra: 0001 Cta: 100 SCta: 02 SSCta: 01 Ord.Cambio: 1 Contrato: CIA1-01-C1")));
}

// A work row of a contract: its defaults and audit; deleting an empty one recomputes the contract.
TEST_F(TotalesContratoTest, AWorkOfTheContractIsAddedAuditedAndDeletedWithARefresh) {
    contratoBase();
    RecalculaTotalesContrato(db(), C1, stamp);
    Dataset obras(*ctx, S("KRVContratoObra"));
    obras.open();
    // A new work row of the contract starts with the budget flag set and every amount at zero.
    obras.append();
    EXPECT_TRUE(obras.flag(S("EstatusPresupuestoG")));
    for (const char* c : {"Monto", "MontoAgregado", "Ejercido", "Comprometido", "RetencionIVA", "RetencionISR"})
        EXPECT_EQ(obras.money(S(c)), Money()) << c;
    for (const auto& [col, v] : {std::pair{"Cia", "CIA1"}, {"Oficina", "01"}, {"Contrato", "C1"}, {"Obra", "0002"},
                                 {"ObraNombre", "OTRA"}})
        obras.setValue(S(col), S(v));
    obras.post();
    EXPECT_TRUE(auditoria().contains(S("Alta Obra: 0002 en Contrato: CIA1-01-C1")));
    // The planted 5 shows that deleting the work recomputes the contract, back to 1500.
    exec("UPDATE KRVContrato SET Monto = 5");
    // The dataset is moved to the new work so that its row, with nothing below it, is the one
    // deleted.
    ASSERT_TRUE(obras.locate({S("Obra")}, {S("0002")}));
    obras.remove();
    EXPECT_TRUE(auditoria().contains(S("Baja Obra: 0002 en Contrato: CIA1-01-C1")));
    EXPECT_EQ(monto("SELECT Monto FROM KRVContrato"), m("1500"));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVContratoObra"), 1);
    // The remaining work, changed by that refresh, is edited again without a clash.
    obras.first();
    obras.edit();
    obras.setValue(S("ObraNombre"), S("OBRA PRINCIPAL"));
    obras.post();
    // The calculated revised amount of the work row is 1500 + 150 = 1650.
    EXPECT_EQ(obras.calc(S("MontoRevisado")).value<Money>(), m("1650"));
}

// A leaf and its refresh are one unit: when the refresh fails, the leaf is not stored either.
TEST_F(TotalesContratoTest, ALeafWhoseRefreshFailsIsNotStored) {
    contratoBase();
    // Without the change-order table, the refresh run by the leaf's post fails.
    exec("DROP TABLE KRVContratoSubSubCuentaA");
    Dataset hojas(*ctx, S("KRVContratoSubSubCuenta"));
    hojas.open(S("1 = 0"));
    hojas.append();
    for (const auto& [col, v] : {std::pair{"Cia", "CIA1"}, {"Oficina", "01"}, {"Contrato", "C1"}, {"Obra", "0001"},
                                 {"Cuenta", "200"}, {"SubCuenta", "01"}, {"SubSubCuenta", "01"}, {"Nombre", "P"}})
        hojas.setValue(S(col), S(v));
    hojas.setMoney(S("Monto"), m("10"));
    EXPECT_THROW(hojas.post(), Abort);
    // After the abort the dataset stays in edit mode with the typed values. The count below shows
    // the leaf was not stored.
    EXPECT_TRUE(hojas.isEditing());
    EXPECT_TRUE(ui.messages.contains(S("Error al Actualizar Totales de Contrato: CIA1-01-C1")));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVContratoSubSubCuenta WHERE Cuenta = '200'"), 0);
}

// Exceeding the budget is told and audited; the row stays posted.
TEST_F(TotalesContratoTest, ExceedingTheBudgetWarnsAndKeepsTheRow) {
    obra("0001", "CONSTRUCCION");
    contrato(C1, "ABIERTO", "CONSTRUCCION");
    // The leaf sits on 200-01-01, whose budget is 500, and the work's global budget is cut to 600.
    hoja(C1, "0001", "200", "01", "01", "100");
    exec("UPDATE KRVObra SET Presupuesto = 600");
    Dataset hojas(*ctx, S("KRVContratoSubSubCuenta"));
    hojas.open();
    ui.clear();
    hojas.edit();
    hojas.setMoney(S("Monto"), m("700"));
    // 700 exceeds both the leaf budget of 500 and the work's 600. Both warnings are expected in
    // this order, and the post still succeeds.
    hojas.post();
    const QStringList avisos = {S("El Contrato: CIA1-01-C1 Excede al Presupuesto de Obra en Cuentas. Revisar..."),
                                S("El Contrato: CIA1-01-C1 Excede al Presupuesto Global de Obra. Revisar...")};
    EXPECT_EQ(ui.messages, avisos);
    EXPECT_EQ(monto("SELECT Monto FROM KRVContratoSubSubCuenta"), m("700"));
    const QStringList a = auditoria();
    for (const QString& t : avisos)
        EXPECT_TRUE(a.contains(t)) << t.toStdString();

    ui.clear();
    hojas.edit();
    // 450 fits both 500 and 600, so no warning is shown.
    hojas.setMoney(S("Monto"), m("450"));
    hojas.post();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("\n")).toStdString();
}

// ------------------------------------------------------------------ verify

TEST_F(TotalesContratoTest, VerifyFindsTamperedAmountsAndRepairMendsThem) {
    contratoBase();
    RecalculaTotalesContrato(db(), C1, stamp);
    // Right after a refresh the check finds nothing.
    EXPECT_TRUE(verificaContratos(db(), false).empty());

    // Four updates plant five differences, because two columns change on the contract.
    exec("UPDATE KRVContrato SET Monto = 1499, RetencionFG = 8");
    exec("UPDATE KRVObraCuenta SET ContratosMonto = 1 WHERE Cuenta = '100'");
    exec("UPDATE KRVObraSubSubCuenta SET Comprometido = 2 WHERE Cuenta = '200'");
    exec("UPDATE KRVContratoSubCuenta SET EstatusPresupuesto = 0 WHERE SubCuenta = '02'");
    const std::vector<Diferencia> found = verificaContratos(db(), false);
    QStringList dif;
    for (const Diferencia& d : found)
        dif << d.tabla + S(" ") + d.clave + S(" ") + d.columna + S(": ") + d.guardado + S(" ") + d.calculado;
    for (const char* esperado : {"KRVContrato CIA1-01-C1 Monto: 1499.0000 1500.0000",
                                 "KRVContrato CIA1-01-C1 RetencionFG: 8.0000 0.0000",
                                 "KRVObraCuenta 01-0001-100 ContratosMonto: 1.0000 1650.0000",
                                 "KRVObraSubSubCuenta 01-0001-200-01-01 Comprometido: 2.0000 0.0000",
                                 "KRVContratoSubCuenta CIA1-01-C1-0001-100-02 EstatusPresupuesto: 0 1"})
        EXPECT_TRUE(dif.contains(S(esperado))) << esperado << "\n" << dif.join(S("\n")).toStdString();
    // Exactly five differences: nothing beyond what was planted is reported.
    EXPECT_EQ(found.size(), 5u) << dif.join(S("\n")).toStdString();

    // With repair on, the check still returns the five it found and writes the computed values, so
    // the check after it is empty.
    EXPECT_EQ(verificaContratos(db(), true).size(), 5u);
    EXPECT_TRUE(verificaContratos(db(), false).empty());
    EXPECT_EQ(monto("SELECT Monto FROM KRVContrato"), m("1500"));
    EXPECT_EQ(monto("SELECT ContratosMonto FROM KRVObraCuenta WHERE Cuenta = '100'"), m("1650"));
}

// The committed amounts of a work that is not CONSTRUCCION belong to its purchase orders.
TEST_F(TotalesContratoTest, VerifyLeavesTheOrdersCommittedAmountsAlone) {
    // The contract is EDIFICACION, so committed amounts on the work and the contract belong to
    // purchase orders.
    contratoBase("EDIFICACION");
    RecalculaTotalesContrato(db(), C1, stamp);
    // Within the work's budget, so the contract's flags stay as they are.
    exec("UPDATE KRVObra SET Comprometido = 123");
    exec("UPDATE KRVContrato SET Comprometido = 4");
    // Any difference reported here fails the test, with its table, key and column.
    for (const Diferencia& d : verificaContratos(db(), false))
        ADD_FAILURE() << (d.tabla + S(" ") + d.clave + S(" ") + d.columna).toStdString();
}

} // namespace

namespace {

class DemoContratosTest : public DbTest {};

// The demo's contracts come refreshed: the checks find nothing to mend, and they show what the
// module holds (statuses, currencies, change orders of both signs, annexes, surveys).
TEST_F(DemoContratosTest, TheDemoContractsAreConsistentAndVaried) {
    // The demo is seeded with its documents folder under the test database's folder.
    seedDemo(db(), S("PLYHUD5072"), tdb->folder() + S("/documentos"));
    // Every difference found across all checks is reported as a separate failure with its full
    // values.
    for (const Diferencia& d : verificaTodo(db(), false))
        ADD_FAILURE() << (d.tabla + S(" ") + d.clave + S(" ") + d.columna + S(": ") + d.guardado + S(" ") + d.calculado)
                             .toStdString();
    const auto n = [&](const char* sql) { return db().scalar(S(sql)).toInt(); };
    EXPECT_EQ(n("SELECT COUNT(*) FROM KRVContrato WHERE Estatus IN ('ABIERTO', 'PENDIENTE')"), 2);
    EXPECT_EQ(n("SELECT COUNT(*) FROM KRVContrato WHERE Estatus = 'CERRADO'"), 1);
    EXPECT_EQ(n("SELECT COUNT(*) FROM KRVContrato WHERE Moneda = 'DOLARES' AND MontoDolares > 0"), 1);
    EXPECT_GE(n("SELECT COUNT(*) FROM KRVContratoSubSubCuentaA WHERE Tipo = 'ADITIVA' AND MontoAgregado > 0"), 1);
    EXPECT_GE(n("SELECT COUNT(*) FROM KRVContratoSubSubCuentaA WHERE Tipo = 'DEDUCTIVA' AND MontoAgregado < 0"), 1);
    EXPECT_EQ(n("SELECT COUNT(*) FROM KRVContratoAnexo WHERE Entregado = 0"), 1);
    EXPECT_EQ(n("SELECT COUNT(*) FROM KRVContrato WHERE FormatoAnexosCompletos = 1"), 2);
    EXPECT_GE(n("SELECT COUNT(*) FROM KRVContratoCalificacion"), 2);
    // No contract may have a revised amount other than Monto + MontoAgregado, or a Monto that is
    // not positive.
    EXPECT_EQ(n("SELECT COUNT(*) FROM KRVContrato WHERE MontoRevisado <> Monto + MontoAgregado OR Monto <= 0"), 0);
    // The construction work's committed amount is what its contracts still owe.
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT Comprometido FROM KRVObra WHERE Oficina = '02' AND Obra = '0001'"))),
              Money::fromVariant(db().scalar(S("SELECT SUM(Monto + MontoAgregado - Ejercido) FROM KRVContratoSubSubCuenta "
                                               "WHERE Oficina = '02' AND Obra = '0001'"))));
    EXPECT_GT(Money::fromVariant(db().scalar(S("SELECT ContratosMonto FROM KRVObra WHERE Oficina = '02' AND Obra = '0001'"))),
              Money());
}

} // namespace
