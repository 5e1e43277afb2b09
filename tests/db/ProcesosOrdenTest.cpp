/*
 * Exercises the purchase-order operations (processing, the reference check, cancelling, releasing
 * a row's balance and deleting) against a test database seeded with two works of office 01. The
 * fixture writes orders straight into the header, line and three-level distribution tables. It
 * then brings their totals and distribution sum up to date with the same recalculation calls the
 * application uses, and hands the order to the operation under test. Each test reads results back
 * by SQL and compares the prompts, messages and beeps recorded by the test UI with the expected
 * text. Refusals and failed refreshes are checked by taking a snapshot of every stored amount of
 * the order and the works before the call and requiring it to match afterwards.
 */
#include "core/orders/AcumuladosObra.h"
#include "core/orders/ProcesosOrden.h"
#include "core/orders/TotalesOrden.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QSqlRecord>

#include <tuple>

using namespace krv3;

namespace {

// Every literal bound to the database or compared with a message goes through here, since several
// expected texts hold non-ASCII characters such as ¿ and á.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// One line of an order: quantity, unit cost and percents.
struct LineaPrueba {
    // The cost is bound as the string itself, while the quantity is converted to a double when the
    // line is inserted.
    const char* cantidad;
    const char* costo;
    // Percentages are written as whole numbers, e.g. 16 for the VAT. All default to zero, so a
    // line given only quantity and cost, like Mil, has no VAT, discounts or withholdings.
    double iva = 0;
    double desc = 0;
    double desc2 = 0;
    double retIva = 0;
    double retIsr = 0;
};

// One sub-sub-account row of an order's distribution.
struct CuentaPrueba {
    // These are the three level keys and the amount in pesos. The same three keys given twice
    // create two sub-sub rows, told apart by their Num.
    const char* cuenta;
    const char* sub;
    const char* hoja;
    const char* monto;
};

// Orders of office 01 on work 0001 (EDIFICACION) and 0002 (CONSTRUCCION), stored row by row as
// the editor leaves them, their totals and roll-up computed by the order's own operations.
class ProcesosOrdenTest : public DbTest {
  protected:
    // When the database fixture skips the test, nothing else is seeded. The user name set here is
    // what the tests later find in the ProcesadaCapturo, CancelacionCapturo and CanceladoCapturo
    // columns.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ctx->usuario.Usuario = S("ANA LOPEZ");
        ctx->usuario.UserId = S("ANA");
        // Position 112 is what processing reports as restricted when it is missing, and 113 is
        // what cancelling reports. Tests that narrow the grant rely on this full set being the
        // default.
        grant(S("111,112,113"));
        // A fixed instant, read through the context's PC clock and passed to the roll-ups, so that
        // stamps do not depend on when the test runs.
        stamp = QDateTime(QDate(2026, 6, 8), QTime(12, 40));
        ctx->reloj.setPcClock([this] { return stamp; });
        // This is the only cancellation reason on file. CancelaOC accepts it and refuses NO
        // EXISTE, which is absent from the table.
        exec("INSERT INTO KRVMotivoC (Motivo) VALUES ('ERROR DE CAPTURA')");
        // Work 0001 is the one whose committed amounts are checked. Work 0002, of the construction
        // type, is expected to keep them at zero.
        obra("0001", "EDIFICACION");
        obra("0002", "CONSTRUCCION");
    }
    // Turns a comma list of positions into the user's access level. A fatal failure here returns
    // only from this helper: the caller carries on, but the test is already marked failed.
    void grant(const QString& positions) {
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
        ASSERT_TRUE(ok);
    }
    // Thin wrappers over the test database. exec runs a statement, and the other three read a
    // single scalar result as Money, text or int.
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }
    Money monto(const char* sql, const Binds& b = {}) { return Money::fromVariant(db().scalar(S(sql), b)); }
    QString texto(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toString(); }
    int entero(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toInt(); }

    // Seeds a work of office 01 with budget 5000 and nothing committed or saved. For accounts 100
    // and 200 it adds a single sub-account 01 holding a single sub-sub-account 01, and every
    // distribution in the tests points at one of these two paths.
    void obra(const char* numero, const char* tipo) {
        exec("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Presupuesto, Comprometido, Ahorrado) "
             "VALUES ('01', ?, 'OBRA', ?, 'ACTIVA', 5000, 0, 0)",
             {S(numero), S(tipo)});
        for (const char* c : {"100", "200"}) {
            exec("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Comprometido, Ahorrado) VALUES ('01', ?, ?, "
                 "'C', 0, 0)",
                 {S(numero), S(c)});
            exec("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre, Comprometido, Ahorrado) "
                 "VALUES ('01', ?, ?, '01', 'S', 0, 0)",
                 {S(numero), S(c)});
            exec("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
                 "Comprometido, Ahorrado) VALUES ('01', ?, ?, '01', '01', 'H', 0, 0)",
                 {S(numero), S(c)});
        }
    }

    // A new order ("NP") with its lines and distribution; totals and roll-up brought up to date.
    ClaveOrden orden(int numero, const char* moneda, double paridad, const std::vector<LineaPrueba>& lineas,
                     const std::vector<CuentaPrueba>& cuentas, const char* referencia = "COT-1",
                     const char* obraNum = "0001", const char* oficina = "01") {
        // The company is always CIA1. The office defaults to 01 and the work to 0001.
        const ClaveOrden oc{S("CIA1"), S(oficina), numero};
        // The header's TipoObra is copied from the work, so an order on 0002 carries CONSTRUCCION.
        // The header starts unprocessed, with status NP and zero totals and distribution sum,
        // which the recalculations at the end fill in.
        const QString tipo = texto("SELECT TipoObra FROM KRVObra WHERE Obra = ?", {S(obraNum)});
        db().execute(S("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, "
                       "SubTotal, Iva, Total, Referencia, Moneda, Tipo, Paridad, Fecha, Comprador, TipoRecepcion, Area, "
                       "TipoCompra, RequiereObra, Obra, Contrato, Liga, MontoCuentas, RetencionIVA, RetencionISR, "
                       "TipoDocumento, TipoObra, MontoAhorrado) VALUES (?, ?, ?, '0001', 'PROVEEDOR UNO', 0, 'NP', 0, "
                       "0, 0, ?, ?, 'COTIZACION', ?, ?, 'NA', 'NORMAL', ?, 'GENERAL', 1, ?, '', 'OBRA', 0, 0, 0, "
                       "'FACTURA', ?, 0)"),
                     {oc.Cia, oc.Oficina, numero, S(referencia), S(moneda), paridad, QDate(2026, 6, 1), tipo,
                      S(obraNum), tipo});
        int orden = 0;
        for (const LineaPrueba& l : lineas)
            db().execute(S("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Costo, PorcDesc, "
                           "PorcDesc2, PorcIva, Facturado, Pendiente, Cancelado, Ahorrado, Proveedor, RetencionIvaPorc, "
                           "RetencionISRPorc) VALUES (?, ?, ?, ?, ?, 'PRODUCTO', ?, ?, ?, ?, ?, 0, 0, 0, 0, '0001', ?, ?)"),
                         {oc.Cia, oc.Oficina, numero, ++orden, QStringLiteral("%1").arg(orden, 6, 10, QLatin1Char('0')),
                          QString::fromLatin1(l.cantidad).toDouble(), S(l.costo), l.desc, l.desc2, l.iva, l.retIva,
                          l.retIsr});
        // Account and sub-account rows are shared by every leaf below them, so each is inserted
        // only when the order does not already have it.
        for (const CuentaPrueba& c : cuentas) {
            const Binds k = {oc.Cia, oc.Oficina, numero, S(c.cuenta)};
            if (!entero("SELECT COUNT(*) FROM KRVOCCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Cuenta = ?", k))
                db().execute(S("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Nombre, Monto, Ejercido, "
                               "MontoCancelado, MontoAhorrado, Obra, Contrato) VALUES (?, ?, ?, ?, 'C', 0, 0, 0, 0, ?, '')"),
                             k + Binds{S(obraNum)});
            const Binds ks = k + Binds{S(c.sub)};
            if (!entero("SELECT COUNT(*) FROM KRVOCSubCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Cuenta = ? "
                        "AND SubCuenta = ?",
                        ks))
                db().execute(S("INSERT INTO KRVOCSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, Nombre, Monto, "
                               "Ejercido, MontoCancelado, MontoAhorrado, Obra, Contrato) VALUES (?, ?, ?, ?, ?, 'S', 0, 0, "
                               "0, 0, ?, '')"),
                             ks + Binds{S(obraNum)});
            // Num is one more than the leaves already stored under the same three keys: the first
            // leaf gets 1, and a repeat of the same keys gets 2. Each leaf is stored with Dolares
            // 0 and TipoCambio 1, so its amount is taken as pesos.
            const int num = entero("SELECT COUNT(*) FROM KRVOCSubSubCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND "
                                   "Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?",
                                   ks + Binds{S(c.hoja)}) +
                            1;
            db().execute(S("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, "
                           "Nombre, Monto, Dolares, TipoCambio, Ejercido, MontoCancelado, MontoAhorrado, Obra, Contrato) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 'H', ?, 0, 1, 0, 0, 0, ?, '')"),
                         ks + Binds{S(c.hoja), num, S(c.monto), S(obraNum)});
        }
        // Totals come first, then the header's distribution sum, giving the state the editor
        // leaves before processing. The line-pending test checks that Total already reads 972.10
        // right after this.
        RecalculaTotalesOC(*ctx, oc);
        RecalculaMontoCuentasOC(db(), oc, stamp);
        // Drops whatever the UI recorded during setup, so each test sees only the prompts and
        // messages of the call it makes.
        ui.clear();
        return oc;
    }
    ClaveOrden procesada(int numero, const char* moneda, double paridad, const std::vector<LineaPrueba>& lineas,
                         const std::vector<CuentaPrueba>& cuentas, const char* referencia = "COT-1") {
        const ClaveOrden oc = orden(numero, moneda, paridad, lineas, cuentas, referencia);
        // This check is non-fatal: a refusal is reported with the joined messages, but the
        // returned key still lets the test go on.
        EXPECT_TRUE(ProcesaOC(*ctx, oc)) << ui.messages.join(S(" | ")).toStdString();
        ui.clear();
        return oc;
    }

    // Key binds, in the order every WHERE Cia = ? AND Oficina = ? AND NumOC = ? below expects.
    Binds k(const ClaveOrden& oc) { return {oc.Cia, oc.Oficina, oc.NumOC}; }
    QString estatus(const ClaveOrden& oc) {
        return texto("SELECT Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?", k(oc));
    }
    int procesadaFlag(const ClaveOrden& oc) {
        return entero("SELECT Procesada FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?", k(oc));
    }
    // Committed amount at work level, for work 0001 unless another work is named.
    Money comprometido(const char* obraNum = "0001") {
        return monto("SELECT Comprometido FROM KRVObra WHERE Oficina = '01' AND Obra = ?", {S(obraNum)});
    }
    // Reads the sub-sub-account of work 0001 by account alone, which is enough because each
    // account has a single leaf.
    Money comprometidoHoja(const char* cuenta) {
        return monto("SELECT Comprometido FROM KRVObraSubSubCuenta WHERE Oficina = '01' AND Obra = '0001' AND Cuenta = ?",
                     {S(cuenta)});
    }
    // Counts log rows whose Referencia equals the text exactly.
    int auditorias(const QString& textoAuditoria) {
        return entero("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = ?", {textoAuditoria});
    }
    // Counts only the rows flagged Error = 1, which the failing-refresh tests expect to survive
    // the undo.
    int errores(const QString& textoAuditoria) {
        return entero("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = ? AND Error = 1", {textoAuditoria});
    }
    // Every stored amount an order and its work hold, to compare before and after a refusal.
    QStringList foto(const ClaveOrden& oc) {
        // One string per row, with columns joined by | and rows appended in query order. The ORDER
        // BY clauses keep two snapshots of unchanged data equal.
        QStringList out;
        const auto filas = [&](const QString& sql, const Binds& b) {
            QSqlQuery q = db().exec(sql, b);
            const int n = q.record().count();
            while (q.next()) {
                QStringList f;
                for (int i = 0; i < n; ++i) {
                    f << q.value(i).toString();
                }
                out << f.join(S("|"));
            }
        };
        filas(S("SELECT Procesada, Estatus, Tipo, SubTotal, Iva, Total, RetencionIVA, RetencionISR, MontoCuentas, "
                "MontoAhorrado, ProcesadaCapturo, CancelacionMotivo FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
              k(oc));
        filas(S("SELECT Orden, Facturado, Pendiente, Cancelado, Ahorrado FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND "
                "NumOC = ? ORDER BY Orden"),
              k(oc));
        filas(S("SELECT Cuenta, SubCuenta, SubSubCuenta, Num, Monto, Ejercido, MontoCancelado, MontoAhorrado FROM "
                "KRVOCSubSubCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ? ORDER BY Cuenta, SubCuenta, SubSubCuenta, Num"),
              k(oc));
        filas(S("SELECT Cuenta, Monto, MontoCancelado, MontoAhorrado FROM KRVOCCuenta WHERE Cia = ? AND Oficina = ? AND "
                "NumOC = ? ORDER BY Cuenta"),
              k(oc));
        // Every work's rows are included, not just the order's, so a refusal that touched another
        // work would still show in the comparison.
        filas(S("SELECT Obra, Comprometido, Ahorrado FROM KRVObra ORDER BY Obra"), {});
        filas(S("SELECT Obra, Cuenta, Comprometido, Ahorrado FROM KRVObraSubSubCuenta ORDER BY Obra, Cuenta"), {});
        return out;
    }
    // A reception of part of an order: its exercised amount on the row and its lines' received amounts.
    void recibe(const ClaveOrden& oc, const char* ejercido, int num = 1, const char* cuenta = "100") {
        // Marks the amount exercised on one sub-sub row of the order, chosen by account and Num.
        exec("UPDATE KRVOCSubSubCuenta SET Ejercido = ? WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Cuenta = ? AND "
             "Num = ?",
             Binds{S(ejercido)} + k(oc) + Binds{S(cuenta), num});
        exec("UPDATE KRVOCD SET Facturado = ?, Pendiente = Pendiente - ? WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND "
             "Orden = 1",
             Binds{S(ejercido), S(ejercido)} + k(oc));
        // The committed roll-up is requested for work 0001 of type EDIFICACION, so this helper
        // suits only orders on work 0001. On a 1,000 order, 300 received leaves Parc.Recibido and
        // 1,000 leaves the row exercised.
        RecalculaTotalesOC(*ctx, oc);
        RecalculaOCMontoComprometido(db(), oc.Oficina, S("0001"), QString(), oc.Cia, S("EDIFICACION"), stamp);
    }

    // The instant the PC clock returns. It is set in SetUp and passed to every roll-up call.
    QDateTime stamp;
};

