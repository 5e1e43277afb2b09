/*
 * Tests queries over one contract. The first lists its receptions split into advances and
 * estimates, each with its total converted to the base currency. The second reads the budget
 * balance of a work-tree node at a chosen level. The third renumbers a contract document when
 * another client stores its number first. Helpers insert reception headers and tree nodes carrying
 * the amounts the queries read. The fixture gives the user full access, and every test builds on
 * the key C1.
 */
#include "core/contracts/ContratoRules.h"
#include "core/contracts/RecepcionesContrato.h"
#include "core/contracts/SaldoContrato.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/Dataset.h"
#include "core/data/ListQuery.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Company, office and number of the contract the tests build on.
const ClaveContrato C1{S("AB0001"), S("01"), S("AB-24-001-OB")};

class ConsultasContratoTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ctx->usuario.Usuario = S("ANA LOPEZ");
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(S("all"), &ok);
    }
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }

    // A reception header of a contract with the amounts the queries read.
    void recepcion(const ClaveContrato& k, int numRec, const char* tipo, const char* moneda, const QVariant& total,
                   const QVariant& paridad, const char* factura) {
        // A null type is stored as NULL, not as an empty text. Totals are passed as text, so their
        // decimals reach the database exactly as written.
        exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, Contrato, TipoRecepcion, Moneda, Total, Paridad, Factura) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {k.Cia, k.Oficina, numRec, k.Contrato, tipo ? QVariant(S(tipo)) : QVariant(), S(moneda), total, paridad,
              S(factura)});
    }

    struct Fila {
        int numRec;
        Money totalMonedaBase;
    };
    // Builds the list of advances or of the remaining receptions for one contract. It keeps each
    // row's number and base-currency total in the order the query returns them.
    std::vector<Fila> recepciones(const ClaveContrato& k, bool anticipos) {
        // The base text is empty and the query comes from construye.
        ListQuery q(db().dialect(), QString());
        RecepcionesContrato::construye(q, k, anticipos);
        EXPECT_TRUE(q.rechazo().isEmpty());
        QSqlQuery r = db().exec(q.sql(), q.binds());
        std::vector<Fila> filas;
        while (r.next())
            filas.push_back({r.value(S("NumRec")).toInt(), Money::fromVariant(r.value(S("TotalMonedaBase")))});
        return filas;
    }
};

TEST_F(ConsultasContratoTest, ReceptionsOfAContractSplitIntoAdvancesAndEstimatesWithTheirBaseCurrencyTotal) {
    const ClaveContrato otro{C1.Cia, C1.Oficina, S("AB-24-002-OB")};
    // 1000 dollars at a rate of 17.5 give 17,500 in the base currency.
    recepcion(C1, 1, "ANTICIPO", "DOLARES", S("1000"), 17.5, "F-0003");
    recepcion(C1, 2, "ANTICIPO", "PESOS", S("2500.25"), 17.5, "F-0001"); // pesos: the total as it is
    recepcion(C1, 3, "ESTIMACION", "DOLARES", S("1234.5678"), 17.1234, "F-0002"); // 21,139.99826652
    recepcion(C1, 4, "ESTIMACION", "DOLARES", S("300"), QVariant(), "F-0004"); // no rate: nothing to show
    recepcion(C1, 5, "ESTIMACION", "EUROS", S("0.0005"), 0.5, "F-0005");       // half a unit rounds away
    recepcion(C1, 6, nullptr, "PESOS", S("10"), 1.0, "F-0006");               // no type: an estimate
    // An advance of another contract, which neither list may include.
    recepcion(otro, 7, "ANTICIPO", "PESOS", S("99"), 1.0, "F-0000");

    const std::vector<Fila> anticipos = recepciones(C1, true);
    // Only C1's two advances are returned; the other contract's is left out.
    ASSERT_EQ(anticipos.size(), 2u);
    // By invoice: F-0001 before F-0003.
    EXPECT_EQ(anticipos[0].numRec, 2);
    EXPECT_EQ(anticipos[0].totalMonedaBase, m("2500.25"));
    EXPECT_EQ(anticipos[1].numRec, 1);
    EXPECT_EQ(anticipos[1].totalMonedaBase, m("17500"));

    const std::vector<Fila> estimaciones = recepciones(C1, false);
    // Four estimates, returned in invoice order F-0002, F-0004, F-0005, F-0006, which here matches
    // reception order.
    ASSERT_EQ(estimaciones.size(), 4u);
    // Totals round to four decimals. 1234.5678 × 17.1234 = 21139.99826652 becomes 21139.9983, and
    // 0.0005 × 0.5 = 0.00025 rounds away from zero to 0.0003. A missing rate gives the default
    // Money().
    const struct {
        int numRec;
        Money esperado;
    } casos[] = {{3, m("21139.9983")}, {4, Money()}, {5, m("0.0003")}, {6, m("10")}};
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(estimaciones[i].numRec, casos[i].numRec) << i;
        EXPECT_EQ(estimaciones[i].totalMonedaBase, casos[i].esperado) << casos[i].numRec;
    }
}

