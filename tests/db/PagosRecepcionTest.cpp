// Payment rows of receptions: their rules, numbering and operations, and what they keep up to
// date on the reception, the works and the supplier.
#include "core/payments/PagosRecepcion.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/Dataset.h"
#include "core/payments/PagoRules.h"
#include "core/orders/AcumuladosObra.h"
#include "core/payments/VerificaPagos.h"
#include "tests/db/AcumuladosFixture.h"

#include <QSqlQuery>

#include <atomic>
#include <thread>

using namespace krv3;

namespace {

// Paying an amount, everything else the payment's own.
DatosProceso pagoDe(const Money& monto) {
    DatosProceso d;
    d.monto = monto;
    return d;
}

const ClaveRecepcion Rec{S("CIA1"), S("01"), 7};

Money M(const char* text) {
    Money m;
    EXPECT_TRUE(Money::parse(S(text), &m)) << text;
    return m;
}

class PagosRecepcionTest : public AcumuladosTest {
  protected:
    void SetUp() override {
        AcumuladosTest::SetUp();
        if (IsSkipped()) return;
        ctx->usuario.TipoObra = S("EDIFICACION");
        exec("INSERT INTO KRVOficina (Clave, Nombre, FolioRecepcionPago) VALUES ('01', 'MATRIZ', 40)");
        exec("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, FormaPago, SaldoPesos, SaldoDolares, "
             "SaldoEuros) "
             "VALUES ('01', 'P001', 'ACEROS DEL NORTE', 'Cheque', 5000, 0, 0)");
        obra("0001", "EDIFICACION");
        recepcionPago(Rec.NumRec, "1000");
    }
    // A processed reception of supplier P001 with its whole total on one leaf of work 0001.
    void recepcionPago(int num, const char* total, const char* moneda = "PESOS", double paridad = 1,
                       const char* estatus = "No Pagada", const char* oficina = "01") {
        exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, "
             "Estatus, "
             "Liga, Contrato, Moneda, Paridad, Total, Pagado, NCredito, Saldo, Fecha, Plazo, FacturaFecha, "
             "Factura, "
             "Comprador, Area) VALUES ('CIA1', ?, ?, 0, 'P001', 'ACEROS DEL NORTE', 1, ?, 'OBRA', '', ?, ?, "
             "?, 0, "
             "0, ?, ?, 30, ?, 'F-981', 'LUIS PEREZ', 'EDIFICACION')",
             {S(oficina), num, S(estatus), S(moneda), paridad, S(total), S(total), QDate(2026, 3, 1),
              QDate(2026, 2, 20)});
        exec("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) VALUES ('CIA1', ?, ?, '0001', ?)",
             {S(oficina), num, S(total)});
        renglonesRec(num, {{"0001", hojas()[0], 1, total}});
    }
    struct Cabecera {
        Money pagado, ncredito, saldo;
        QString estatus;
    };
    Cabecera cabecera(int num = Rec.NumRec) {
        QSqlQuery q =
            db().exec(S("SELECT Pagado, NCredito, Saldo, Estatus FROM KRVRecC WHERE NumRec = ?"), {num});
        EXPECT_TRUE(q.next());
        return {Money::fromVariant(q.value(0)), Money::fromVariant(q.value(1)),
                Money::fromVariant(q.value(2)), q.value(3).toString()};
    }
    // A payment row posted through the rules.
    int pago(const char* monto, const char* estatus = "Pagado", const char* tipo = "PAGO",
             int num = Rec.NumRec) {
        Dataset ds(*ctx, S("KRVRecPago"));
        ds.open(S("1 = 0"));
        ds.append();
        ds.setValue(S("Cia"), S("CIA1"));
        ds.setValue(S("Oficina"), S("01"));
        ds.setValue(S("NumRec"), num);
        ValoresDeRecepcion(db(), ds);
        ds.setMoney(S("Monto"), M(monto));
        ds.setValue(S("Estatus"), S(estatus));
        ds.setValue(S("Tipo"), S(tipo));
        ds.post();
        return int(ds.integer(S("Pago")));
    }
    QStringList estatusPagos() {
        QStringList out;
        QSqlQuery q = db().exec(S("SELECT Estatus, Monto FROM KRVRecPago WHERE NumRec = ? ORDER BY Pago"),
                                {Rec.NumRec});
        while (q.next())
            out << q.value(0).toString() + S(" ") + Money::fromVariant(q.value(1)).toString(2);
        return out;
    }
    QStringList audit() {
        return db().column(S("SELECT Referencia FROM KRVUsuarioLog ORDER BY FechaHora, Referencia"));
    }
    Money saldoProveedor() { return monto("SELECT SaldoPesos FROM KRVProveedor WHERE Clave = 'P001'"); }
};