// One unit at 1000.00 with no percentages, giving a 1,000 total that matches a distribution of
// 1000.
const LineaPrueba Mil = {"1", "1000.00"};

} // namespace

// The distribution must equal the total within a cent, in pesos for a dollar order; the
// exchange rate of a dollar order must be above 1; other currencies are not compared.
TEST_F(ProcesosOrdenTest, ProcessingComparesTheDistributionWithTheTotal) {
    // Each case is a one-unit order at the given cost with one leaf on account 100. 1000.01
    // against 1000.00 differs by one cent and processes, while 1000.02 differs by two and is
    // refused; 999.99 and 999.98 behave the same way. For dollars at 18, 100 × 18 = 1800 matches,
    // but a 100 distribution gets both the mismatch and the pesos message.
    const struct {
        const char* moneda;
        double paridad;
        const char* costo;
        const char* distribucion;
        bool procesa;
        QStringList mensajes;
    } casos[] = {
        {"PESOS", 1, "1000.00", "1000.00", true, {}},
        {"PESOS", 1, "1000.01", "1000.00", true, {}},
        {"PESOS", 1, "1000.02", "1000.00", false,
         {S("El Monto de Cuentas de Obra es Diferente al Total de la Orden de Compra. No Factible...")}},
        {"PESOS", 1, "999.99", "1000.00", true, {}},
        {"PESOS", 1, "999.98", "1000.00", false,
         {S("El Monto de Cuentas de Obra es Diferente al Total de la Orden de Compra. No Factible...")}},
        {"DOLARES", 1, "100.00", "100.00", false,
         {S("Falta Alimentar el Tipo de Cambio de Factura. No Factible...")}},
        {"DOLARES", 18, "100.00", "1800.00", true, {}},
        {"DOLARES", 18, "100.00", "100.00", false,
         {S("El Monto de Cuentas de Obra es Diferente al Total de la Orden de Compra. No Factible..."),
          S("El Monto de Cuentas de Obra Tiene que Alimentarse en PESOS. Verificar...")}},
        {"EUROS", 20, "100.00", "5.00", true, {}},
    };
    // Each case gets its own order number and reference REF-n, so the repeated-reference rule
    // never refuses a case because an earlier one was processed.
    int numero = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3/%4").arg(S(c.moneda)).arg(c.paridad).arg(S(c.costo), S(c.distribucion)).toStdString());
        const QString ref = QStringLiteral("REF-%1").arg(++numero);
        const ClaveOrden oc =
            orden(numero, c.moneda, c.paridad, {{"1", c.costo}}, {{"100", "01", "01", c.distribucion}}, ref.toUtf8().constData());
        // This snapshot is taken before the call for the refused branch to compare against.
        const QStringList antes = foto(oc);
        // The test UI answers Yes unless answers are queued, so a passing case goes through the
        // single confirmation.
        EXPECT_EQ(ProcesaOC(*ctx, oc), c.procesa);
        EXPECT_EQ(ui.messages, c.mensajes);
        if (c.procesa) {
            EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Procesar ?")});
            EXPECT_EQ(procesadaFlag(oc), 1);
            EXPECT_EQ(estatus(oc), S("No Recibido"));
            EXPECT_EQ(texto("SELECT Tipo FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?", k(oc)), S("ORD.COMPRA"));
            EXPECT_EQ(texto("SELECT ProcesadaCapturo FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?", k(oc)),
                      S("ANA LOPEZ"));
            // A processed order leaves exactly one audit row, keyed by the order's text.
            EXPECT_EQ(auditorias(S("Procesó OC: ") + oc.texto()), 1);
        } else {
            EXPECT_TRUE(ui.questions.isEmpty());
            EXPECT_GE(ui.beeps, 1);
            // A refused order keeps every stored amount, and no processing is audited.
            EXPECT_EQ(foto(oc), antes);
            EXPECT_EQ(auditorias(S("Procesó OC: ") + oc.texto()), 0);
        }
        ui.clear();
    }
}