// A work 01-0001 whose tree has one node per level, each with its own amounts, and the contract's
// rows over the same codes.
class SaldoContratoTest : public ConsultasContratoTest {
  protected:
    void SetUp() override {
        ConsultasContratoTest::SetUp();
        if (IsSkipped()) return;
        // The work's total budget is 9000 + 1000 = 10000. The contracts' 4000 leaves 6000, and
        // taking the potential 700 from that leaves 5300.
        exec("INSERT INTO KRVObra (Oficina, Obra, Nombre, Presupuesto, PresupuestoAgregado, Comprometido, PorPagar, "
             "Ejercido, Potencial, ContratosMonto) VALUES ('01', '0001', 'TORRE', 9000, 1000, 2000, 1500, 500, 700, "
             "4000)");
        // The same work number in another office, so the query must match the office as well.
        exec("INSERT INTO KRVObra (Oficina, Obra, Nombre, Presupuesto) VALUES ('02', '0001', 'OTRA OFICINA', 1)");
        // Account 100, its subaccount and its sub-subaccount carry budgets 400, 300 and 200 and
        // potentials 1, 2 and 3, so each level's reading can be told apart. Account 200 exists
        // only in the work tree.
        nodo("KRVObraCuenta", {S("100")}, "400", "1");
        nodo("KRVObraCuenta", {S("200")}, "999", "0");
        nodo("KRVObraSubCuenta", {S("100"), S("01")}, "300", "2");
        nodo("KRVObraSubSubCuenta", {S("100"), S("01"), S("01")}, "200", "3");
        // The contract's own rows repeat the codes 0001/100/01/01 at every level.
        exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Estatus) VALUES (?, ?, ?, 'CIMENTACION', "
             "'ABIERTO')",
             {C1.Cia, C1.Oficina, C1.Contrato});
        exec("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES (?, ?, ?, '0001', "
             "'TORRE')",
             {C1.Cia, C1.Oficina, C1.Contrato});
        exec("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES (?, ?, ?, '0001', "
             "'100', 'CIMENTACION')",
             {C1.Cia, C1.Oficina, C1.Contrato});
        exec("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, Nombre) VALUES (?, "
             "?, ?, '0001', '100', '01', 'ZAPATAS')",
             {C1.Cia, C1.Oficina, C1.Contrato});
        exec("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
             "Nombre) VALUES (?, ?, ?, '0001', '100', '01', '01', 'ACERO')",
             {C1.Cia, C1.Oficina, C1.Contrato});
    }
    // A node of the work tree: its budget and potential; committed, payable and exercised stay 0.
    void nodo(const char* tabla, const QStringList& codigos, const char* presupuesto, const char* potencial) {
        // Keeps one key column name per code given: one code fills Cuenta, and three fill all
        // three columns.
        const QStringList cols = QStringList{S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")}.mid(0, codigos.size());
        Binds b;
        for (const QString& c : codigos)
            b << c;
        b << S(presupuesto) << S(potencial);
        // The table, the key columns and one placeholder per code are pasted into the text. The
        // values are bound, codes first, then budget and potential.
        db().execute(S("INSERT INTO %1 (Oficina, Obra, %2, Nombre, Presupuesto, PresupuestoAgregado, Comprometido, "
                       "PorPagar, Ejercido, Potencial) VALUES ('01', '0001', %3, 'NODO', ?, 0, 0, 0, 0, ?)")
                         .arg(S(tabla), cols.join(S(", ")), QStringList(int(codigos.size()), S("?")).join(S(", "))),
                     b);
    }
    // Every node shares the path 0001/100/01/01; only nivel changes between cases.
    static NodoSaldoContrato nodoDe(int nivel) {
        NodoSaldoContrato n;
        n.nivel = nivel;
        n.obra = S("0001");
        n.cuenta = S("100");
        n.subCuenta = S("01");
        n.subSubCuenta = S("01");
        return n;
    }
};