// The new row takes its reception's values; the invoice date is the invoice's, not the date the
// invoice was received.
TEST_F(PagosRecepcionTest, NewPaymentTakesTheReceptionsValues) {
    Dataset rec(*ctx, S("KRVRecC"));
    Dataset ds(*ctx, S("KRVRecPago"));
    ds.setMaster(&rec, {S("Cia"), S("Oficina"), S("NumRec")});
    rec.open(S("NumRec = ?"), {Rec.NumRec});
    ds.append();
    EXPECT_EQ(ds.integer(S("NumRec")), 7);
    EXPECT_EQ(ds.integer(S("Pago")), 0);
    EXPECT_EQ(ds.text(S("Factura")), S("F-981"));
    EXPECT_EQ(ds.text(S("Proveedor")), S("P001"));
    EXPECT_EQ(ds.text(S("ProveedorNombre")), S("ACEROS DEL NORTE"));
    EXPECT_EQ(ds.text(S("Moneda")), S("PESOS"));
    EXPECT_EQ(ds.text(S("Comprador")), S("LUIS PEREZ"));
    EXPECT_EQ(ds.text(S("TipoObra")), S("EDIFICACION"));
    EXPECT_EQ(ds.date(S("Fecha")), QDate(2026, 3, 31));
    EXPECT_EQ(ds.date(S("FacturaFecha")), QDate(2026, 2, 20));
    EXPECT_EQ(ds.text(S("Estatus")), S("Programado"));
    EXPECT_EQ(ds.text(S("Tipo")), S("PAGO"));
    EXPECT_EQ(ds.text(S("FormaPago")), S("Transferencia"));
    EXPECT_EQ(ds.text(S("Capturo")), S("ANA LOPEZ"));
    ds.setMoney(S("Monto"), M("1250"));
    ds.post();
    ASSERT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.calc(S("MontoLetra")).toString(), S("(UN MIL DOSCIENTOS CINCUENTA PESOS 00/100 M.N.)"));
    EXPECT_EQ(entero("SELECT Pago FROM KRVRecPago"), 41);
    EXPECT_EQ(db().scalar(S("SELECT FacturaFecha FROM KRVRecPago")).toDate(), QDate(2026, 2, 20));
    EXPECT_EQ(cabecera().estatus, S("No Pagada")); // scheduled only
}

// Status by the sums of the paid rows around the one-cent tolerance, with credit notes.
TEST_F(PagosRecepcionTest, ReceptionStatusFollowsThePaidSums) {
    struct Caso {
        std::vector<std::tuple<const char*, const char*, const char*>> pagos; // monto, estatus, tipo
        const char* pagado;
        const char* ncredito;
        const char* saldo;
        const char* estatus;
    } casos[] = {
        {{{"999.995", "Pagado", "PAGO"}}, "999.995", "0", "0.005", "Tot.Pagada"},
        {{{"999.99", "Pagado", "PAGO"}}, "999.99", "0", "0.01", "Tot.Pagada"},
        {{{"999.98", "Pagado", "PAGO"}}, "999.98", "0", "0.02", "Parc.Pagada"},
        {{{"200", "Pagado", "NOTA DE CREDITO"}, {"900", "Pagado", "PAGO"}}, "800", "200", "0", "Tot.Pagada"},
        {{{"300", "Pagado", "PAGO"}, {"500", "Programado", "PAGO"}, {"100", "Cancelado", "PAGO"}},
         "300",
         "0",
         "700",
         "Parc.Pagada"},
        {{{"500", "Postfechado", "PAGO"}, {"200", "Programado", "NOTA DE CREDITO"}},
         "0",
         "0",
         "1000",
         "No Pagada"},
    };
    int num = 100;
    for (const Caso& c : casos) {
        ++num;
        recepcionPago(num, "1000");
        for (const auto& [m, e, t] : c.pagos)
            pago(m, e, t, num);
        const Cabecera h = cabecera(num);
        EXPECT_EQ(h.pagado, M(c.pagado)) << num;
        EXPECT_EQ(h.ncredito, M(c.ncredito)) << num;
        EXPECT_EQ(h.saldo, M(c.saldo)) << num;
        EXPECT_EQ(h.estatus, S(c.estatus)) << num;
    }
}