// After processing each line has nothing received and its amount with VAT, before the
// withholdings, pending.
TEST_F(ProcesosOrdenTest, ProcessingLeavesEachLinePendingWithVatWithoutWithholdings) {
    const ClaveOrden oc = orden(1, "PESOS", 1, {{"10", "100", 16, 10, 5, 4, 10}, {"2", "50", 0}},
                                {{"100", "01", "01", "972.10"}});
    EXPECT_EQ(monto("SELECT Total FROM KRVOCC WHERE NumOC = 1"), m("972.10"));
    // Stale received and pending figures go on every line, to show that processing overwrites them
    // rather than adding to them.
    exec("UPDATE KRVOCD SET Facturado = 7, Pendiente = 3");
    ASSERT_TRUE(ProcesaOC(*ctx, oc)) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(monto("SELECT Facturado FROM KRVOCD WHERE Orden = 1"), Money());
    EXPECT_EQ(monto("SELECT Pendiente FROM KRVOCD WHERE Orden = 1"), m("991.80"));
    EXPECT_EQ(monto("SELECT Facturado FROM KRVOCD WHERE Orden = 2"), Money());
    EXPECT_EQ(monto("SELECT Pendiente FROM KRVOCD WHERE Orden = 2"), m("100.00"));
    // The processed order commits its distribution to the work.
    EXPECT_EQ(comprometido(), m("972.10"));
    EXPECT_EQ(comprometidoHoja("100"), m("972.10"));
}

