#include "core/app/DemoSeed.h"
#include "core/app/ListaModulos.h"
#include "core/common/Money.h"
#include "tests/support/TestDatabase.h"

#include <QSet>

using namespace krv3;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
class DemoRecepcionesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        seedDemo(db(), S("PLYHUD5072"), tdb->folder() + S("/documentos"));
    }
    int entero(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toInt(); }
    Money monto(const char* sql, const Binds& b = {}) { return Money::fromVariant(db().scalar(S(sql), b)); }
};
} // namespace

// The demo receptions were processed, paid, credited and cancelled through the services: every
// payment status shows, in pesos and dollars, to cash and to credit, and they leave the supplier
// ledger and the audit the services write.
TEST_F(DemoRecepcionesTest, TheDemoReceptionsCoverEveryPaymentStatus) {
    const QStringList estatus = db().column(S("SELECT DISTINCT Estatus FROM KRVRecC"));
    EXPECT_EQ(QSet<QString>(estatus.begin(), estatus.end()),
              (QSet<QString>{S("No Pagada"), S("Parc.Pagada"), S("Tot.Pagada"), S("Cancelada")}));
    for (const char* tipo : {"Contado", "Crédito"})
        EXPECT_GT(entero("SELECT COUNT(*) FROM KRVRecC WHERE Procesada = 1 AND Tipo = ? AND Estatus <> 'Cancelada'",
                         {S(tipo)}),
                  0)
            << tipo;
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecC WHERE Procesada = 1 AND Moneda = 'DOLARES' AND "
                     "Estatus = 'Parc.Pagada'"),
              1);
    // The cancelled one has nothing left: no amount, no live payment.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecC WHERE Estatus = 'Cancelada' AND Total = 0 AND Saldo = 0"), 1);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago P JOIN KRVRecC C ON C.Cia = P.Cia AND C.Oficina = P.Oficina "
                     "AND C.NumRec = P.NumRec WHERE C.Estatus = 'Cancelada' AND P.Estatus IN ('Programado', "
                     "'Pagado')"),
              0);
    // Processing left its ledger rows and audit for each reception the services processed.
    EXPECT_GE(entero("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia LIKE 'Procesó Crédito RecC:%'"), 4);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia LIKE 'Procesó Contado RecC:%'"), 1);
    EXPECT_GT(entero("SELECT COUNT(*) FROM KRVProveedorMS WHERE Tipo = 'RECEPCION'"), 0);
}

// A credit note lowers its reception's balance by its amount and the reception stays owed for
// the rest; every reception owed in full or in part (the order demo's too) has its balance
// scheduled once.
TEST_F(DemoRecepcionesTest, CreditNotesAndPartPaymentsLeaveTheBalanceOwed) {
    QSqlQuery q = db().exec(S("SELECT C.Total, C.Saldo, P.Monto, C.Estatus FROM KRVRecC C JOIN KRVRecPago P ON "
                              "P.Cia = C.Cia AND P.Oficina = C.Oficina AND P.NumRec = C.NumRec WHERE P.Tipo = "
                              "'NOTA DE CREDITO' AND P.Estatus = 'Pagado'"));
    ASSERT_TRUE(q.next());
    const Money total = Money::fromVariant(q.value(0)), saldo = Money::fromVariant(q.value(1));
    const Money nota = Money::fromVariant(q.value(2));
    EXPECT_GT(nota, Money());
    EXPECT_EQ(saldo, total - nota);
    EXPECT_NE(q.value(3).toString().trimmed(), S("Tot.Pagada"));
    EXPECT_FALSE(q.next());
    q.finish();
    // Every reception owed in part has its rest scheduled once.
    std::vector<std::pair<Binds, Money>> owed;
    QSqlQuery p = db().exec(S("SELECT C.Oficina, C.NumRec, C.Saldo FROM KRVRecC C WHERE C.Procesada = 1 AND "
                              "C.Estatus IN ('No Pagada', 'Parc.Pagada')"));
    while (p.next())
        owed.push_back({Binds{p.value(0), p.value(1)}, Money::fromVariant(p.value(2))});
    p.finish();
    for (const auto& [k, resta] : owed) {
        SCOPED_TRACE(k.value(1).toInt());
        EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago WHERE Oficina = ? AND NumRec = ? AND Estatus = 'Programado'",
                         k),
                  1);
        EXPECT_EQ(monto("SELECT Monto FROM KRVRecPago WHERE Oficina = ? AND NumRec = ? AND Estatus = 'Programado'", k)
                      .roundedToCents(),
                  resta.roundedToCents());
    }
    EXPECT_GE(owed.size(), 4u);
}

