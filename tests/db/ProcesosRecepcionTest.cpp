// Processing a reception to cash and to credit and cancelling it: the payment, the supplier's
// balance and ledger, the order lines and the amounts of works, all in one unit.
#include "core/receptions/ProcesosRecepcion.h"
#include "core/data/AppContext.h"
#include "core/orders/AcumuladosObra.h"
#include "core/orders/TotalesOrden.h"
#include "core/payments/PagosRecepcion.h"
#include "tests/db/AcumuladosFixture.h"
#include "tests/support/ScriptedUiPort.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <thread>

using namespace krv3;

namespace {

// The reception every test works on: company CIA1, office 01, number 7. The same number is reused
// in office 02 to test duplicate invoices.
const ClaveRecepcion Rec{S("CIA1"), S("01"), 7};

// Parses a decimal text into Money for comparisons. Bad text fails the current test but still
// returns, with whatever `parse` left in `m`.
Money M(const char* text) {
    Money m;
    EXPECT_TRUE(Money::parse(S(text), &m)) << text;
    return m;
}

// The refusal `ProcesaRecepcion` reports when a reception is already processed or not ready. It is
// shared by the repeat, duplicate and concurrent tests.
const QString NoCompleta = S("La Recepción No Está Completa o Ya Está Procesada...");

class ProcesosRecepcionTest : public AcumuladosTest {
  protected:
    // Builds the same starting point for each test: two offices with their payment folios,
    // supplier P001 with zero balances, product 000001 with last cost 80, one cancellation reason,
    // work 0001 with a budget of 400,000, and reception 7.
    void SetUp() override {
        AcumuladosTest::SetUp();
        // When the base fixture skips, for example with no database engine, nothing else may run
        // against the database.
        if (IsSkipped()) return;
        // Permissions needed by processing and cancelling. Later tests re-grant to see what
        // happens without them.
        grant(S("122,123,139"));
        exec("INSERT INTO KRVOficina (Clave, Nombre, FolioRecepcionPago) VALUES ('01', 'MATRIZ', 40)");
        exec("INSERT INTO KRVOficina (Clave, Nombre, FolioRecepcionPago) VALUES ('02', 'NORTE', 80)");
        exec("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, FormaPago, SaldoPesos, SaldoDolares, SaldoEuros) "
             "VALUES ('01', 'P001', 'ACEROS DEL NORTE', 'Cheque', 0, 0, 0)");
        // Last cost 80 in both product tables, so the credit test can see it become 100, the unit
        // cost of the reception line.
        exec("INSERT INTO KRVProducto (Codigo, Nombre, Servicio, UltimoCosto) VALUES ('000001', 'VARILLA', 0, 80)");
        exec("INSERT INTO QALProducto (Codigo, UltimoCosto) VALUES ('000001', 80)");
        exec("INSERT INTO KRVMotivoC (Motivo) VALUES ('ERROR DE CAPTURA')");
        obra("0001", "EDIFICACION", "100000");
        // A budget of 400,000 leaves room for the 1,000 received. The over-budget test lowers it
        // to 500.
        exec("UPDATE KRVObra SET Presupuesto = 400000 WHERE Obra = '0001'");
        recepcion(Rec.NumRec);
    }
    // An unprocessed reception of supplier P001 dated 10 March, 30 days, one line of 10 x 100
    // without VAT and its 1,000 on one leaf of work 0001.
    void recepcion(int num, const char* oficina = "01", int numOC = 0, int ordenLinea = 1) {
        // The header total and MontoCuentas are both 1,000, matching the line (10 x 100, 0% VAT)
        // and every distribution row. So the validations pass until a test breaks one of them.
        // `numOC` 0 leaves the reception unlinked to any order.
        exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, "
             "Liga, Contrato, Moneda, Paridad, Total, MontoCuentas, Fecha, Plazo, Factura, Area, TipoObra) "
             "VALUES ('CIA1', ?, ?, ?, 'P001', 'ACEROS DEL NORTE', 0, 'Pendiente', 'OBRA', '', 'PESOS', 1, 1000, "
             "1000, ?, 30, 'F-100', 'EDIFICACION', 'EDIFICACION')",
             {S(oficina), num, numOC, QDate(2026, 3, 10)});
        exec("INSERT INTO KRVRecD (Cia, Oficina, NumRec, Orden, Producto, Nombre, Cantidad, Costo, PorcIva, NumOC) "
             "VALUES ('CIA1', ?, ?, ?, '000001', 'VARILLA', 10, 100, 0, ?)",
             {S(oficina), num, ordenLinea, numOC});
        // The work, account, sub-account and leaf rows each carry the same 1,000, so the
        // distribution agrees at every level of the tree.
        exec("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) VALUES ('CIA1', ?, ?, '0001', 1000)",
             {S(oficina), num});
        exec("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, Num, "
             "Nombre, NumOC, Monto, TipoCambio) VALUES ('CIA1', ?, ?, '0001', '100', '01', '01', 1, 'SSCTA', ?, "
             "1000, 1)",
             {S(oficina), num, numOC});
        exec("INSERT INTO KRVRecCuenta (Cia, Oficina, NumRec, Obra, Cuenta, NumOC, Monto) VALUES ('CIA1', ?, ?, "
             "'0001', '100', ?, 1000)",
             {S(oficina), num, numOC});
        exec("INSERT INTO KRVRecSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, NumOC, Monto) VALUES "
             "('CIA1', ?, ?, '0001', '100', '01', ?, 1000)",
             {S(oficina), num, numOC});
    }
    // A processed order 5 of work 0001 with two lines of product 000001 (10 x 100 each).
    void ordenConDosLineas() {
        // Order 5 starts processed but "No Recibido", with 2,000 committed on the first leaf of
        // work 0001.
        orden(5, "0001", true, "No Recibido");
        renglones(5, {{hojas()[0], 1, "2000"}});
        // Two identical lines, each with 1,000 pending and nothing invoiced. Receiving 1,000
        // against one of them should leave the order partly received.
        for (int o : {1, 2})
            exec("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Costo, PorcIva, "
                 "Facturado, Pendiente) VALUES ('CIA1', '01', 5, ?, '000001', 'VARILLA', 10, 100, 0, 0, 1000)",
                 {o});
        // Ties the order to the reception's supplier and makes its header total equal the two
        // lines, 2 x 1,000.
        exec("UPDATE KRVOCC SET Proveedor = 'P001', Total = 2000, SubTotal = 2000 WHERE NumOC = 5");
    }
    // The scalar is trimmed, so trailing blanks a column may return do not affect text
    // comparisons.
    QString texto(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toString().trimmed(); }
    Money saldoProveedor() { return monto("SELECT SaldoPesos FROM KRVProveedor WHERE Clave = 'P001'"); }
    QStringList audit() { return db().column(S("SELECT Referencia FROM KRVUsuarioLog")); }
    // Every column of the tables that is not a change or refresh stamp.
    QStringList derivados(const QStringList& tablas) {
        // Each table contributes its name followed by its rows. A change in any table, or a row
        // moving between tables, shows up in the comparison.
        QStringList out;
        for (const QString& t : tablas) {
            QSqlQuery q = db().exec(S("SELECT * FROM %1").arg(t));
            QStringList rows;
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QString n = q.record().fieldName(i);
                    // Skips columns whose names hold "ultim", "fecha", "hora" or "capturo". These
                    // change on every write, and comparing them would make before/after snapshots
                    // differ even when no amount changed.
                    if (n.contains(S("ultim"), Qt::CaseInsensitive) || n.contains(S("fecha"), Qt::CaseInsensitive) ||
                        n.contains(S("hora"), Qt::CaseInsensitive) || n.contains(S("capturo"), Qt::CaseInsensitive))
                        continue;
                    const QVariant x = q.value(i);
                    // Doubles go through Money with four decimals. Values that differ only in
                    // floating-point noise, such as 1000 and 999.99999999, therefore compare
                    // equal.
                    v << n + S("=") +
                             (x.typeId() == QMetaType::Double ? Money::fromVariant(x).toString(4) : x.toString());
                }
                rows << v.join(S(";"));
            }
            // Rows are sorted because SELECT * has no order. Only the set of rows counts.
            rows.sort();
            out << t << rows;
        }
        return out;
    }
    // Every table whose contents processing or cancelling derive: the work, order and contract
    // trees, order headers and lines, and the supplier.
    QStringList todoDerivado() {
        return derivados(tablasObra() + tablasOrden() + tablasContrato() +
                         QStringList{S("KRVOCC"), S("KRVOCD"), S("KRVProveedor")});
    }
    // Cash payment data: form, bank and reference. The cash test finds these three stored on the
    // payment.
    DatosContado contado() { return {S("Cheque"), S("BANORTE"), S("CH-1500")}; }
};