// A dollar order's distribution is in pesos, and that is what the work has committed.
TEST_F(ProcesosOrdenTest, ADollarOrderCommitsItsAmountInPesos) {
    // 1 × 100 dollars at 18.5 is 1,850 pesos, the distribution that passes the comparison.
    const ClaveOrden oc = orden(1, "DOLARES", 18.5, {{"1", "100"}}, {{"100", "01", "01", "1850"}});
    ASSERT_TRUE(ProcesaOC(*ctx, oc)) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(comprometido(), m("1850"));
    // A work of the construction type takes its commitments from its contracts instead.
    const ClaveOrden otra = orden(2, "DOLARES", 18.5, {{"1", "100"}}, {{"100", "01", "01", "1850"}}, "COT-2", "0002");
    ASSERT_TRUE(ProcesaOC(*ctx, otra)) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(comprometido("0002"), Money());
}

// The reference may not repeat among the processed, not cancelled orders of the supplier in
// the same company and office; the repeat is told, then that the order cannot be processed.
TEST_F(ProcesosOrdenTest, ARepeatedReferenceOfTheSupplierIsRefused) {
    // The first order processes and holds COT-77 for supplier 0001. The second, with the same
    // supplier, office and company, is then refused with two messages in this order.
    const ClaveOrden primera = procesada(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "COT-77");
    const ClaveOrden otra = orden(2, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "COT-77");
    const QStringList antes = foto(otra);
    EXPECT_FALSE(ProcesaOC(*ctx, otra));
    EXPECT_EQ(ui.messages, (QStringList{S("La Referencia YA existe para el Proveedor: 0001 en O.C.: ") + primera.texto(),
                                        S("La Ord.Compra No Está Completa o Ya Está Procesada...")}));
    EXPECT_EQ(foto(otra), antes);

    // A processed order is not processed again; the repeated reference of the other is told too.
    ui.clear();
    EXPECT_FALSE(ProcesaOC(*ctx, primera));
    EXPECT_EQ(ui.messages, QStringList{S("La Ord.Compra No Está Completa o Ya Está Procesada...")});

    // Once the first is cancelled its reference is free.
    ui.clear();
    // Cancelling needs a reason on file; ERROR DE CAPTURA was seeded in SetUp.
    ASSERT_TRUE(CancelaOC(*ctx, primera, S("ERROR DE CAPTURA"))) << ui.messages.join(S(" | ")).toStdString();
    ui.clear();
    EXPECT_TRUE(ProcesaOC(*ctx, otra)) << ui.messages.join(S(" | ")).toStdString();
}