// Reception numbers come from each office's counter, the order demo's reception included, and
// the next one takes the next number.
TEST_F(DemoRecepcionesTest, ReceptionNumbersFollowTheOfficeCounter) {
    for (const char* oficina : {"01", "02"}) {
        SCOPED_TRACE(oficina);
        const int n = entero("SELECT COUNT(*) FROM KRVRecC WHERE Oficina = ?", {S(oficina)});
        if (n == 0) {
            EXPECT_EQ(entero("SELECT COALESCE(FolioRecepcion, 0) FROM KRVOficina WHERE Clave = ?", {S(oficina)}), 0);
            continue;
        }
        EXPECT_EQ(entero("SELECT MAX(NumRec) FROM KRVRecC WHERE Oficina = ?", {S(oficina)}), n);
        EXPECT_EQ(entero("SELECT FolioRecepcion FROM KRVOficina WHERE Clave = ?", {S(oficina)}), n);
    }
}

// Every consistency check finds the demo as its services left it.
TEST_F(DemoRecepcionesTest, EveryCheckFindsNoDifference) {
    for (const Verificacion& v : verificaciones()) {
        const std::vector<Diferencia> d = v.revisa(db(), false);
        EXPECT_TRUE(d.empty()) << v.nombre.toStdString() << ": "
                               << (d.empty() ? std::string()
                                             : (d.front().tabla + S(" ") + d.front().clave + S(" ") + d.front().columna +
                                                S(" ") + d.front().guardado + S(" / ") + d.front().calculado)
                                                   .toStdString());
    }
}

// Every contract names a supplier registered and active in the contract's office, and the
// contract's estimates reached it: two receptions linked to it, processed to credit, one paid in
// full and one in part. Their guarantee fund (5 % of 2,480.00 = 124.00 a m3, on 20 and 15 m3) is
// the contract's withheld fund; the one paid in full (20 x 2,356.00 + 16 % VAT = 54,659.20) is
// what the contract has exercised, and the other (15 x 2,356.00 + 16 % VAT = 40,994.40) is what
// its work has to pay.
TEST_F(DemoRecepcionesTest, TheContractsEstimatesShowInTheContract) {
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVContrato C WHERE NOT EXISTS (SELECT 1 FROM KRVProveedor P WHERE "
                     "P.Oficina = C.Oficina AND P.Clave = C.Proveedor AND P.Activo = 1 AND P.Empresa = "
                     "C.ProveedorNombre)"),
              0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVOCC O WHERE NOT EXISTS (SELECT 1 FROM KRVProveedor P WHERE "
                     "P.Oficina = O.Oficina AND P.Clave = O.Proveedor)"),
              0);
    const Binds contrato = {S("CIA1"), S("02"), S("CI-26-001-PA")};
    QSqlQuery q = db().exec(S("SELECT Estatus, Tipo, Total, Saldo FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND "
                              "Contrato = ? AND Liga = 'CONTRATO' AND Procesada = 1 ORDER BY NumRec"),
                            contrato);
    QStringList recepciones;
    while (q.next())
        recepciones << q.value(0).toString().trimmed() + S(" ") + q.value(1).toString().trimmed() + S(" ") +
                           Money::fromVariant(q.value(2)).toString(2) + S(" ") +
                           Money::fromVariant(q.value(3)).toString(2);
    q.finish();
    EXPECT_EQ(recepciones, (QStringList{S("Tot.Pagada Crédito 54659.20 0.00"),
                                        S("Parc.Pagada Crédito 40994.40 20994.40")}));
    EXPECT_EQ(monto("SELECT RetencionFG FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?", contrato),
              Money::fromCents(434000));
    EXPECT_EQ(monto("SELECT Pagado FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?", contrato),
              Money::fromCents(5465920));
    EXPECT_EQ(monto("SELECT PorPagar FROM KRVObra WHERE Oficina = '02' AND Obra = '0001'"), Money::fromCents(4099440));
}