// Credit: one scheduled payment of the whole total due on the date plus the term, the supplier
// owes it with one ledger row, the work has it payable; paying it moves it to exercised.
TEST_F(ProcesosRecepcionTest, CreditProcessingSchedulesThePaymentAndPayingItExercisesTheWork) {
    // The UI messages are printed on failure so a refusal shows its reason.
    ASSERT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito)) << ui.messages.join(S("|")).toStdString();
    EXPECT_TRUE(ui.questions.contains(S("¿ Desea Procesar a Crédito ?")));
    QSqlQuery q = db().exec(S("SELECT Pago, Estatus, Monto, Fecha FROM KRVRecPago WHERE NumRec = 7"));
    ASSERT_TRUE(q.next());
    const int pago = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), S("Programado"));
    EXPECT_EQ(Money::fromVariant(q.value(2)), M("1000"));
    // The due date is the reception date plus its term: 10 March 2026 + 30 days = 9 April 2026.
    EXPECT_EQ(q.value(3).toDate(), QDate(2026, 4, 9));
    EXPECT_FALSE(q.next());
    q.finish();
    EXPECT_EQ(saldoProveedor(), M("1000"));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVProveedorMS"), 1);
    EXPECT_EQ(monto("SELECT Monto FROM KRVProveedorMS"), M("1000"));
    EXPECT_EQ(texto("SELECT Tipo FROM KRVProveedorMS"), S("RECEPCION"));
    EXPECT_EQ(texto("SELECT Recepcion FROM KRVProveedorMS"), S("000007"));
    EXPECT_EQ(texto("SELECT Estatus FROM KRVRecC WHERE NumRec = 7"), S("No Pagada"));
    EXPECT_EQ(texto("SELECT Tipo FROM KRVRecC WHERE NumRec = 7"), S("Crédito"));
    EXPECT_EQ(entero("SELECT Procesada FROM KRVRecC WHERE NumRec = 7"), 1);
    EXPECT_EQ(deObra("0001", "PorPagar", hojas()[0]), M("1000"));
    // Before payment the 1,000 is only payable. Nothing is exercised yet.
    EXPECT_EQ(deObra("0001", "Ejercido"), Money());
    // The last cost becomes the line's unit cost of 100, replacing the 80 set in SetUp.
    EXPECT_EQ(monto("SELECT UltimoCosto FROM QALProducto WHERE Codigo = '000001'"), M("100"));
    EXPECT_TRUE(audit().contains(S("Procesó Crédito RecC: CIA1-01-7 Factura: F-100")));

    DatosProceso d;
    d.monto = M("1000");
    // Paying the whole 1,000 of the scheduled payment marks the reception fully paid. It moves the
    // leaf's 1,000 from payable to exercised and clears the supplier's balance.
    ASSERT_TRUE(ProcesaPago(*ctx, {Rec, pago}, d)) << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(texto("SELECT Estatus FROM KRVRecC WHERE NumRec = 7"), S("Tot.Pagada"));
    EXPECT_EQ(deObra("0001", "PorPagar", hojas()[0]), Money());
    EXPECT_EQ(deObra("0001", "Ejercido"), M("1000"));
    EXPECT_EQ(saldoProveedor(), Money());
}