// Suppliers are keyed per office: the same supplier key and reference in another office, or
// in another company, is another supplier's order.
TEST_F(ProcesosOrdenTest, TheReferenceIsCheckedWithinTheOrdersCompanyAndOffice) {
    // Bare headers are written directly, without lines or distribution, only to occupy COT-5 in
    // office 02 and in company CIA2.
    exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, Referencia, Procesada, Estatus) VALUES ('CIA1', '02', 5, "
         "'0001', 'COT-5', 1, 'No Recibido')");
    exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, Referencia, Procesada, Estatus) VALUES ('CIA2', '01', 6, "
         "'0001', 'COT-5', 1, 'No Recibido')");
    const ClaveOrden oc = orden(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "COT-5");
    EXPECT_TRUE(ValidaReferenciaOC(*ctx, oc));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S(" | ")).toStdString();
    // A cancelled order of the office does not hold its reference; one still in force does.
    exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, Referencia, Procesada, Estatus) VALUES ('CIA1', '01', 9, "
         "'0001', 'COT-5', 1, 'Cancelada')");
    EXPECT_TRUE(ValidaReferenciaOC(*ctx, oc));
    exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, Referencia, Procesada, Estatus) VALUES ('CIA1', '01', 8, "
         "'0001', 'COT-5', 1, 'Parc.Recibido')");
    // An order in Parc.Recibido is still in force, so it holds COT-5. The message names it as
    // company, office and number joined by dashes.
    EXPECT_FALSE(ValidaReferenciaOC(*ctx, oc));
    EXPECT_EQ(ui.messages, QStringList{S("La Referencia YA existe para el Proveedor: 0001 en O.C.: CIA1-01-8")});
}

// When the check cannot be made the order is not processed.
TEST_F(ProcesosOrdenTest, AReferenceCheckThatFailsRefusesTheOrder) {
    const ClaveOrden oc = orden(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}});
    // Renaming the column makes the reference query fail. The check must then answer false and
    // report a message rather than let the order through.
    exec("ALTER TABLE KRVOCC RENAME COLUMN Referencia TO ReferenciaX");
    EXPECT_FALSE(ValidaReferenciaOC(*ctx, oc));
    EXPECT_FALSE(ui.messages.isEmpty());
}

// Without the right, without a reference, or answered No, nothing changes.
TEST_F(ProcesosOrdenTest, ARefusedProcessingChangesNothing) {
    const ClaveOrden oc = orden(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}});
    // The header's distribution sum is out of date; processing rolls it up only when it processes.
    exec("UPDATE KRVOCC SET MontoCuentas = 0");
    // The snapshot is taken after the zeroing, so a roll-up written before a refusal would show as
    // a difference.
    const QStringList antes = foto(oc);

    // Without position 112, the refusal comes before any question is asked.
    grant(S("111,113"));
    EXPECT_FALSE(ProcesaOC(*ctx, oc));
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 112 Restringido")});
    EXPECT_EQ(foto(oc), antes);

    grant(S("111,112,113"));
    ui.clear();
    // The single queued answer is No to the confirmation.
    ui.confirmAnswers = {false};
    EXPECT_FALSE(ProcesaOC(*ctx, oc));
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Procesar ?")});
    EXPECT_EQ(foto(oc), antes);

    ui.clear();
    // With a blank reference, the message names the missing reference, and no question is expected
    // to change anything.
    exec("UPDATE KRVOCC SET Referencia = ''");
    EXPECT_FALSE(ProcesaOC(*ctx, oc));
    EXPECT_EQ(ui.messages, QStringList{S("Falta Alimentar la Referencia de O.C. No Factible...")});

    // An order without distribution is left alone silently.
    ui.clear();
    // An empty distribution list creates no account rows. Processing is refused without a message,
    // and Procesada stays 0.
    const ClaveOrden sin = orden(2, "PESOS", 1, {Mil}, {});
    EXPECT_FALSE(ProcesaOC(*ctx, sin));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(procesadaFlag(sin), 0);
}

// A refresh that fails in the middle of processing leaves the order, its lines and the work as
// they were.
TEST_F(ProcesosOrdenTest, AFailingRefreshUndoesTheWholeProcessing) {
    // 2 × 500 plus 16% VAT is 1,160, matching the distribution.
    const ClaveOrden oc = orden(1, "PESOS", 1, {{"2", "500", 16}}, {{"100", "01", "01", "1160"}});
    const QStringList antes = foto(oc);
    // Removing the works' sub-account level makes the work roll-up fail partway through
    // processing.
    exec("DROP TABLE KRVObraSubCuenta");
    EXPECT_FALSE(ProcesaOC(*ctx, oc));
    EXPECT_EQ(foto(oc), antes);
    // Pendiente was 0 on creation; a kept write of 1,160 would show here.
    EXPECT_EQ(monto("SELECT SUM(Pendiente) FROM KRVOCD"), Money());
    EXPECT_EQ(auditorias(S("Procesó OC: ") + oc.texto()), 0);
    // The failure stays audited although what the refresh wrote is undone.
    EXPECT_EQ(errores(S("Error al Procesar Ord.Compra: ") + oc.texto()), 1);
}

// The four keys are one order that balances, one whose 900 distribution misses its 1,000 total,
// one already processed, and one that does not exist. One confirmation covers the whole batch,
// each refusal reports its own message and the batch goes on, ending with Proceso Terminado.
TEST_F(ProcesosOrdenTest, ThePendingOrdersAreProcessedOneByOne) {
    const ClaveOrden buena = orden(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "A");
    const ClaveOrden descuadrada = orden(2, "PESOS", 1, {Mil}, {{"100", "01", "01", "900"}}, "B");
    const ClaveOrden ya = procesada(3, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "C");
    // Starting at -1 shows that the count is written. It should be 1, for the balanced order only.
    int hechas = -1;
    // The call returns true even though three of the four keys are refused.
    EXPECT_TRUE(ProcesaOCPendientes(*ctx, {buena, descuadrada, ya, {S("CIA1"), S("01"), 99}}, &hechas));
    EXPECT_EQ(hechas, 1);
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Procesar Todas las Ordenes de Compra Pendientes ?")});
    EXPECT_EQ(ui.messages,
              (QStringList{S("El Monto de Cuentas de Obra es Diferente al Total de la Orden de Compra. No Factible..."),
                           S("La Ord.Compra No Está Completa o Ya Está Procesada..."), S("No Existe Ord.Compra: CIA1-01-99"),
                           S("Proceso Terminado")}));
    EXPECT_EQ(procesadaFlag(buena), 1);
    EXPECT_EQ(estatus(buena), S("No Recibido"));
    EXPECT_EQ(procesadaFlag(descuadrada), 0);
    // 2,000 committed is 1,000 from buena plus 1,000 from ya, processed earlier; the unbalanced
    // order adds nothing.
    EXPECT_EQ(comprometido(), m("2000"));
}