// Deleting the only paid payment goes back to "No Pagada"; the work's amounts follow: exercised
// while paid in full, payable otherwise.
TEST_F(PagosRecepcionTest, DeletingThePaymentTurnsTheReceptionAndItsWorkBack) {
    pago("150", "Pagado", "NOTA DE CREDITO");
    const int p = pago("850");
    EXPECT_EQ(cabecera().estatus, S("Tot.Pagada"));
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVObra WHERE Obra = '0001'"), M("1000"));
    EXPECT_EQ(monto("SELECT SUM(PorPagar) FROM KRVObraSubSubCuenta WHERE Obra = '0001'"), Money());
    ASSERT_TRUE(EliminaPago(*ctx, {Rec, p}));
    const Cabecera h = cabecera();
    EXPECT_EQ(h.estatus, S("No Pagada"));
    EXPECT_EQ(h.saldo, M("850"));
    EXPECT_EQ(h.pagado, Money());
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVObra WHERE Obra = '0001'"), Money());
    EXPECT_EQ(monto("SELECT SUM(PorPagar) FROM KRVObraSubSubCuenta WHERE Obra = '0001'"), M("1000"));
    EXPECT_EQ(audit().filter(S("Baja Pago: CIA1-01-7-")).size(), 1);
}

TEST_F(PagosRecepcionTest, ACancelledReceptionIsNeverTouched) {
    exec("UPDATE KRVRecC SET Estatus = 'Cancelada', Total = 0, Saldo = 0");
    pago("100");
    const Cabecera h = cabecera();
    EXPECT_EQ(h.estatus, S("Cancelada"));
    EXPECT_EQ(h.pagado, Money());
}

// A refresh that fails keeps the payment out too: nothing is stored, no number is used.
TEST_F(PagosRecepcionTest, APaymentWhoseRefreshFailsIsNotStored) {
    exec("ALTER TABLE KRVRecObra RENAME TO KRVRecObraFuera");
    Dataset ds(*ctx, S("KRVRecPago"));
    ds.open(S("1 = 0"));
    ds.append();
    ds.setValue(S("Cia"), S("CIA1"));
    ds.setValue(S("Oficina"), S("01"));
    ds.setValue(S("NumRec"), Rec.NumRec);
    ValoresDeRecepcion(db(), ds);
    ds.setMoney(S("Monto"), M("1000"));
    ds.setValue(S("Estatus"), S("Pagado"));
    EXPECT_ANY_THROW(ds.post());
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 0);
    EXPECT_EQ(entero("SELECT FolioRecepcionPago FROM KRVOficina WHERE Clave = '01'"), 40);
    EXPECT_EQ(cabecera().estatus, S("No Pagada"));
    EXPECT_TRUE(ui.messages.join(S("|")).contains(S("Error al Actualizar Estatus de Recepción: CIA1-01-7")))
        << ui.messages.join(S("|")).toStdString();
}

TEST_F(PagosRecepcionTest, NumberingCollisionAndMissingCounter) {
    // A payment stored past the counter: the post takes the next number.
    exec("INSERT INTO KRVRecPago (Cia, Oficina, NumRec, Pago, Monto, Estatus, Tipo, Moneda) VALUES ('CIA1', "
         "'01', 7, "
         "41, 10, 'Cancelado', 'PAGO', 'PESOS')");
    EXPECT_EQ(pago("100"), 42);
    EXPECT_TRUE(ui.messages.contains(S("Asignando Folio Nuevo de Pagos de Recepción...")))
        << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(entero("SELECT FolioRecepcionPago FROM KRVOficina WHERE Clave = '01'"), 42);
    EXPECT_EQ(cabecera().pagado, M("100"));
    // An office without its counter row: refused, nothing stored.
    recepcionPago(8, "500", "PESOS", 1, "No Pagada", "09");
    ui.clear();
    Dataset ds(*ctx, S("KRVRecPago"));
    ds.open(S("1 = 0"));
    ds.append();
    ds.setValue(S("Cia"), S("CIA1"));
    ds.setValue(S("Oficina"), S("09"));
    ds.setValue(S("NumRec"), 8);
    ValoresDeRecepcion(db(), ds);
    ds.setMoney(S("Monto"), M("100"));
    EXPECT_ANY_THROW(ds.post());
    EXPECT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago WHERE Oficina = '09'"), 0);
}

