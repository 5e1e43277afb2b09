/*
 * Tests verificaAcumulados, which compares the stored amounts of works, contracts and orders with
 * what it calculates and returns one Diferencia per differing column, writing the calculated value
 * back when its second argument is true. The fixture builds work 0001 with two orders and two
 * receptions, and refresca's Recalcula calls bring every stored total into line. The tests then
 * damage columns with direct UPDATEs and check what is reported and what the repair leaves. The
 * second test runs it beside verificaContratos on a CONSTRUCCION work, where each check must leave
 * the other's columns alone.
 */
#include "core/contracts/TotalesContrato.h"
#include "core/orders/AcumuladosObra.h"
#include "core/orders/VerificaAcumulados.h"
#include "tests/db/AcumuladosFixture.h"

#include <QRegularExpression>

using namespace krv3;

namespace {

// H1 and H3 differ only in their second element, so the UPDATE on SubCuenta '02' below reaches
// only H3's row.
const QStringList H1 = {S("100"), S("01"), S("01")};
const QStringList H3 = {S("100"), S("02"), S("01")};

class VerificaAcumuladosTest : public AcumuladosTest {
  protected:
    // Work 0001 with orders and receptions, one of them bound to contract K1.
    void base() {
        obra("0001", "EDIFICACION");
        contrato("K1", "EDIFICACION");
        hojaContrato("K1", "0001", H1, "5000");
        hojaContrato("K1", "0001", H3, "5000");
        orden(1, "0001", true, "Procesada", "CONTRATO", "K1");
        renglones(1, {{H1, 1, "1000"}, {H3, 1, "500", "0", "0", "20"}});
        orden(2, "0001", true, "Procesada");
        renglones(2, {{H3, 1, "300.30"}});
        // A reception in DOLARES at parity 20 with an ISR retention of 3; the work's RetencionISR
        // is expected at 60, which is 3 × 20.
        recepcion({.num = 1, .liga = "CONTRATO", .contrato = "K1", .moneda = "DOLARES", .total = "30", .paridad = 20,
                   .retISR = "3", .numOC = 1});
        renglonesRec(1, {{"0001", H1, 1, "600", 1}});
        recepcion({.num = 2, .estatus = "No Pagada", .total = "100", .numOC = 2});
        renglonesRec(2, {{"0001", H3, 1, "100", 2}});
    }
    // Runs every recalculation the fixture's data needs so the first check finds nothing: the
    // exercised amount of each order first, then the work-level committed, payable and exercised
    // amounts.
    void refresca() {
        for (int oc : {1, 2})
            RecalculaOCMontoEjercido(db(), {S("CIA1"), S("01"), oc}, stamp);
        RecalculaOCMontoComprometido(db(), S("01"), S("0001"), S("K1"), S("CIA1"), S("EDIFICACION"), stamp);
        RecalculaRecMontoPorPagar(db(), S("01"), S("0001"), stamp);
        RecalculaRecMontoEjercido(db(), S("01"), S("0001"), S("CIA1"), S("K1"), stamp);
    }
    // Sorted so the comparison does not depend on the order the check reports in; duplicates are
    // kept, so one column differing on two rows is listed twice.
    static QStringList columnas(const std::vector<Diferencia>& ds) {
        QStringList out;
        for (const Diferencia& d : ds)
            out << d.tabla + S(".") + d.columna;
        out.sort();
        return out;
    }
};

TEST_F(VerificaAcumuladosTest, TamperedAmountsAreFoundAndRepaired) {
    base();
    refresca();
    // A clean baseline: freshly recalculated data must produce no differences.
    EXPECT_TRUE(verificaAcumulados(db(), false).empty());
    const QStringList tablas = tablasObra() + tablasContrato() + tablasOrden();
    // Snapshot of every row of these tables, compared with the repaired state at the end.
    const QStringList bien = filas(tablas);
    EXPECT_EQ(deObra("0001", "Comprometido"), m("1080.30"));
    EXPECT_EQ(deObra("0001", "RetencionISR"), m("60"));

    // Each UPDATE damages one column; PorPagar = 5 touches every KRVObraCuenta row, which is why
    // that column is expected twice.
    exec("UPDATE KRVObraSubSubCuenta SET Comprometido = Comprometido + 1 WHERE Cuenta = '100' AND SubCuenta = '02'");
    exec("UPDATE KRVObra SET RetencionISR = 0");
    exec("UPDATE KRVContrato SET Pagado = 1, Comprometido = 2");
    exec("UPDATE KRVContratoCuenta SET Ejercido = 3");
    exec("UPDATE KRVOCSubCuenta SET Ejercido = 4 WHERE NumOC = 1 AND SubCuenta = '01'");
    exec("UPDATE KRVObraCuenta SET PorPagar = 5");
    const std::vector<Diferencia> antes = verificaAcumulados(db(), false);
    // The order's damaged sub-account also shows in what its work's sub-account should hold.
    EXPECT_EQ(columnas(antes), (QStringList{S("KRVContrato.Comprometido"), S("KRVContrato.Pagado"),
                                            S("KRVContratoCuenta.Ejercido"), S("KRVOCSubCuenta.Ejercido"),
                                            S("KRVObra.RetencionISR"), S("KRVObraCuenta.PorPagar"),
                                            S("KRVObraCuenta.PorPagar"), S("KRVObraSubCuenta.Comprometido"),
                                            S("KRVObraSubSubCuenta.Comprometido")}));
    // calculado holds the amount as text with four decimals.
    for (const Diferencia& d : antes)
        if (d.columna == S("RetencionISR")) EXPECT_EQ(d.calculado, S("60.0000"));

    // The repair pass reports the same differences it writes, and a check right after it must find
    // none.
    EXPECT_EQ(verificaAcumulados(db(), true).size(), antes.size());
    EXPECT_TRUE(verificaAcumulados(db(), false).empty());
    // Stamps aside, everything is as the refreshes left it.
    QStringList sinSellos = filas(tablas), esperadas = bien;
    // The repair writes its own stamps, so every UltimaActualizacion or UltimaActualizacionHora
    // entry, in any case, is removed from both snapshots before comparing.
    for (QStringList* l : {&sinSellos, &esperadas})
        l->replaceInStrings(QRegularExpression(S("UltimaActualizacion(Hora)?=[^;]*;?"), QRegularExpression::CaseInsensitiveOption), QString());
    EXPECT_EQ(sinSellos, esperadas);
}

// A CONSTRUCCION work and contract take their committed amounts from the contract: this check
// leaves them to the contracts' own, and neither check finds fault with what the other's repair
// wrote.
TEST_F(VerificaAcumuladosTest, ConstructionCommittedAmountsBelongToTheContractsCheck) {
    obra("0003", "CONSTRUCCION");
    contrato("K2", "CONSTRUCCION");
    hojaContrato("K2", "0003", H1, "5000");
    orden(1, "0003", true, "Procesada", "CONTRATO", "K2", "CONSTRUCCION");
    renglones(1, {{H1, 1, "1000"}});
    RecalculaTotalesContrato(db(), {S("CIA1"), S("01"), S("K2")}, stamp);
    RecalculaOCMontoComprometido(db(), S("01"), S("0003"), S("K2"), S("CIA1"), S("EDIFICACION"), stamp);
    // The work's committed amount is the contract sheet's 5000, not the order's 1000.
    EXPECT_EQ(deObra("0003", "Comprometido"), m("5000"));
    EXPECT_TRUE(verificaAcumulados(db(), false).empty());
    EXPECT_TRUE(verificaContratos(db(), false).empty());
    // Only PorPagar is damaged, so the repair touches exactly one column and must leave
    // Comprometido at the 5000 that verificaContratos still accepts.
    exec("UPDATE KRVObra SET PorPagar = 9");
    EXPECT_EQ(verificaAcumulados(db(), true).size(), 1u);
    EXPECT_TRUE(verificaContratos(db(), false).empty());
    EXPECT_TRUE(verificaAcumulados(db(), false).empty());
    EXPECT_EQ(deObra("0003", "Comprometido"), m("5000"));
}

} // namespace