// Cash: a paid payment on the reception's date with the form, bank and reference given, and
// two ledger rows that net zero.
TEST_F(ProcesosRecepcionTest, CashProcessingPaysOnTheReceptionsDate) {
    ASSERT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Contado, contado()))
        << ui.messages.join(S("|")).toStdString();
    EXPECT_TRUE(ui.questions.contains(S("¿ Acepta Datos ?")));
    QSqlQuery q = db().exec(S("SELECT Estatus, Monto, Fecha, FormaPago, Banco, Referencia FROM KRVRecPago"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), S("Pagado"));
    EXPECT_EQ(Money::fromVariant(q.value(1)), M("1000"));
    // A cash payment is dated on the reception date, 10 March, not on the date plus the 30-day
    // term.
    EXPECT_EQ(q.value(2).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.value(3).toString(), S("Cheque"));
    EXPECT_EQ(q.value(4).toString(), S("BANORTE"));
    EXPECT_EQ(q.value(5).toString(), S("CH-1500"));
    EXPECT_FALSE(q.next());
    q.finish();
    // Cash writes both the reception charge and its payment. The charges sum to 1,000 and the
    // charges minus the credits sum to zero, so the balance stays 0.
    EXPECT_EQ(db().column(S("SELECT Tipo FROM KRVProveedorMS ORDER BY Tipo")), (QStringList{S("PAGO"), S("RECEPCION")}));
    EXPECT_EQ(monto("SELECT SUM(Cargo) FROM KRVProveedorMS"), M("1000"));
    EXPECT_EQ(monto("SELECT SUM(Cargo) - SUM(Abono) FROM KRVProveedorMS"), Money());
    EXPECT_EQ(saldoProveedor(), Money());
    EXPECT_EQ(texto("SELECT Estatus FROM KRVRecC WHERE NumRec = 7"), S("Tot.Pagada"));
    EXPECT_EQ(deObra("0001", "Ejercido"), M("1000"));
    EXPECT_TRUE(audit().contains(S("Procesó Contado RecC: CIA1-01-7 Factura: F-100")));
}