// Every currency goes through the same checks: a foreign currency needs its rate.
TEST_F(PagosRecepcionTest, EveryForeignCurrencyNeedsItsRate) {
    int num = 20;
    for (const char* moneda : {"DOLARES", "EUROS"}) {
        recepcionPago(++num, "100", moneda, 0);
        ui.clear();
        EXPECT_ANY_THROW(pago("10", "Pagado", "PAGO", num)) << moneda;
        EXPECT_EQ(ui.messages, QStringList{S("Paridad Debe ser Mayor a Cero. No Factible...")}) << moneda;
        EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago WHERE NumRec = ?", {num}), 0) << moneda;
    }
    recepcionPago(++num, "100", "PESOS", 0);
    pago("10", "Pagado", "PAGO", num);
    EXPECT_EQ(db().scalar(S("SELECT Paridad FROM KRVRecPago WHERE NumRec = ?"), {num}).toDouble(), 1.0);
}

// Processing part of the balance schedules the rest; a remainder of a few cents is scheduled too,
// so the reception does not stay partly paid with nothing left to pay it.
TEST_F(PagosRecepcionTest, ProcessingSchedulesWhatIsStillOwed) {
    const int p1 = ProgramaPago(*ctx, Rec, M("1000"));
    ASSERT_GT(p1, 0);
    ASSERT_TRUE(ProcesaPago(*ctx, {Rec, p1}, {M("600"), QDate(2026, 5, 4), {}, S("BANCO"), S("REF1")}));
    EXPECT_EQ(estatusPagos(), (QStringList{S("Pagado 600.00"), S("Programado 400.00")}));
    EXPECT_EQ(cabecera().estatus, S("Parc.Pagada"));
    EXPECT_EQ(saldoProveedor(), M("4400"));
    EXPECT_EQ(db().scalar(S("SELECT FormaPago FROM KRVRecPago WHERE Pago = ?"), {p1}).toString(),
              S("Cheque"));
    const int p2 = entero("SELECT Pago FROM KRVRecPago WHERE Estatus = 'Programado'");
    ASSERT_TRUE(ProcesaPago(*ctx, {Rec, p2}, pagoDe(M("399.95"))));
    EXPECT_EQ(estatusPagos(), (QStringList{S("Pagado 600.00"), S("Pagado 399.95"), S("Programado 0.05")}));
    EXPECT_EQ(cabecera().estatus, S("Parc.Pagada"));
    const int p3 = entero("SELECT Pago FROM KRVRecPago WHERE Estatus = 'Programado'");
    ASSERT_TRUE(ProcesaPago(*ctx, {Rec, p3}, pagoDe(M("0.05"))));
    EXPECT_EQ(cabecera().estatus, S("Tot.Pagada"));
    EXPECT_EQ(cabecera().saldo, Money());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago WHERE Estatus = 'Programado'"), 0);
    EXPECT_EQ(saldoProveedor(), M("4000"));
}

TEST_F(PagosRecepcionTest, AnAmountAboveTheBalanceIsRefusedAndNothingMoves) {
    const int p1 = ProgramaPago(*ctx, Rec, M("1000"));
    ui.clear();
    EXPECT_FALSE(ProcesaPago(*ctx, {Rec, p1}, pagoDe(M("1200"))));
    EXPECT_EQ(ui.messages, QStringList{S("Monto de Pago > Saldo. No Factible...")});
    EXPECT_EQ(estatusPagos(), QStringList{S("Programado 1000.00")});
    EXPECT_EQ(saldoProveedor(), M("5000"));
    EXPECT_EQ(cabecera().estatus, S("No Pagada"));
}

TEST_F(PagosRecepcionTest, CancellingAPaidPaymentGivesItBackAndSchedulesTheBalance) {
    const int p1 = ProgramaPago(*ctx, Rec, M("1000"));
    ASSERT_TRUE(ProcesaPago(*ctx, {Rec, p1}, pagoDe(M("1000"))));
    EXPECT_EQ(cabecera().estatus, S("Tot.Pagada"));
    EXPECT_EQ(saldoProveedor(), M("4000"));
    ASSERT_TRUE(CancelaPago(*ctx, {Rec, p1}, S("CHEQUE DEVUELTO")));
    EXPECT_EQ(saldoProveedor(), M("5000"));
    EXPECT_EQ(estatusPagos(), (QStringList{S("Cancelado 1000.00"), S("Programado 1000.00")}));
    EXPECT_EQ(cabecera().estatus, S("No Pagada"));
    QSqlQuery q = db().exec(
        S("SELECT CancelacionFecha, CancelacionMotivo, CancelacionCapturo FROM KRVRecPago WHERE Pago = ?"),
        {p1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2026, 5, 4));
    EXPECT_EQ(q.value(1).toString(), S("CHEQUE DEVUELTO"));
    EXPECT_EQ(q.value(2).toString(), S("ANA LOPEZ"));
    // A cancelled payment cannot be cancelled or paid again.
    ui.clear();
    EXPECT_FALSE(CancelaPago(*ctx, {Rec, p1}, S("OTRA")));
    EXPECT_FALSE(ProcesaPago(*ctx, {Rec, p1}, pagoDe(M("10"))));
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(saldoProveedor(), M("5000"));
}