TEST_F(SaldoContratoTest, EveryLevelReadsTheMatchingNodeOfTheWork) {
    const struct {
        int nivel;
        Money presupuesto, potencial;
    } casos[] = {{NodoSaldoContrato::Cuenta, m("400"), m("1")},
                 {NodoSaldoContrato::SubCuenta, m("300"), m("2")},
                 {NodoSaldoContrato::SubSubCuenta, m("200"), m("3")},
                 {NodoSaldoContrato::Obra, m("9000"), m("700")}};
    for (const auto& c : casos) {
        const SaldoContrato s = LeeSaldoContrato(db(), C1, nodoDe(c.nivel));
        ASSERT_TRUE(s.encontrado) << c.nivel;
        EXPECT_EQ(s.presupuesto, c.presupuesto) << c.nivel;
        EXPECT_EQ(s.potencial, c.potencial) << c.nivel;
    }
    // The work: every amount and what follows from them.
    const SaldoContrato obra = LeeSaldoContrato(db(), C1, nodoDe(NodoSaldoContrato::Obra));
    EXPECT_EQ(obra.contratosMonto, m("4000"));
    EXPECT_EQ(obra.presupuestoTotal, m("10000"));
    EXPECT_EQ(obra.presupuestoRestante, m("6000"));
    EXPECT_EQ(obra.disponiblePotencial, m("5300"));
    EXPECT_TRUE(obra.estatusPresupuesto);

    // An account the contract does not carry has no row, however the work's tree holds it.
    NodoSaldoContrato ajena = nodoDe(NodoSaldoContrato::Cuenta);
    ajena.cuenta = S("200");
    EXPECT_FALSE(LeeSaldoContrato(db(), C1, ajena).encontrado);
    // Nor does another contract's node.
    EXPECT_FALSE(LeeSaldoContrato(db(), {C1.Cia, C1.Oficina, S("OTRO")}, nodoDe(NodoSaldoContrato::SubSubCuenta))
                     .encontrado);
}