// Processed once: a second attempt is refused and changes nothing.
TEST_F(ProcesosRecepcionTest, AReceptionIsProcessedOnce) {
    ASSERT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito));
    // Snapshot after the first processing. The refused second attempt must leave it identical.
    const QStringList antes = todoDerivado();
    ui.clear();
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito));
    EXPECT_TRUE(ui.messages.contains(NoCompleta)) << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 1);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVProveedorMS"), 1);
    // Besides the payment and ledger counts, every derived amount must be unchanged, so the
    // refusal happens before any write.
    EXPECT_EQ(todoDerivado(), antes);
}

// The received amount lands on the order line the reception line belongs to, and the order's
// status follows; cancelling returns every derived amount to what it was.
TEST_F(ProcesosRecepcionTest, CancellingReturnsEveryDerivedAmount) {
    ordenConDosLineas();
    exec("DELETE FROM KRVRecC");
    exec("DELETE FROM KRVRecD");
    exec("DELETE FROM KRVRecObra");
    exec("DELETE FROM KRVRecCuenta");
    exec("DELETE FROM KRVRecSubCuenta");
    exec("DELETE FROM KRVRecSubSubCuenta");
    recepcion(Rec.NumRec, "01", 5, 2);
    // The order and the work as the system keeps them before the reception is processed.
    ASSERT_TRUE(ActualizaTotalesOC(*ctx, ClaveOrden{S("CIA1"), S("01"), 5}));
    ASSERT_TRUE(CalculaOCMontoComprometido(*ctx, S("01"), S("0001"), QString(), S("CIA1"), S("EDIFICACION")));
    const QStringList antes = todoDerivado();
    ASSERT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito)) << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(monto("SELECT Facturado FROM KRVOCD WHERE NumOC = 5 AND Orden = 2"), M("1000"));
    EXPECT_EQ(monto("SELECT Pendiente FROM KRVOCD WHERE NumOC = 5 AND Orden = 2"), Money());
    EXPECT_EQ(monto("SELECT Facturado FROM KRVOCD WHERE NumOC = 5 AND Orden = 1"), Money());
    EXPECT_EQ(monto("SELECT Pendiente FROM KRVOCD WHERE NumOC = 5 AND Orden = 1"), M("1000"));
    EXPECT_EQ(texto("SELECT Estatus FROM KRVOCC WHERE NumOC = 5"), S("Parc.Recibido"));
    // Processing must change something, or the equality after cancelling would prove nothing.
    EXPECT_NE(todoDerivado(), antes);

    ASSERT_TRUE(CancelaRecepcion(*ctx, Rec, S("ERROR DE CAPTURA"))) << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(todoDerivado(), antes);
    EXPECT_EQ(texto("SELECT Estatus FROM KRVRecC WHERE NumRec = 7"), S("Cancelada"));
    EXPECT_EQ(texto("SELECT CancelacionMotivo FROM KRVRecC WHERE NumRec = 7"), S("ERROR DE CAPTURA"));
    // Cancelling zeroes the reception's stored total and cancels its payment.
    EXPECT_EQ(monto("SELECT Total FROM KRVRecC WHERE NumRec = 7"), Money());
    EXPECT_EQ(texto("SELECT Estatus FROM KRVRecPago"), S("Cancelado"));
    // The ledger gains a second row instead of losing the first, so the supplier's history keeps
    // both the charge and its reversal.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVProveedorMS"), 2);
    EXPECT_TRUE(audit().contains(S("Canceló RecC: CIA1-01-7 Factura: F-100")));
    // Once cancelled, neither processed nor cancelled again.
    ui.clear();
    // A cancelled reception is refused with a single message and no further changes.
    EXPECT_FALSE(CancelaRecepcion(*ctx, Rec, S("ERROR DE CAPTURA")));
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Cancelar Recepción...")});
}