// A cancelled order counts for nothing: its totals, withholdings and its lines' pending
// amounts go to zero and the work no longer has it committed.
TEST_F(ProcesosOrdenTest, CancellingAnOrderLeavesNothingCounting) {
    // 1,000 plus 16% VAT (160), less 4% (40) and 10% (100) withheld, totals 1,020, the amount
    // committed to the work.
    const ClaveOrden oc = procesada(1, "PESOS", 1, {{"1", "1000", 16, 0, 0, 4, 10}}, {{"100", "01", "01", "1020"}});
    ASSERT_EQ(comprometido(), m("1020"));
    ASSERT_EQ(monto("SELECT RetencionISR FROM KRVOCC WHERE NumOC = 1"), m("100"));
    EXPECT_TRUE(CancelaOC(*ctx, oc, S("ERROR DE CAPTURA"))) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Cancelar la Ord.Compra ?")});
    EXPECT_EQ(estatus(oc), S("Cancelada"));
    // Each header amount column is read in turn, and the column name is streamed on failure.
    for (const char* col : {"SubTotal", "Iva", "Total", "RetencionIVA", "RetencionISR"})
        EXPECT_EQ(monto(QStringLiteral("SELECT %1 FROM KRVOCC WHERE NumOC = 1").arg(S(col)).toUtf8().constData()), Money())
            << col;
    EXPECT_EQ(monto("SELECT SUM(Pendiente) FROM KRVOCD WHERE NumOC = 1"), Money());
    EXPECT_EQ(texto("SELECT CancelacionMotivo FROM KRVOCC WHERE NumOC = 1"), S("ERROR DE CAPTURA"));
    EXPECT_EQ(texto("SELECT CancelacionCapturo FROM KRVOCC WHERE NumOC = 1"), S("ANA LOPEZ"));
    EXPECT_EQ(comprometido(), Money());
    EXPECT_EQ(comprometidoHoja("100"), Money());
    EXPECT_EQ(auditorias(S("Cancelación OC: ") + oc.texto()), 1);
    // Lines and distribution are kept.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVOCSubSubCuenta WHERE NumOC = 1"), 1);
}

// The new order was never processed and the partial one has 300 received. Both are refused with
// the same message and left unchanged.
TEST_F(ProcesosOrdenTest, OnlyAProcessedOrderThatReceivedNothingIsCancelled) {
    const ClaveOrden nueva = orden(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "A");
    const ClaveOrden parcial = procesada(2, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "B");
    recibe(parcial, "300");
    ASSERT_EQ(estatus(parcial), S("Parc.Recibido"));
    // A processed order with nothing received, used for the two remaining refusals: an unknown
    // reason, then a user without position 113.
    const ClaveOrden buena = procesada(3, "PESOS", 1, {Mil}, {{"200", "01", "01", "1000"}}, "C");
    for (const ClaveOrden& oc : {nueva, parcial}) {
        ui.clear();
        const QStringList antes = foto(oc);
        EXPECT_FALSE(CancelaOC(*ctx, oc, S("ERROR DE CAPTURA")));
        EXPECT_EQ(ui.messages, QStringList{S("No Factible Cancelar Ord.Compra...")});
        EXPECT_EQ(foto(oc), antes);
    }
    ui.clear();
    // NO EXISTE is not in KRVMotivoC, so the order stays No Recibido.
    EXPECT_FALSE(CancelaOC(*ctx, buena, S("NO EXISTE")));
    EXPECT_EQ(estatus(buena), S("No Recibido"));
    ui.clear();
    grant(S("111,112"));
    EXPECT_FALSE(CancelaOC(*ctx, buena, S("ERROR DE CAPTURA")));
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 113 Restringido")});
    EXPECT_EQ(estatus(buena), S("No Recibido"));
}

TEST_F(ProcesosOrdenTest, AFailingRefreshUndoesTheCancellation) {
    const ClaveOrden oc = procesada(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}});
    const QStringList antes = foto(oc);
    // Dropping the sub-account level makes the work roll-up fail during the cancellation.
    exec("DROP TABLE KRVObraSubCuenta");
    EXPECT_FALSE(CancelaOC(*ctx, oc, S("ERROR DE CAPTURA")));
    EXPECT_EQ(foto(oc), antes);
    EXPECT_EQ(auditorias(S("Cancelación OC: ") + oc.texto()), 0);
    EXPECT_EQ(errores(S("Error al Cancelar Ord.Compra: ") + oc.texto()), 1);
}