TEST_F(PagosRecepcionTest, PostDatingSchedulesOnlyTheRest) {
    const int p1 = ProgramaPago(*ctx, Rec, M("300"));
    ASSERT_TRUE(PostfechaPago(*ctx, {Rec, p1}, QDate(2026, 7, 1), S("CH-17")));
    EXPECT_EQ(estatusPagos(), (QStringList{S("Postfechado 300.00"), S("Programado 700.00")}));
    EXPECT_EQ(db().scalar(S("SELECT Fecha FROM KRVRecPago WHERE Pago = ?"), {p1}).toDate(),
              QDate(2026, 7, 1));
    // Re-scheduling again changes nothing; with the balance covered, nothing is scheduled.
    EXPECT_EQ(ReprogramaPagos(*ctx, Rec), Reprogramacion::Programado);
    EXPECT_EQ(estatusPagos(), (QStringList{S("Postfechado 300.00"), S("Programado 700.00")}));
    const int p2 = entero("SELECT Pago FROM KRVRecPago WHERE Estatus = 'Programado'");
    ASSERT_TRUE(PostfechaPago(*ctx, {Rec, p2}, QDate(2026, 8, 1), S("CH-18")));
    EXPECT_EQ(estatusPagos(), (QStringList{S("Postfechado 300.00"), S("Postfechado 700.00")}));
    ui.clear();
    EXPECT_EQ(ReprogramaPagos(*ctx, Rec), Reprogramacion::Saldada);
    EXPECT_EQ(ui.messages, QStringList{S("Factura Saldada...")});
}

TEST_F(PagosRecepcionTest, ACreditNoteLowersTheBalanceAndTheSuppliers) {
    const int n = AplicaNotaCredito(*ctx, Rec, M("250"), S("NC-5"));
    ASSERT_GT(n, 0);
    const Cabecera h = cabecera();
    EXPECT_EQ(h.ncredito, M("250"));
    EXPECT_EQ(h.saldo, M("750"));
    EXPECT_EQ(h.estatus, S("No Pagada"));
    EXPECT_EQ(saldoProveedor(), M("4750"));
    EXPECT_EQ(db().scalar(S("SELECT Tipo FROM KRVRecPago WHERE Pago = ?"), {n}).toString(),
              S("NOTA DE CREDITO"));
}

// A note whose supplier ledger row cannot be written is undone whole and gives no number.
TEST_F(PagosRecepcionTest, ACreditNoteThatCannotReachTheLedgerIsNotStored) {
    exec("ALTER TABLE KRVProveedorMS RENAME TO KRVProveedorMSFuera");
    EXPECT_EQ(AplicaNotaCredito(*ctx, Rec, M("250"), S("NC-5")), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 0);
    const Cabecera h = cabecera();
    EXPECT_EQ(h.ncredito, Money());
    EXPECT_EQ(h.saldo, M("1000"));
    EXPECT_EQ(saldoProveedor(), M("5000"));
}

TEST_F(PagosRecepcionTest, VerifyFindsATamperedBalanceAndRepairsIt) {
    pago("400");
    EXPECT_TRUE(verificaPagos(db(), false).empty());
    exec("UPDATE KRVRecC SET Pagado = 1000, Saldo = 0, Estatus = 'Tot.Pagada'");
    exec("UPDATE KRVObra SET Ejercido = 1000");
    const std::vector<Diferencia> d = verificaPagos(db(), false);
    QStringList cols;
    for (const Diferencia& x : d)
        cols << x.clave + S(" ") + x.columna + S(" ") + x.guardado + S(" ") + x.calculado;
    EXPECT_EQ(cols,
              (QStringList{S("CIA1-01-7 Pagado 1000.0000 400.0000"), S("CIA1-01-7 Saldo 0.0000 600.0000"),
                           S("CIA1-01-7 Estatus Tot.Pagada Parc.Pagada")}));
    EXPECT_EQ(verificaPagos(db(), true).size(), 3u);
    EXPECT_TRUE(verificaPagos(db(), false).empty());
    const Cabecera h = cabecera();
    EXPECT_EQ(h.pagado, M("400"));
    EXPECT_EQ(h.estatus, S("Parc.Pagada"));
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVObra WHERE Obra = '0001'"), Money());
}