// A paid reception is not cancelled.
TEST_F(ProcesosRecepcionTest, APaidReceptionIsNotCancelled) {
    // Cash processing leaves the reception "Tot.Pagada". That status alone makes it impossible to
    // cancel.
    ASSERT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Contado, contado()));
    const QStringList antes = todoDerivado();
    ui.clear();
    EXPECT_FALSE(CancelaRecepcion(*ctx, Rec, S("ERROR DE CAPTURA")));
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Cancelar Recepción...")});
    EXPECT_EQ(texto("SELECT Estatus FROM KRVRecC WHERE NumRec = 7"), S("Tot.Pagada"));
    EXPECT_EQ(todoDerivado(), antes);
}

// The same supplier key and invoice processed in another office under the same number blocks
// processing; a cancelled one does not.
TEST_F(ProcesosRecepcionTest, DuplicateInvoiceInAnotherOfficeIsRefused) {
    // Same supplier, invoice F-100 and number 7, but in office 02, marked processed and unpaid.
    recepcion(Rec.NumRec, "02");
    exec("UPDATE KRVRecC SET Procesada = 1, Estatus = 'No Pagada' WHERE Oficina = '02'");
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito));
    // Two messages: the duplicate names the other reception as CIA1-02-7, then the general refusal
    // follows.
    EXPECT_EQ(ui.messages, (QStringList{S("La Factura YA existe para el Proveedor: P001 en Recepción: CIA1-02-7"),
                                        NoCompleta}));
    EXPECT_EQ(entero("SELECT Procesada FROM KRVRecC WHERE Oficina = '01'"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 0);

    // Once the other reception is cancelled, its invoice no longer counts and office 01 processes.
    exec("UPDATE KRVRecC SET Estatus = 'Cancelada' WHERE Oficina = '02'");
    ui.clear();
    EXPECT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito)) << ui.messages.join(S("|")).toStdString();
}

// "NA" is never an invoice number, and a check that cannot run refuses.
TEST_F(ProcesosRecepcionTest, InvoiceCheckRefusesNAAndFailsClosed) {
    // "NA" is refused as an invoice value with its own message.
    exec("UPDATE KRVRecC SET Factura = 'NA'");
    EXPECT_FALSE(ValidaFacturaUnica(*ctx, Rec));
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Asignar Factura=NA")});
    exec("UPDATE KRVRecC SET Factura = 'F-100'");
    EXPECT_TRUE(ValidaFacturaUnica(*ctx, Rec));
    // Renaming a column the check queries makes that query fail. The check must then return false
    // with some message rather than pass.
    exec("ALTER TABLE KRVRecC RENAME COLUMN Procesada TO ProcesadaX");
    ui.clear();
    EXPECT_FALSE(ValidaFacturaUnica(*ctx, Rec));
    EXPECT_FALSE(ui.messages.isEmpty());
}