// Releasing the open balance of a row: 1,000 committed, 600 exercised, 400 cancelled; the work
// no longer has the 400 committed and the order is fully received; the row cannot be released
// again either way.
TEST_F(ProcesosOrdenTest, CancellingABalanceReleasesItFromTheWork) {
    const ClaveOrden oc = procesada(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}});
    recibe(oc, "600");
    // 1,000 committed less 600 exercised leaves 400 committed before the release.
    ASSERT_EQ(comprometido(), m("400"));
    // Row path 100-01-01, first leaf (Num 1).
    const RenglonCuentaOC r{S("100"), S("01"), S("01"), 1};
    ASSERT_TRUE(LiberaSaldoOC(*ctx, oc, r, LiberaSaldo::Cancelar)) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(ui.questions,
              QStringList{S("¿ Desea Cancelar Saldo Pendiente: 400.00 de SubSubCuenta seleccionada y Liberar Comprometido de Obra ?")});
    EXPECT_EQ(ui.messages, QStringList{S("Cancelación Terminada Exitosamente")});
    EXPECT_EQ(monto("SELECT MontoCancelado FROM KRVOCSubSubCuenta WHERE NumOC = 1"), m("400"));
    EXPECT_EQ(texto("SELECT CanceladoCapturo FROM KRVOCSubSubCuenta WHERE NumOC = 1"), S("ANA LOPEZ"));
    EXPECT_EQ(monto("SELECT MontoCancelado FROM KRVOCCuenta WHERE NumOC = 1"), m("400"));
    EXPECT_EQ(comprometido(), Money());
    EXPECT_EQ(comprometidoHoja("100"), Money());
    // The single line had 400 pending after the 600 reception and takes all 400 cancelled, leaving
    // 0 pending.
    EXPECT_EQ(monto("SELECT Cancelado FROM KRVOCD WHERE NumOC = 1"), m("400"));
    EXPECT_EQ(monto("SELECT Pendiente FROM KRVOCD WHERE NumOC = 1"), Money());
    EXPECT_EQ(estatus(oc), S("Tot.Recibido"));
    // Audit texts name the row by its three keys, the order by its number alone, and the line by
    // its six-digit product key.
    EXPECT_EQ(auditorias(S("Canceló Saldo Pendiente de SubSubCuenta:100-01-01 en O.C.: 1")), 1);
    EXPECT_EQ(auditorias(S("Canceló Partida Pendiente de Producto:000001 en O.C.: 1")), 1);

    // A cancelled row refuses both modes before any question is asked, and nothing changes.
    for (LiberaSaldo como : {LiberaSaldo::Cancelar, LiberaSaldo::Ahorrar}) {
        ui.clear();
        const QStringList antes = foto(oc);
        EXPECT_FALSE(LiberaSaldoOC(*ctx, oc, r, como));
        EXPECT_EQ(ui.messages, QStringList{S("La SubSub-Cta. ya fué Cancelada Anteriormente. No Factible...")});
        EXPECT_TRUE(ui.questions.isEmpty());
        EXPECT_EQ(foto(oc), antes);
    }
}

// A saved balance also counts in the work's savings.
TEST_F(ProcesosOrdenTest, SavingABalanceCountsAsTheWorksSaving) {
    const ClaveOrden oc = procesada(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}});
    // 250 received leaves 750 open, and all of it is saved instead of cancelled.
    recibe(oc, "250");
    const RenglonCuentaOC r{S("100"), S("01"), S("01"), 1};
    ASSERT_TRUE(LiberaSaldoOC(*ctx, oc, r, LiberaSaldo::Ahorrar)) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(ui.messages, QStringList{S("Ahorro Terminado Exitosamente")});
    EXPECT_EQ(monto("SELECT MontoAhorrado FROM KRVOCSubSubCuenta WHERE NumOC = 1"), m("750"));
    EXPECT_EQ(monto("SELECT MontoAhorrado FROM KRVOCC WHERE NumOC = 1"), m("750"));
    EXPECT_EQ(monto("SELECT Ahorrado FROM KRVOCD WHERE NumOC = 1"), m("750"));
    EXPECT_EQ(comprometido(), Money());
    EXPECT_EQ(monto("SELECT Ahorrado FROM KRVObra WHERE Obra = '0001'"), m("750"));
    ui.clear();
    // Once a row is saved, cancelling it is refused with the saved wording.
    EXPECT_FALSE(LiberaSaldoOC(*ctx, oc, r, LiberaSaldo::Cancelar));
    EXPECT_EQ(ui.messages, QStringList{S("La SubSub-Cta. ya fué Ahorrada Anteriormente. No Factible...")});
}

// Each line takes its own share of a released balance, in proportion to what it had pending;
// the lines add up to the order's released amounts, not to a multiple of them.
TEST_F(ProcesosOrdenTest, EachLineTakesItsShareOfAReleasedBalance) {
    // The lines total 1,000, split 600 on account 100 and 400 on account 200. After processing,
    // each line's pending amount equals its cost.
    const ClaveOrden oc = procesada(1, "PESOS", 1, {{"1", "333.33"}, {"1", "666.67"}},
                                    {{"100", "01", "01", "600"}, {"200", "01", "01", "400"}});
    ASSERT_TRUE(LiberaSaldoOC(*ctx, oc, {S("200"), S("01"), S("01"), 1}, LiberaSaldo::Cancelar))
        << ui.messages.join(S(" | ")).toStdString();
    // 400 × 333.33/1000 = 133.332, the rest on the last line.
    EXPECT_EQ(monto("SELECT Cancelado FROM KRVOCD WHERE Orden = 1"), m("133.332"));
    EXPECT_EQ(monto("SELECT Cancelado FROM KRVOCD WHERE Orden = 2"), m("266.668"));
    EXPECT_EQ(monto("SELECT Pendiente FROM KRVOCD WHERE Orden = 1"), m("199.998"));
    EXPECT_EQ(monto("SELECT Pendiente FROM KRVOCD WHERE Orden = 2"), m("400.002"));
    // Lines and leaves agree on the cancelled total of 400.
    EXPECT_EQ(monto("SELECT SUM(Cancelado) FROM KRVOCD"), monto("SELECT SUM(MontoCancelado) FROM KRVOCSubSubCuenta"));
    EXPECT_EQ(estatus(oc), S("No Recibido"));
    // Only account 200's 400 left the work. Account 100's 600 remains committed, and nothing has
    // been received yet.
    EXPECT_EQ(comprometido(), m("600"));

    // The other row saved: every line's pending amount is released, nothing is counted twice.
    ui.clear();
    ASSERT_TRUE(LiberaSaldoOC(*ctx, oc, {S("100"), S("01"), S("01"), 1}, LiberaSaldo::Ahorrar))
        << ui.messages.join(S(" | ")).toStdString();
    // The 600 saved splits as 199.998 + 400.002, exactly what each line still had pending.
    EXPECT_EQ(monto("SELECT SUM(Ahorrado) FROM KRVOCD"), m("600"));
    EXPECT_EQ(monto("SELECT SUM(Pendiente) FROM KRVOCD"), Money());
    EXPECT_EQ(monto("SELECT Cancelado + Ahorrado FROM KRVOCD WHERE Orden = 1"), m("333.33"));
    EXPECT_EQ(monto("SELECT Cancelado + Ahorrado FROM KRVOCD WHERE Orden = 2"), m("666.67"));
    EXPECT_EQ(estatus(oc), S("Tot.Recibido"));
    EXPECT_EQ(comprometido(), Money());
}