// Two clients pay the same reception at once: the later one waits for the first and counts its
// payment, so Pagado is the sum of both.
TEST_F(PagosRecepcionTest, TwoClientsPayingOneReceptionAtOnceLoseNothing) {
    if (testEngine() != Engine::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
    auto conn1 = tdb->connect();
    ScriptedUiPort ui1;
    AppContext c1(*conn1, ui1, tdb->folder());
    const auto prepara = [this](AppContext& c) {
        c.usuario.Usuario = S("ANA LOPEZ");
        c.reloj.setPcClock([this] { return stamp; });
    };
    prepara(c1);
    // Each client pays one of the two scheduled payments: no number is drawn, so nothing but the
    // reception itself orders the two units.
    const int p300 = pago("300", "Programado");
    const int p400 = pago("400", "Programado");
    const auto paga = [](AppContext& c, int numero) {
        Dataset ds(c, S("KRVRecPago"));
        ds.open(S("Pago = ?"), {numero});
        ds.edit();
        ds.setValue(S("Estatus"), S("Pagado"));
        ds.post();
    };
    Transaction t1(*conn1);
    paga(c1, p300); // the first client's unit is still open
    std::atomic<bool> hecho{false};
    QStringList fallas;
    const ConnectionSettings settings = tdb->settings();
    const QString folder = tdb->folder();
    std::thread segundo([&] {
        try {
            // A connection belongs to the thread that opens it.
            auto conn2 = Database::open(settings);
            ScriptedUiPort ui2;
            AppContext c2(*conn2, ui2, folder);
            prepara(c2);
            paga(c2, p400);
            fallas += ui2.messages;
        } catch (const std::exception& e) {
            fallas << QString::fromUtf8(e.what());
        }
        hecho = true;
    });
    // Wait until the second client is blocked behind the first one's lock.
    auto observa = tdb->connect();
    for (int i = 0; i < 100000 && !hecho; ++i) {
        const int esperando = observa
                                  ->scalar(S("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = "
                                             "'Lock' AND datname = current_database()"))
                                  .toInt();
        if (esperando > 0) break;
        std::this_thread::yield();
    }
    EXPECT_FALSE(hecho.load());
    t1.commit();
    segundo.join();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(S("|")).toStdString();
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 2);
    const Cabecera h = cabecera();
    EXPECT_EQ(h.pagado, M("700"));
    EXPECT_EQ(h.saldo, M("300"));
    EXPECT_EQ(h.estatus, S("Parc.Pagada"));
}

} // namespace

namespace {

// Changing a scheduled payment keeps it scheduled; a paid one cannot be changed; re-scheduling
// replaces every scheduled payment by one for what is still owed.
TEST_F(PagosRecepcionTest, ModifyingAndReschedulingPayments) {
    const int p1 = ProgramaPago(*ctx, Rec, M("500"));
    const int p2 = ProgramaPago(*ctx, Rec, M("500"));
    ASSERT_TRUE(ModificaPago(*ctx, {Rec, p1}, QDate(2026, 6, 30), S("TR-9")));
    QSqlQuery q = db().exec(S("SELECT Fecha, Referencia, Estatus FROM KRVRecPago WHERE Pago = ?"), {p1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2026, 6, 30));
    EXPECT_EQ(q.value(1).toString(), S("TR-9"));
    EXPECT_EQ(q.value(2).toString(), S("Programado"));
    ASSERT_TRUE(ProcesaPago(*ctx, {Rec, p2}, pagoDe(M("500"))));
    // Paying one of two scheduled payments leaves one scheduled payment for the rest, not two.
    EXPECT_EQ(estatusPagos(), (QStringList{S("Pagado 500.00"), S("Programado 500.00")}));
    const int pagado = p2;
    ui.clear();
    EXPECT_FALSE(ModificaPago(*ctx, {Rec, pagado}, QDate(2026, 7, 1), S("X")));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(db().scalar(S("SELECT Referencia FROM KRVRecPago WHERE Pago = ?"), {pagado}).toString(),
              QString());
    exec("UPDATE KRVRecPago SET Monto = 120 WHERE Estatus = 'Programado'");
    EXPECT_EQ(ReprogramaPagos(*ctx, Rec), Reprogramacion::Programado);
    EXPECT_EQ(estatusPagos(), (QStringList{S("Pagado 500.00"), S("Programado 500.00")}));
}

} // namespace