// The header checks, each with its message and nothing stored.
TEST_F(ProcesosRecepcionTest, HeaderChecksRefuseWithTheirMessages) {
    const QString distinto = S("El Monto de Cuentas de Obra es Diferente al Total de la Recepción. No Factible...");
    const QString enPesos = S("El Monto de Cuentas de Obra Tiene que Alimentarse en PESOS. Verificar...");
    const QString sinCambio = S("Falta Alimentar el Tipo de Cambio de Factura. No Factible...");
    // Each case is one change to an otherwise valid reception, the messages it must produce in
    // order, and whether processing still succeeds.
    struct Caso {
        const char* nombre;
        const char* sql;
        QStringList mensajes;
        bool procesa;
    } casos[] = {
        {"no invoice", "UPDATE KRVRecC SET Factura = ''",
         {S("Falta Alimentar el Número de Factura del Proveedor. No Factible...")}, false},
        {"no supplier", "UPDATE KRVRecC SET Proveedor = 'P999'", {S("La Clave del Proveedor No Existe...")}, false},
        {"dollars without rate", "UPDATE KRVRecC SET Moneda = 'DOLARES', Paridad = 1", {sinCambio}, false},
        {"euros without rate", "UPDATE KRVRecC SET Moneda = 'EUROS', Paridad = 1", {sinCambio}, false},
        {"euros not in pesos", "UPDATE KRVRecC SET Moneda = 'EUROS', Paridad = 20", {distinto, enPesos}, false},
        {"one cent off", "UPDATE KRVRecSubSubCuenta SET Monto = 1000.01", {}, true},
        {"two cents off", "UPDATE KRVRecSubSubCuenta SET Monto = 1000.02", {distinto}, false},
        // The stored total is stale: the lines give 1,200 now.
        {"stale total", "UPDATE KRVRecD SET Cantidad = 12", {distinto}, false},
        {"no distribution", "DELETE FROM KRVRecSubSubCuenta", {}, false},
    };
    // Each case starts from the same valid state: pending header, 1,000 total, 10 units, one leaf
    // row of 1,000, and no payment. Earlier cases cannot leak into later ones.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        exec("DELETE FROM KRVRecPago");
        exec("UPDATE KRVRecC SET Procesada = 0, Estatus = 'Pendiente', Factura = 'F-100', Proveedor = 'P001', "
             "Moneda = 'PESOS', Paridad = 1, Total = 1000");
        exec("UPDATE KRVRecD SET Cantidad = 10");
        exec("DELETE FROM KRVRecSubSubCuenta");
        exec("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, Num, "
             "Nombre, NumOC, Monto, TipoCambio) VALUES ('CIA1', '01', 7, '0001', '100', '01', '01', 1, 'SSCTA', 0, "
             "1000, 1)");
        exec(c.sql);
        ui.clear();
        // Comparing the whole message list also checks that no extra message appears and the order
        // is right.
        EXPECT_EQ(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito), c.procesa);
        EXPECT_EQ(ui.messages, c.mensajes);
        // A refused case must leave the reception unprocessed and without a payment. An accepted
        // one leaves exactly one of each.
        EXPECT_EQ(entero("SELECT Procesada FROM KRVRecC WHERE NumRec = 7"), c.procesa ? 1 : 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), c.procesa ? 1 : 0);
    }
}

// A step that fails after the payment and the supplier's movement leaves nothing of them.
TEST_F(ProcesosRecepcionTest, AFailureHalfwayLeavesNothing) {
    // Links the reception line to order 5, so processing writes the order lines too.
    ordenConDosLineas();
    exec("UPDATE KRVRecD SET NumOC = 5");
    const QStringList tablas = tablasObra() + tablasOrden() +
                               QStringList{S("KRVRecC"), S("KRVRecPago"), S("KRVProveedor"), S("KRVProveedorMS"),
                                           S("KRVOCC"), S("KRVOCD"), S("QALProducto")};
    // The snapshot covers the payment, the supplier and its ledger, the order and the product, all
    // written before the order lines.
    const QStringList antes = filas(tablas);
    // The order lines are the last table processing writes before the refreshes.
    exec("ALTER TABLE KRVOCD RENAME COLUMN Facturado TO FacturadoX");
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Contado, contado()));
    // The column is renamed back before comparing, so the snapshot is read with the same columns
    // as the baseline.
    exec("ALTER TABLE KRVOCD RENAME COLUMN FacturadoX TO Facturado");
    EXPECT_EQ(filas(tablas), antes);
    // The failure itself is still audited, so the audit write must survive the rollback of the
    // processing.
    EXPECT_TRUE(audit().contains(S("Error al Procesar Recepción: CIA1-01-7")));
}