// The lines of a dollar order hold dollars: the released pesos enter them at the order's rate.
TEST_F(ProcesosOrdenTest, ADollarOrdersLinesTakeTheReleaseInDollars) {
    // 100 dollars at 18 give an 1,800-peso leaf. Cancelling all of it puts 1,800 / 18 = 100
    // dollars on the line.
    const ClaveOrden oc = procesada(1, "DOLARES", 18, {{"1", "100"}}, {{"100", "01", "01", "1800"}});
    ASSERT_TRUE(LiberaSaldoOC(*ctx, oc, {S("100"), S("01"), S("01"), 1}, LiberaSaldo::Cancelar))
        << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(monto("SELECT MontoCancelado FROM KRVOCSubSubCuenta"), m("1800"));
    EXPECT_EQ(monto("SELECT Cancelado FROM KRVOCD"), m("100"));
    EXPECT_EQ(monto("SELECT Pendiente FROM KRVOCD"), Money());
    EXPECT_EQ(estatus(oc), S("Tot.Recibido"));
}

// The three orders are a new one, one whose only row is fully exercised, and a cancelled one. Each
// is refused with its own message and left unchanged.
TEST_F(ProcesosOrdenTest, ABalanceIsReleasedOnlyFromAnOpenRowOfAProcessedOrder) {
    const ClaveOrden nueva = orden(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "A");
    const ClaveOrden ejercida = procesada(2, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "B");
    // Exercising the whole 1,000 leaves no open balance on the row.
    recibe(ejercida, "1000");
    const ClaveOrden cancelada = procesada(3, "PESOS", 1, {Mil}, {{"200", "01", "01", "1000"}}, "C");
    ASSERT_TRUE(CancelaOC(*ctx, cancelada, S("ERROR DE CAPTURA")));
    const RenglonCuentaOC r{S("100"), S("01"), S("01"), 1};
    const struct {
        ClaveOrden oc;
        RenglonCuentaOC renglon;
        const char* mensaje;
    } casos[] = {
        {nueva, r, "La Ord.Compra NO Está Procesada. No Factible..."},
        {cancelada, {S("200"), S("01"), S("01"), 1}, "La Ord.Compra Está Cancelada. No Factible..."},
        {ejercida, r, "La SubSub-Cta. ya está Ejercida. No Factible..."},
    };
    for (const auto& c : casos) {
        ui.clear();
        const QStringList antes = foto(c.oc);
        EXPECT_FALSE(LiberaSaldoOC(*ctx, c.oc, c.renglon, LiberaSaldo::Cancelar));
        EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
        EXPECT_EQ(foto(c.oc), antes);
    }
}

TEST_F(ProcesosOrdenTest, AFailingRefreshUndoesTheRelease) {
    // Two lines, so the released 1,000 would be spread over both. After the failure, neither line,
    // the row nor the work shows any of it.
    const ClaveOrden oc = procesada(1, "PESOS", 1, {{"1", "400"}, {"1", "600"}}, {{"100", "01", "01", "1000"}});
    const QStringList antes = foto(oc);
    exec("DROP TABLE KRVObraSubCuenta");
    EXPECT_FALSE(LiberaSaldoOC(*ctx, oc, {S("100"), S("01"), S("01"), 1}, LiberaSaldo::Cancelar));
    EXPECT_EQ(foto(oc), antes);
    EXPECT_EQ(auditorias(S("Canceló Saldo Pendiente de SubSubCuenta:100-01-01 en O.C.: 1")), 0);
    // The failure is logged with the wording for cancelling a pending line, keyed by the order's
    // text.
    EXPECT_EQ(errores(S("Error al Cancelar Partida Pendiente: ") + oc.texto()), 1);
}

// A processed order must be cancelled first. A new one is deleted only after a Yes, and once
// cancelled the processed one can be deleted too.
TEST_F(ProcesosOrdenTest, OnlyANewOrCancelledOrderIsDeleted) {
    const ClaveOrden nueva = orden(1, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "A");
    const ClaveOrden viva = procesada(2, "PESOS", 1, {Mil}, {{"100", "01", "01", "1000"}}, "B");
    EXPECT_FALSE(BorraOC(*ctx, viva));
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Borrar Ord.Compra. Primero Cancele...")});
    EXPECT_EQ(procesadaFlag(viva), 1);
    ui.clear();
    // Answering No to the delete question leaves the header in place.
    ui.confirmAnswers = {false};
    EXPECT_FALSE(BorraOC(*ctx, nueva));
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Borrar Ord.Compra ?")});
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVOCC WHERE NumOC = 1"), 1);
    ui.clear();
    EXPECT_TRUE(BorraOC(*ctx, nueva));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVOCC WHERE NumOC = 1"), 0);
    ASSERT_TRUE(CancelaOC(*ctx, viva, S("ERROR DE CAPTURA")));
    EXPECT_TRUE(BorraOC(*ctx, viva));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVOCC WHERE NumOC = 2"), 0);
}