TEST_F(SaldoContratoTest, TheIndicatorHoldsDownToMinusOneCentOnBothRemainders) {
    // The total is 100 + 0.005 = 100.005. Committed 50, payable 25 and exercised 25.01 add up to
    // 100.01, which leaves -0.005.
    exec("UPDATE KRVObraSubSubCuenta SET Presupuesto = 100, PresupuestoAgregado = 0.005, Comprometido = 50, "
         "PorPagar = 25, Ejercido = 25.01, Potencial = 0");
    // The potential is taken from the remainder, and green holds while both results are at least
    // -0.01. A potential of 0.005 gives exactly -0.01 and stays green; 0.0051 gives -0.0101 and
    // turns red.
    const struct {
        const char* potencial;
        const char* restante;
        const char* potencialRestante;
        bool verde;
    } casos[] = {{"0", "-0.005", "-0.005", true},
                 {"1", "-0.005", "-1.005", false},
                 {"0.005", "-0.005", "-0.01", true},
                 {"0.0051", "-0.005", "-0.0101", false},
                 {"-3", "-0.005", "2.995", true}};
    for (const auto& c : casos) {
        exec("UPDATE KRVObraSubSubCuenta SET Potencial = ?", {S(c.potencial)});
        const SaldoContrato s = LeeSaldoContrato(db(), C1, nodoDe(NodoSaldoContrato::SubSubCuenta));
        EXPECT_EQ(s.presupuestoTotal, m("100.005")) << c.potencial;
        EXPECT_EQ(s.presupuestoRestante, m(c.restante)) << c.potencial;
        EXPECT_EQ(s.disponiblePotencial, m(c.potencialRestante)) << c.potencial;
        EXPECT_EQ(s.estatusPresupuesto, c.verde) << c.potencial;
    }
    // A remainder below minus one cent is red whatever the potential.
    exec("UPDATE KRVObraSubSubCuenta SET Ejercido = 25.02, Potencial = -100");
    EXPECT_FALSE(LeeSaldoContrato(db(), C1, nodoDe(NodoSaldoContrato::SubSubCuenta)).estatusPresupuesto);
}

TEST_F(SaldoContratoTest, AMissingAmountGivesZerosAndRed) {
    // The read budget stays 400, but every derived amount becomes the default Money and the
    // indicator turns red.
    exec("UPDATE KRVObraCuenta SET Potencial = NULL WHERE Cuenta = '100'");
    const SaldoContrato s = LeeSaldoContrato(db(), C1, nodoDe(NodoSaldoContrato::Cuenta));
    ASSERT_TRUE(s.encontrado);
    EXPECT_EQ(s.presupuesto, m("400"));
    EXPECT_FALSE(s.potencial.has_value());
    EXPECT_EQ(s.presupuestoTotal, Money());
    EXPECT_EQ(s.presupuestoRestante, Money());
    EXPECT_EQ(s.disponiblePotencial, Money());
    EXPECT_FALSE(s.estatusPresupuesto);
}

// A document renumbered because another client took its number keeps its file's extension.
TEST_F(ConsultasContratoTest, ADocumentRenumberedAfterACollisionKeepsItsExtension) {
    exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Estatus) VALUES (?, ?, ?, 'CIMENTACION', "
         "'ABIERTO')",
         {C1.Cia, C1.Oficina, C1.Contrato});
    Dataset cab(*ctx, S("KRVContrato"));
    cab.open(S("Contrato = ?"), {C1.Contrato});
    Dataset docs(*ctx, S("KRVContratoDoc"));
    // The documents follow the header through its three key columns, and append gives the new
    // document number 1.
    docs.setMaster(&cab, {S("Cia"), S("Oficina"), S("Contrato")});
    docs.open();
    docs.append();
    ASSERT_EQ(docs.integer(S("Documento")), 1);
    docs.setValue(S("Tipo"), S(".pdf"));
    docs.setValue(S("Descripcion"), S("plano.pdf"));
    docs.setValue(S("Nombre"), NombreDocumentoContrato(C1.Contrato, 1) + S(".pdf"));
    // Another client stores number 1 meanwhile.
    exec("INSERT INTO KRVContratoDoc (Cia, Oficina, Contrato, Documento, Nombre, Descripcion, Tipo) VALUES (?, ?, ?, "
         "1, 'Cont-AB-24-001-OB-01.dwg', 'otro.dwg', '.dwg')",
         {C1.Cia, C1.Oficina, C1.Contrato});
    // Posting finds number 1 taken and moves to 2. The stored name becomes ...-02.pdf and keeps
    // its .pdf extension.
    docs.post();
    EXPECT_EQ(docs.integer(S("Documento")), 2);
    EXPECT_EQ(docs.text(S("Nombre")), S("Cont-AB-24-001-OB-02.pdf"));
}

} // namespace