// Dollars: the distribution is the total at the rate, the product's last cost is in pesos and
// its dollar cost is kept too.
TEST_F(ProcesosRecepcionTest, DollarReceptionsAreDistributedInPesos) {
    // A total of 100 dollars, one unit at 100, at a rate of 18.5: the distribution must be 100 x
    // 18.5 = 1,850 pesos.
    exec("UPDATE KRVRecC SET Moneda = 'DOLARES', Paridad = 18.5, Total = 100");
    exec("UPDATE KRVRecD SET Cantidad = 1");
    // 1,849.98 is two cents short of 1,850, which is refused like the two-cents case in the header
    // checks.
    exec("UPDATE KRVRecSubSubCuenta SET Monto = 1849.98");
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito));
    EXPECT_EQ(ui.messages,
              (QStringList{S("El Monto de Cuentas de Obra es Diferente al Total de la Recepción. No Factible..."),
                           S("El Monto de Cuentas de Obra Tiene que Alimentarse en PESOS. Verificar...")}));
    // 1,850.01 is one cent over and is accepted.
    exec("UPDATE KRVRecSubSubCuenta SET Monto = 1850.01");
    ui.clear();
    ASSERT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito)) << ui.messages.join(S("|")).toStdString();
    // The peso last cost is the 1,850 at the rate. The dollar cost of 100 is kept beside it.
    EXPECT_EQ(monto("SELECT UltimoCosto FROM QALProducto WHERE Codigo = '000001'"), M("1850"));
    EXPECT_EQ(monto("SELECT UltimoCostoDolares FROM QALProducto WHERE Codigo = '000001'"), M("100"));
    // Payment and supplier balance stay in dollars, 100 each, so the peso balance does not move.
    EXPECT_EQ(monto("SELECT Monto FROM KRVRecPago"), M("100"));
    EXPECT_EQ(monto("SELECT SaldoDolares FROM KRVProveedor WHERE Clave = 'P001'"), M("100"));
    EXPECT_EQ(saldoProveedor(), Money());
}

// A reception linked to a contract paid in cash exercises the contract's tree with the work's.
TEST_F(ProcesosRecepcionTest, ContractReceptionsExerciseTheContract) {
    contrato("C-1", "EDIFICACION");
    // The contract owns the reception's leaf with 5,000 and a total of 5,000, enough for the 1,000
    // received.
    hojaContrato("C-1", "0001", hojas()[0], "5000");
    exec("UPDATE KRVContrato SET Monto = 5000 WHERE Contrato = 'C-1'");
    // The header, the leaf rows and the work row all name C-1, so processing follows the contract
    // link.
    exec("UPDATE KRVRecC SET Liga = 'CONTRATO', Contrato = 'C-1'");
    exec("UPDATE KRVRecSubSubCuenta SET Contrato = 'C-1'");
    exec("UPDATE KRVRecObra SET Contrato = 'C-1'");
    ASSERT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Contado, contado()))
        << ui.messages.join(S("|")).toStdString();
    // Cash processing exercises 1,000 on the contract's leaf and marks 1,000 paid on the contract,
    // besides the work's 1,000.
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVContratoSubSubCuenta WHERE Contrato = 'C-1'"), M("1000"));
    EXPECT_EQ(monto("SELECT Pagado FROM KRVContrato WHERE Contrato = 'C-1'"), M("1000"));
    EXPECT_EQ(deObra("0001", "Ejercido"), M("1000"));
}

// Over the work's budget: processed only when the user may and does authorize the excess, which
// is audited.
TEST_F(ProcesosRecepcionTest, OverBudgetNeedsAnAuthorization) {
    // A budget of 500 cannot cover the 1,000 received. Without the matching permission, processing
    // is refused.
    exec("UPDATE KRVObra SET Presupuesto = 500 WHERE Obra = '0001'");
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito));
    EXPECT_EQ(entero("SELECT Procesada FROM KRVRecC"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 0);
    grant(S("54,139"));
    ui.clear();
    // With the permission granted, declining the over-budget question still refuses.
    ui.confirmAnswers = {false};
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito));
    EXPECT_EQ(entero("SELECT Procesada FROM KRVRecC"), 0);
    ui.clear();
    // With no scripted refusal, the question is asked and accepted, processing goes through, and
    // the authorization is audited with the reception key.
    ASSERT_TRUE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Credito)) << ui.messages.join(S("|")).toStdString();
    EXPECT_TRUE(ui.questions.contains(S("¿ Desea Continuar con Obras que Exceden Presupuesto ?")));
    EXPECT_TRUE(audit().contains(S("Autorización para Continuar con Obras que Exceden Presupuesto en Recepción: "
                                   "CIA1-01-7")));
    EXPECT_EQ(entero("SELECT Procesada FROM KRVRecC"), 1);
}

