/*
 * Runs the three work queries of ConsultasObra (contracts, receptions and control sheets) against
 * rows inserted directly. Each query is bound to an office and a work, and its derived amounts are
 * checked column by column.
 */
#include "core/works/ConsultasObra.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ConsultasObraTest : public DbTest {};

TEST_F(ConsultasObraTest, ContractsOfTheWorkWithTheirHeaderAndNetAmounts) {
    db().execute(
        S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Proveedor, ProveedorNombre, Estatus) "
          "VALUES ('CIA1', '01', 'C-1', 'CIMENTACION', '0007', 'CONCRETOS DEL NORTE', 'VIGENTE')"));
    // The revised amount is 1000 + 200.50 = 1200.50, and less committed 300 and exercised 400 it
    // leaves 500.50. The retentions 10 + 5 = 15 come off committed (285) and are added to
    // exercised (415), and 1200.50 less 415 gives 785.50. The C-2 row belongs to work 0002, so
    // only one row is returned.
    db().execute(
        S("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, Monto, MontoAgregado, Comprometido, "
          "Ejercido, RetencionIVA, RetencionISR) VALUES ('CIA1', '01', 'C-1', '0001', 1000, 200.50, 300, "
          "400, 10, 5), ('CIA1', '01', 'C-2', '0002', 1, 0, 0, 0, 0, 0)"));
    // The binds are the office, then the work.
    QSqlQuery q = db().exec(ConsultasObra::contratos(), {S("01"), S("0001")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(S("ContratoNombre")).toString(), S("CIMENTACION"));
    EXPECT_EQ(q.value(S("ContratoProveedorNombre")).toString(), S("CONCRETOS DEL NORTE"));
    EXPECT_EQ(Money::fromVariant(q.value(S("MontoRevisado"))), m("1200.50"));
    EXPECT_EQ(Money::fromVariant(q.value(S("Disponible"))), m("500.50"));
    EXPECT_EQ(Money::fromVariant(q.value(S("ComprometidoSRet"))), m("285"));
    EXPECT_EQ(Money::fromVariant(q.value(S("EjercidoSRet"))), m("415"));
    EXPECT_EQ(Money::fromVariant(q.value(S("DisponibleSRet"))), m("785.50"));
    EXPECT_FALSE(q.next());
}

TEST_F(ConsultasObraTest, ProcessedReceptionsWithTheWorksShareInTheBaseCurrency) {
    // Reception 2 is 100 dollars at a rate of 20, which is 2000 in pesos. Reception 3 is cancelled
    // and reception 4 is unprocessed, so neither appears.
    db().execute(
        S("INSERT INTO KRVRecC (Cia, Oficina, NumRec, Procesada, Estatus, Total, Pagado, Saldo, Moneda, "
          "Paridad, RetencionIVA, RetencionISR) VALUES "
          "('CIA1', '01', 1, 1, 'No Pagada', 1000, 0, 1000, 'PESOS', 1, 0, 0), "
          "('CIA1', '01', 2, 1, 'Tot.Pagada', 100, 100, 0, 'DOLARES', 20, 0, 0), "
          "('CIA1', '01', 3, 1, 'Cancelada', 500, 0, 500, 'PESOS', 1, 0, 0), "
          "('CIA1', '01', 4, 0, 'No Pagada', 500, 0, 500, 'PESOS', 1, 0, 0)"));
    // Reception 1's 750 goes to work 0002, so it does not count here.
    db().execute(
        S("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) VALUES "
          "('CIA1', '01', 1, '0001', 250), ('CIA1', '01', 2, '0001', 1000), "
          "('CIA1', '01', 3, '0001', 500), ('CIA1', '01', 4, '0001', 500), ('CIA1', '01', 1, '0002', 750)"));
    QSqlQuery q = db().exec(ConsultasObra::recepciones(), {S("01"), S("0001")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(S("NumRec")).toInt(), 1);
    // 250 of a 1000-peso invoice is 25 percent. The base total and the pesos column both show the
    // work's 250.
    EXPECT_DOUBLE_EQ(q.value(S("PorcObra")).toDouble(), 25.0);
    EXPECT_EQ(Money::fromVariant(q.value(S("TotalMonedaBase"))), m("250"));
    EXPECT_EQ(Money::fromVariant(q.value(S("TotalPESOS"))), m("250"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(S("NumRec")).toInt(), 2);
    EXPECT_DOUBLE_EQ(q.value(S("PorcObra")).toDouble(), 50.0); // 1000 pesos of a 100-dollar invoice at 20
    EXPECT_EQ(Money::fromVariant(q.value(S("TotalMonedaBase"))), m("1000"));
    EXPECT_EQ(Money::fromVariant(q.value(S("PagadoMonedaBase"))), m("1000"));
    // The work's 1000 pesos at a rate of 20 are 50 dollars.
    EXPECT_EQ(Money::fromVariant(q.value(S("TotalDOLARES"))), m("50"));
    EXPECT_FALSE(q.next()); // neither the cancelled nor the unprocessed one
}

TEST_F(ConsultasObraTest, ControlSheetsWithTheAmountsBeforeAndAfterEachContract) {
    // Sheet 1: 1000 + 100 less its 300 leaves 800. Sheet 2 is a change order, so its contract
    // amount is the order's 50 rather than 300. 1100 less the 300 accumulated before it gives 800,
    // and less 50 gives 750.
    db().execute(
        S("INSERT INTO KRVObraFicha (Oficina, Obra, NumFicha, PresupuestoOriginal, PresupuestoAgregado, "
          "Monto, MontoAcumulado, OrdenCambio, OrdenCambioMonto) VALUES "
          "('01', '0001', 1, 1000, 100, 300, 0, 0, 0), ('01', '0001', 2, 1000, 100, 300, 300, 1, 50)"));
    QSqlQuery q = db().exec(ConsultasObra::fichas(), {S("01"), S("0001")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(S("DisponibleDespuesContrato"))), m("800"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(S("MontoContratoOC"))), m("50"));
    EXPECT_EQ(Money::fromVariant(q.value(S("DisponibleAntesContrato"))), m("800"));
    EXPECT_EQ(Money::fromVariant(q.value(S("DisponibleDespuesContrato"))), m("750"));
}

} // namespace