namespace {

// A credit note is checked before anything is written: a number wider than the supplier's ledger
// keeps, a reception not yet in the supplier's balance or an amount above the balance is refused
// with its message, and neither the payments, the ledger nor the balances move.
TEST_F(PagosRecepcionTest, ACreditNoteIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* monto;
        const char* referencia;
        bool procesada;
        const char* mensaje;
    } casos[] = {
        {"250", "NC-1234", true, "El Número de Nota de Crédito Admite 6 Caracteres como Máximo: NC-1234"},
        {"250", "NOTA DE CREDITO 2026-118", true, "Admite 6 Caracteres"},
        {"250", "NC-5", false, " No Está Procesada. No Factible..."},
        {"1000.01", "NC-5", true, "Monto de Nota de Crédito > Saldo. No Factible..."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.referencia);
        exec("UPDATE KRVRecC SET Procesada = ?", {c.procesada ? 1 : 0});
        ui.clear();
        EXPECT_EQ(AplicaNotaCredito(*ctx, Rec, M(c.monto), S(c.referencia)), 0);
        ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(S("|")).toStdString();
        EXPECT_TRUE(ui.messages.front().contains(S(c.mensaje))) << ui.messages.front().toStdString();
        EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVProveedorMS"), 0);
        EXPECT_EQ(cabecera().saldo, M("1000"));
        EXPECT_EQ(saldoProveedor(), M("5000"));
    }
}

// After a note the scheduled payments are for the balance it leaves; the ledger keeps the whole
// six-character number and the note its date.
TEST_F(PagosRecepcionTest, ACreditNoteSchedulesWhatIsStillOwed) {
    ASSERT_GT(ProgramaPago(*ctx, Rec, M("1000")), 0);
    const int n = AplicaNotaCredito(*ctx, Rec, M("250"), S("NC-123"), QDate(2026, 5, 15));
    ASSERT_GT(n, 0);
    EXPECT_EQ(estatusPagos(), (QStringList{S("Pagado 250.00"), S("Programado 750.00")}));
    EXPECT_EQ(db().scalar(S("SELECT Fecha FROM KRVRecPago WHERE Pago = ?"), {n}).toDate(), QDate(2026, 5, 15));
    EXPECT_EQ(db().scalar(S("SELECT NCredito FROM KRVProveedorMS WHERE Tipo = 'NCREDITO'")).toString(), S("NC-123"));
    EXPECT_EQ(saldoProveedor(), M("4750"));
    // A note for the whole rest settles the invoice and leaves nothing scheduled.
    ASSERT_GT(AplicaNotaCredito(*ctx, Rec, M("750"), S("NC-124")), 0);
    EXPECT_EQ(estatusPagos(), (QStringList{S("Pagado 250.00"), S("Pagado 750.00")}));
    const Cabecera h = cabecera();
    EXPECT_EQ(h.ncredito, M("1000"));
    EXPECT_EQ(h.saldo, Money());
    EXPECT_EQ(h.estatus, S("Tot.Pagada"));
}

// A payment's amount may be changed up to what the reception owes beyond its other post-dated
// payments; what is not changed stays.
TEST_F(PagosRecepcionTest, ModifyingThePaymentsAmount) {
    const int pf = ProgramaPago(*ctx, Rec, M("300"));
    ASSERT_TRUE(PostfechaPago(*ctx, {Rec, pf}, QDate(2026, 7, 1), S("CH-1")));
    const int p = entero("SELECT Pago FROM KRVRecPago WHERE Estatus = 'Programado'");
    ASSERT_TRUE(ModificaPago(*ctx, {Rec, p}, QDate(), S("TR-1"), 0, M("400")));
    EXPECT_EQ(estatusPagos(), (QStringList{S("Postfechado 300.00"), S("Programado 400.00")}));
    ui.clear();
    EXPECT_FALSE(ModificaPago(*ctx, {Rec, p}, QDate(), S("TR-2"), 0, M("700.01")));
    EXPECT_EQ(ui.messages, QStringList{S("Monto de Pago > Saldo. No Factible...")});
    EXPECT_EQ(db().scalar(S("SELECT Referencia FROM KRVRecPago WHERE Pago = ?"), {p}).toString(), S("TR-1"));
    ASSERT_TRUE(ModificaPago(*ctx, {Rec, p}, QDate(), S("TR-1"), 0, M("700")));
    // The post-dated one may take the whole balance less the other post-dated ones: here all of it,
    // and then nothing is left to schedule.
    ASSERT_TRUE(ModificaPago(*ctx, {Rec, pf}, QDate(), S("CH-1"), 0, M("1000")));
    EXPECT_EQ(estatusPagos(), QStringList{S("Postfechado 1000.00")});
}

} // namespace