// A cash reception needs its payment form; cancelling the question changes nothing.
TEST_F(ProcesosRecepcionTest, CashNeedsAFormAndTheUsersConsent) {
    // Empty cash data is refused before any question is asked.
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Contado, {}));
    EXPECT_EQ(ui.messages, QStringList{S("Es Necesario Especificar Forma de Pago...")});
    ui.clear();
    // Declining "¿ Acepta Datos ?" leaves the reception unprocessed and the ledger empty.
    ui.confirmAnswers = {false};
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Contado, contado()));
    EXPECT_EQ(entero("SELECT Procesada FROM KRVRecC"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVProveedorMS"), 0);
    grant(S("139"));
    ui.clear();
    // Under a grant of only 139, cash processing is refused.
    EXPECT_FALSE(ProcesaRecepcion(*ctx, Rec, FormaProceso::Contado, contado()));
    EXPECT_EQ(entero("SELECT Procesada FROM KRVRecC"), 0);
}

// Two clients processing the same reception at once: the later waits for the first and is
// refused; one payment, one ledger row.
TEST_F(ProcesosRecepcionTest, TwoClientsProcessingAtOnceProcessOnce) {
    // SQLite allows only one writer at a time, so the blocking this test observes needs
    // PostgreSQL.
    if (testEngine() != Engine::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
    auto conn1 = tdb->connect();
    ScriptedUiPort ui1;
    AppContext c1(*conn1, ui1, tdb->folder());
    // Both contexts act as the fixture's user and read the fixture's fixed clock, so they differ
    // only in their connection.
    const auto prepara = [this](AppContext& c) {
        c.usuario = ctx->usuario;
        c.reloj.setPcClock([this] { return stamp; });
    };
    prepara(c1);
    // The transaction stays open after the first processing, holding its locks until the commit
    // below.
    Transaction t1(*conn1);
    ASSERT_TRUE(ProcesaRecepcion(c1, Rec, FormaProceso::Credito)) << ui1.messages.join(S("|")).toStdString();
    std::atomic<bool> hecho{false};
    std::atomic<bool> procesoSegundo{true};
    QStringList mensajes;
    const ConnectionSettings settings = tdb->settings();
    const QString folder = tdb->folder();
    // The second client opens its own connection inside the thread and uses it only there.
    // Exceptions become messages, because one escaping a std::thread would end the program.
    std::thread segundo([&] {
        try {
            auto conn2 = Database::open(settings);
            ScriptedUiPort ui2;
            AppContext c2(*conn2, ui2, folder);
            prepara(c2);
            procesoSegundo = ProcesaRecepcion(c2, Rec, FormaProceso::Credito);
            mensajes = ui2.messages;
        } catch (const std::exception& e) {
            mensajes << QString::fromUtf8(e.what());
        }
        hecho = true;
    });
    auto observa = tdb->connect();
    // Polls up to 100,000 times for any session in the database waiting on a lock. It stops early
    // if one is waiting or the second client has already finished.
    for (int i = 0; i < 100000 && !hecho; ++i) {
        const int esperando = observa
                                  ->scalar(S("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = "
                                             "'Lock' AND datname = current_database()"))
                                  .toInt();
        if (esperando > 0) break;
        std::this_thread::yield();
    }
    // The second client must still be blocked here. Finishing before the commit would mean it did
    // not wait for the first.
    EXPECT_FALSE(hecho.load());
    // The commit releases the locks, and the second client then finds the reception already
    // processed.
    t1.commit();
    segundo.join();
    EXPECT_FALSE(procesoSegundo.load());
    EXPECT_TRUE(mensajes.contains(NoCompleta)) << mensajes.join(S("|")).toStdString();
    // One payment, one ledger row and a balance of 1,000 show the reception was processed once.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 1);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVProveedorMS"), 1);
    EXPECT_EQ(saldoProveedor(), M("1000"));
}

} // namespace