namespace {

// A reception of a construction contract paid in full is exercised from the contract: what the
// contract, and through it its work, still has committed goes down by it at once, and back up
// when the payment goes.
TEST_F(PagosRecepcionTest, PayingAContractsReceptionMovesItFromCommittedToExercised) {
    obra("0002", "CONSTRUCCION");
    contrato("K1", "CONSTRUCCION");
    hojaContrato("K1", "0002", hojas()[0], "5000");
    RecalculaTotalesContrato(db(), {S("CIA1"), S("01"), S("K1")}, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    const auto contrato = [&](const char* columna) {
        return monto(S("SELECT %1 FROM KRVContrato WHERE Contrato = 'K1'").arg(S(columna)));
    };
    ASSERT_EQ(contrato("Comprometido"), M("5000"));
    exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, Liga, "
         "Contrato, Moneda, Paridad, Total, Pagado, NCredito, Saldo, Fecha, Plazo, FacturaFecha, Factura, Comprador, "
         "Area) VALUES ('CIA1', '01', 8, 0, 'P001', 'ACEROS DEL NORTE', 1, 'No Pagada', 'CONTRATO', 'K1', 'PESOS', 1, "
         "1000, 0, 0, 1000, ?, 30, ?, 'E-1', 'LUIS PEREZ', 'CONSTRUCCION')",
         {QDate(2026, 3, 1), QDate(2026, 2, 20)});
    exec("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) VALUES ('CIA1', '01', 8, '0002', 1000)");
    renglonesRec(8, {{"0002", hojas()[0], 1, "1000"}});

    const int p = pago("1000", "Pagado", "PAGO", 8);
    EXPECT_EQ(cabecera(8).estatus, S("Tot.Pagada"));
    EXPECT_EQ(contrato("Pagado"), M("1000"));
    EXPECT_EQ(contrato("Comprometido"), M("4000"));
    EXPECT_EQ(deObra("0002", "Comprometido"), M("4000"));

    Dataset ds(*ctx, S("KRVRecPago"));
    ds.open(S("NumRec = 8 AND Pago = ?"), {p});
    ds.remove();
    EXPECT_EQ(contrato("Pagado"), Money());
    EXPECT_EQ(contrato("Comprometido"), M("5000"));
    EXPECT_EQ(deObra("0002", "Comprometido"), M("5000"));
}

// A reception's area is a purchasing area, not a work type: paying a reception of area
// "CONSTRUCCION" refreshes the committed amount of a work of another type as a recomputation
// from scratch gives it.
TEST_F(PagosRecepcionTest, PayingRefreshesTheCommittedAmountByTheWorksOwnType) {
    obra("0002", "EDIFICACION");
    orden(5, "0002", true, "Tot.Recibido");
    renglones(5, {{hojas()[0], 1, "1000"}});
    const QDateTime stamp(QDate(2026, 3, 1), QTime(9, 0));
    RecalculaOCMontoComprometido(db(), S("01"), S("0002"), QString(), S("CIA1"), S("EDIFICACION"), stamp);
    ASSERT_EQ(deObra("0002", "Comprometido"), M("1000"));
    exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, Liga, "
         "Contrato, Moneda, Paridad, Total, Pagado, NCredito, Saldo, Fecha, Plazo, FacturaFecha, Factura, Comprador, "
         "Area) VALUES ('CIA1', '01', 8, 5, 'P001', 'ACEROS DEL NORTE', 1, 'No Pagada', 'OBRA', '', 'PESOS', 1, "
         "1000, 0, 0, 1000, ?, 30, ?, 'E-1', 'LUIS PEREZ', 'CONSTRUCCION')",
         {QDate(2026, 3, 1), QDate(2026, 2, 20)});
    exec("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Monto) VALUES ('CIA1', '01', 8, '0002', 1000)");
    renglonesRec(8, {{"0002", hojas()[0], 1, "1000", 5}});

    // Paid, the order's row is exercised, so the work has nothing left committed by it.
    pago("1000", "Pagado", "PAGO", 8);
    EXPECT_EQ(monto("SELECT Ejercido FROM KRVOCSubSubCuenta WHERE NumOC = 5"), M("1000"));
    EXPECT_EQ(deObra("0002", "Comprometido"), Money());
}

} // namespace
