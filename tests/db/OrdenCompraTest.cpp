/*
 * Exercises the purchase-order rules against a real database, through the same datasets an editor
 * uses. SetUp seeds two offices and two suppliers, and prepara fixes the parameters, user and
 * clock for each context. Each test builds orders with the nueva, linea, cuenta and hoja helpers,
 * which post through the rules. It then checks stored rows with small SQL helpers and checks user
 * messages and beeps through the fixture's ui port. The bloquea helper installs a trigger that
 * makes a table's updates or deletes fail, so tests can check that a failed step keeps nothing of
 * the change.
 */
#include "core/data/Dataset.h"
#include "core/orders/LineaOrdenRules.h"
#include "core/orders/OrdenRules.h"
#include "core/orders/TotalesOrden.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QSet>

#include <algorithm>
#include <mutex>
#include <thread>

using namespace krv3;

namespace {

// Builds a QString from a UTF-8 literal, so expected messages with accented letters, such as the
// company one, compare correctly.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Fixed moment that prepara installs as the client clock, so dates, times and audit rows can be
// compared exactly.
const QDateTime Ahora(QDate(2026, 3, 9), QTime(10, 15));

// The datasets an order editor keeps: the header, its lines and its three distribution levels,
// each following the one above it.
struct Editor {
    // Lines and the first distribution level follow the header by its three key columns. Each
    // lower level adds the column of the level above, so c3 is also keyed by Cuenta and SubCuenta.
    explicit Editor(AppContext& ctx)
        : cab(ctx, S("KRVOCC")), lin(ctx, S("KRVOCD")), c1(ctx, S("KRVOCCuenta")),
          c2(ctx, S("KRVOCSubCuenta")), c3(ctx, S("KRVOCSubSubCuenta")) {
        const QStringList k = {S("Cia"), S("Oficina"), S("NumOC")};
        lin.setMaster(&cab, k);
        c1.setMaster(&cab, k);
        c2.setMaster(&c1, k + QStringList{S("Cuenta")});
        c3.setMaster(&c2, k + QStringList{S("Cuenta"), S("SubCuenta")});
    }
    Dataset cab, lin, c1, c2, c3;
};

class OrdenCompraTest : public DbTest {
  protected:
    // Office 01 starts its counter at 0, so its first order is 1; office 02 starts at 40, so its
    // first order is 41. P001 carries 16% IVA with 4% and 10% withholdings, while P002 carries 8%
    // and no withholdings.
    void SetUp() override {
        DbTest::SetUp();
        // A skipped base setup leaves no database to seed.
        if (IsSkipped()) return;
        prepara(*ctx);
        exec("INSERT INTO KRVOficina (Clave, Nombre, FolioOrdenCompra) VALUES ('01', 'MATRIZ', 0), ('02', "
             "'NORTE', 40)");
        exec("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, IvaDefault, RetencionIva, RetencionISR) "
             "VALUES "
             "('01', 'P001', 'ACEROS DEL NORTE', 16, 4, 10), ('01', 'P002', 'CEMENTOS', 8, 0, 0)");
        // Clears messages raised while seeding, so each test sees only its own.
        ui.clear();
    }
    // Static so the concurrent test can give each client's own context the same parameters. The
    // digit counts 6, 3 and 2 are what pad "100" to "000100", "1" to "001" and "1" to "01" in the
    // distribution test.
    static void prepara(AppContext& c) {
        c.parametros.CiaDefault = S("CIA1");
        c.parametros.OficinaDefault = S("01");
        c.parametros.PorcIva = 16;
        c.parametros.FacturarA = S("CONSTRUCTORA SA, AV. UNO 1");
        c.parametros.EnviarA = S("ALMACEN OBRA");
        c.parametros.SICDigitosCuenta = 6;
        c.parametros.SICDigitosSubCuenta = 3;
        c.parametros.SICDigitosSubSubCuenta = 2;
        c.usuario.Usuario = S("ANA LOPEZ");
        c.usuario.TipoObra = S("EDIFICACION");
        c.reloj.setPcClock([] { return Ahora; });
    }
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }
    // Reads the first column of the first row as an int. It is also used for single values such as
    // an office counter.
    int count(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toInt(); }
    Money monto(const char* sql, const Binds& b = {}) { return Money::fromVariant(db().scalar(S(sql), b)); }
    QString texto(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toString(); }
    QStringList audit() {
        QStringList out;
        // Referencia breaks ties among rows with the same FechaHora, which keeps the list order
        // stable for comparison.
        QSqlQuery q = db().exec(S("SELECT Referencia FROM KRVUsuarioLog ORDER BY FechaHora, Referencia"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // A new order of the supplier through the rules.
    static ClaveOrden nueva(Dataset& cab, const char* proveedor = "P001", const char* moneda = "PESOS",
                            double paridad = 1) {
        cab.append();
        cab.setValue(S("Obra"), S("0001"));
        cab.setValue(S("Proveedor"), S(proveedor));
        cab.setValue(S("Moneda"), S(moneda));
        cab.setValue(S("Paridad"), paridad);
        // The post draws the number, so the key read just after it carries the assigned NumOC.
        cab.post();
        return {cab.text(S("Cia")), cab.text(S("Oficina")), int(cab.integer(S("NumOC")))};
    }
    // Both discounts are set on every call, zero by default, so a line never keeps percents from
    // an earlier one.
    static void linea(Dataset& lin, double cantidad, const char* costo, double d1 = 0, double d2 = 0,
                      const char* producto = "000123") {
        lin.append();
        lin.setValue(S("Producto"), S(producto));
        lin.setValue(S("Nombre"), S("VARILLA 3/8"));
        lin.setValue(S("Cantidad"), cantidad);
        lin.setMoney(S("Costo"), m(costo));
        lin.setValue(S("PorcDesc"), d1);
        lin.setValue(S("PorcDesc2"), d2);
        lin.post();
    }
    // The column name is spliced in with arg because it cannot be bound. Only fixed literals from
    // these tests reach it.
    Money cabecera(const ClaveOrden& oc, const char* columna) {
        return Money::fromVariant(db().scalar(
            S("SELECT %1 FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?").arg(S(columna)),
            {oc.Cia, oc.Oficina, oc.NumOC}));
    }
    QString cabeceraTexto(const ClaveOrden& oc, const char* columna) {
        return db()
            .scalar(S("SELECT %1 FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?").arg(S(columna)),
                    {oc.Cia, oc.Oficina, oc.NumOC})
            .toString();
    }
    // A statement that fails on the table's deletes or updates, as a broken disk or a lock would.
    void bloquea(const char* tabla, const char* evento) {
        // SQLite aborts from the trigger body. The other engine needs a plpgsql function plus a
        // row trigger. Both triggers are named bloqueo, which is why the delete test drops it with
        // the engine's own syntax.
        if (db().dialect().engine() == Engine::SQLite) {
            db().execute(
                S("CREATE TRIGGER bloqueo BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
                    .arg(S(evento), S(tabla)));
        } else {
            exec("CREATE FUNCTION bloqueo() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'bloqueado'; END $$ "
                 "LANGUAGE plpgsql");
            db().execute(S("CREATE TRIGGER bloqueo BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION bloqueo()")
                             .arg(S(evento), S(tabla)));
        }
    }
};

} // namespace

TEST_F(OrdenCompraTest, NewOrderTakesItsDefaultsAndTheOfficeCounterNumber) {
    Editor e(*ctx);
    // The filter "1 = 0" opens the dataset with no rows, so append starts a new record without
    // loading stored orders.
    e.cab.open(S("1 = 0"));
    e.cab.append();
    // Values are compared as strings so that ints, dates and text share one loop; NumOC stays 0
    // until the post.
    const struct {
        const char* columna;
        QVariant valor;
    } defaults[] = {
        {"Cia", S("CIA1")},
        {"Oficina", S("01")},
        {"NumOC", 0},
        {"Fecha", Ahora.date()},
        {"FechaAlta", Ahora.date()},
        {"Moneda", S("PESOS")},
        {"Procesada", 0},
        {"Estatus", S("NP")},
        {"Tipo", S("COTIZACION")},
        {"Capturo", S("ANA LOPEZ")},
        {"Comprador", S("NA")},
        {"ProveedorNombre", S("NA")},
        {"Impresiones", 0},
        {"FacturarA", S("CONSTRUCTORA SA, AV. UNO 1")},
        {"EnviarA", S("ALMACEN OBRA")},
        {"TipoRecepcion", S("NORMAL")},
        {"TipoDocumento", S("FACTURA")},
        {"Area", S("EDIFICACION")},
        {"TipoObra", S("EDIFICACION")},
        {"TipoCompra", S("GENERAL")},
        {"RequiereObra", 1},
        {"Liga", S("OBRA")},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(e.cab.value(S(d.columna)).toString(), d.valor.toString()) << d.columna;
    EXPECT_EQ(e.cab.time(S("FechaAltaHora")), Ahora.time());
    EXPECT_EQ(e.cab.real(S("Paridad")), 1.0);
    for (const char* c :
         {"SubTotal", "Iva", "Total", "MontoCuentas", "MontoAhorrado", "RetencionIVA", "RetencionISR"})
        EXPECT_TRUE(e.cab.money(S(c)).isZero()) << c;
    EXPECT_EQ(e.cab.calc(S("EsPedido")).toBool(), false);
    e.cab.setValue(S("Obra"), S("0001"));
    e.cab.post();

    // Office 01's counter was 0, so the first order is 1 and the counter is left at 1.
    EXPECT_EQ(e.cab.integer(S("NumOC")), 1);
    EXPECT_EQ(count("SELECT FolioOrdenCompra FROM KRVOficina WHERE Clave = '01'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCC WHERE Cia = 'CIA1' AND Oficina = '01' AND NumOC = 1"), 1);
    EXPECT_EQ(texto("SELECT CapturoCambio FROM KRVOCC"), S("ANA LOPEZ"));
    EXPECT_EQ(db().scalar(S("SELECT UltimoCambio FROM KRVOCC")).toDate(), Ahora.date());
    // One audit row for the insert, keyed Cia-Oficina-NumOC.
    EXPECT_EQ(audit(), QStringList{S("Alta OC: CIA1-01-1")});

    // An edit keeps the number and writes no second audit row.
    e.cab.edit();
    e.cab.setValue(S("Concepto"), S("ACERO"));
    e.cab.post();
    EXPECT_EQ(e.cab.integer(S("NumOC")), 1);
    EXPECT_EQ(audit().size(), 1);
    // Another office draws from its own counter.
    e.cab.append();
    e.cab.setValue(S("Oficina"), S("02"));
    e.cab.setValue(S("Obra"), S("0001"));
    e.cab.post();
    // Office 02's counter started at 40, so its first order is 41.
    EXPECT_EQ(e.cab.integer(S("NumOC")), 41);
}

TEST_F(OrdenCompraTest, HeaderChecksRefuseInTheirOrderAndPesosAlwaysHaveParityOne) {
    // A null mensaje means the case is stored, with guardada as the expected stored parity. PESOS
    // rows expect 1 whatever was typed (7.5, 0).
    const struct {
        const char* moneda;
        double paridad;
        const char* obra;
        const char* liga;
        const char* contrato;
        const char* mensaje; // nullptr: stored
        double guardada;
    } cases[] = {
        {"DOLARES", 0, "0001", "OBRA", "", "Paridad Debe ser Mayor a Cero. No Factible...", 0},
        {"EUROS", -2, "", "OBRA", "", "Paridad Debe ser Mayor a Cero. No Factible...", 0},
        {"PESOS", 7.5, "0001", "OBRA", "", nullptr, 1},
        {"PESOS", 0, "0001", "OBRA", "", nullptr, 1},
        {"DOLARES", 18.25, "0001", "OBRA", "", nullptr, 18.25},
        {"PESOS", 1, "", "OBRA", "", "Falta Asignar la Obra de OC. No Factible...", 0},
        {"PESOS", 1, "0001", "CONTRATO", "", "Falta Asignar el Contrato de OC. No Factible...", 0},
        {"PESOS", 1, "0001", "CONTRATO", "AB-24-001-OB", nullptr, 1},
    };
    // Counts stored orders. Refused posts draw no number, so after each case the counter must
    // equal this count.
    int guardadas = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.moneda) + " " + std::to_string(c.paridad) + " " + c.obra + " " + c.liga);
        ui.clear();
        Dataset cab(*ctx, S("KRVOCC"));
        cab.open(S("1 = 0"));
        cab.append();
        cab.setValue(S("Moneda"), S(c.moneda));
        cab.setValue(S("Paridad"), c.paridad);
        cab.setValue(S("Obra"), S(c.obra));
        cab.setValue(S("Liga"), S(c.liga));
        cab.setValue(S("Contrato"), S(c.contrato));
        if (c.mensaje) {
            EXPECT_THROW(cab.post(), Abort);
            EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
            // The record stays in Insert, so the user can correct it and post again.
            EXPECT_EQ(cab.state(), Dataset::State::Insert);
        } else {
            cab.post();
            ++guardadas;
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("; ")).toStdString();
            EXPECT_DOUBLE_EQ(
                db().scalar(S("SELECT Paridad FROM KRVOCC WHERE NumOC = ?"), {cab.integer(S("NumOC"))})
                    .toDouble(),
                c.guardada);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCC"), guardadas);
        // A refused order draws no number.
        EXPECT_EQ(count("SELECT FolioOrdenCompra FROM KRVOficina WHERE Clave = '01'"), guardadas);
    }
    // An empty company or office is named before the work.
    ui.clear();
    // The first post has an empty office and the default company. The second still has an empty
    // office but a blank company, yet it reports the company, so the company is checked before the
    // office and whitespace counts as empty.
    Dataset cab(*ctx, S("KRVOCC"));
    cab.open(S("1 = 0"));
    cab.append();
    cab.setValue(S("Oficina"), S(""));
    EXPECT_THROW(cab.post(), Abort);
    cab.setValue(S("Cia"), S(" "));
    EXPECT_THROW(cab.post(), Abort);
    EXPECT_EQ(ui.messages, (QStringList{S("Falta Asignar la Oficina de OC. No Factible..."),
                                        S("Falta Asignar la Compañía de OC. No Factible...")}));
}

TEST_F(OrdenCompraTest, AnOfficeWithoutCounterRowRefusesTheSaveInsteadOfNumberZero) {
    // Office 77 has no KRVOficina row, so there is no counter to draw from.
    ctx->parametros.OficinaDefault = S("77");
    Dataset cab(*ctx, S("KRVOCC"));
    cab.open(S("1 = 0"));
    cab.append();
    cab.setValue(S("Obra"), S("0001"));
    EXPECT_THROW(cab.post(), Abort);
    EXPECT_EQ(ui.messages, QStringList{S("Error al Extrar Folio FolioOrdenCompra de Oficina: 77")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCC"), 0);
    EXPECT_EQ(cab.state(), Dataset::State::Insert);
    EXPECT_TRUE(audit().isEmpty());
}

// Orders stored past the counter (imported, or typed by an older client): a new order takes the
// next free number, telling the user each time; past the retry bound nothing is stored.
TEST_F(OrdenCompraTest, ANumberTakenAlreadyIsReplacedByTheNextOneWithinABound) {
    // Numbers 1 and 2 are stored while the counter is at 0. The post tries 1, then 2, with one
    // message per collision, and stores 3, leaving the counter at 3.
    exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Estatus) VALUES ('CIA1', '01', 1, 'NP'), ('CIA1', '01', "
         "2, 'NP')");
    Dataset cab(*ctx, S("KRVOCC"));
    cab.open(S("1 = 0"));
    const ClaveOrden oc = nueva(cab);
    EXPECT_EQ(oc.NumOC, 3);
    EXPECT_EQ(ui.messages, QStringList(2, S("Asignando Folio Nuevo de Ord.Compra...")));
    EXPECT_EQ(count("SELECT FolioOrdenCompra FROM KRVOficina WHERE Clave = '01'"), 3);
    EXPECT_EQ(audit(), QStringList{S("Alta OC: CIA1-01-3")});

    // Twenty numbers ahead: the bounded retries give up and nothing of the attempt is kept.
    for (int n = 4; n <= 24; ++n)
        exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Estatus) VALUES ('CIA1', '01', ?, 'NP')", {n});
    // After rows 4 through 24, every number the retries reach collides, so the post is expected to
    // raise a key-violation DbError.
    ui.clear();
    cab.append();
    cab.setValue(S("Obra"), S("0001"));
    try {
        cab.post();
        ADD_FAILURE() << "stored as " << cab.integer(S("NumOC"));
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCC"), 24);
    // The counter is back at 3, so numbers drawn during the failed retries were not kept.
    EXPECT_EQ(count("SELECT FolioOrdenCompra FROM KRVOficina WHERE Clave = '01'"), 3);
    EXPECT_EQ(cab.state(), Dataset::State::Insert);
}

// Several clients post orders of one office at the same moment: every order gets a number of
// its own, 1..N, and the counter ends at N.
TEST_F(OrdenCompraTest, ConcurrentClientsPostingOrdersOfOneOfficeGetDistinctNumbers) {
    // Three clients posting five orders each must end with numbers 1 through 15.
    constexpr int Clients = 3;
    constexpr int Orders = 5;
    std::mutex mutex;
    QList<int> numbers;
    QStringList failures;
    std::vector<std::thread> threads;
    // Settings and folder are copied before the threads start. Each thread opens its own
    // connection and context, so nothing but the result lists is shared.
    const ConnectionSettings settings = tdb->settings();
    const QString folder = tdb->folder();
    for (int c = 0; c < Clients; ++c) {
        // Captures by reference; the shared lists are only touched under the mutex.
        threads.emplace_back([&] {
            try {
                auto conn = Database::open(settings);
                ScriptedUiPort port;
                AppContext client(*conn, port, folder);
                prepara(client);
                Dataset cab(client, S("KRVOCC"));
                cab.open(S("1 = 0"));
                QList<int> mine;
                for (int i = 0; i < Orders; ++i)
                    mine << nueva(cab).NumOC;
                // Each client merges its numbers once, after its loop, under the lock.
                std::lock_guard lock(mutex);
                numbers += mine;
                // Any UI message, such as a collision retry, counts as a failure here.
                failures += port.messages;
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                failures << QString::fromUtf8(e.what());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(S("; ")).toStdString();
    // Threads finish in any order, so the numbers are sorted before comparing.
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 1; n <= Clients * Orders; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT NumOC) FROM KRVOCC"), Clients * Orders);
    EXPECT_EQ(count("SELECT FolioOrdenCompra FROM KRVOficina WHERE Clave = '01'"), Clients * Orders);
}

TEST_F(OrdenCompraTest, LineTakesTheSupplierPercentsAndItsAmountsFeedTheHeader) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveOrden oc = nueva(e.cab);
    // An unposted line shows what it takes from the header and from supplier P001 (16, 4, 10),
    // with Orden 1 as the first line. The cancel discards it.
    e.lin.append();
    EXPECT_EQ(e.lin.text(S("Cia")), S("CIA1"));
    EXPECT_EQ(e.lin.integer(S("NumOC")), oc.NumOC);
    EXPECT_EQ(e.lin.text(S("Proveedor")), S("P001"));
    EXPECT_EQ(e.lin.integer(S("Orden")), 1);
    EXPECT_EQ(e.lin.real(S("Cantidad")), 1.0);
    EXPECT_EQ(e.lin.real(S("PorcIva")), 16.0);
    EXPECT_EQ(e.lin.real(S("RetencionIvaPorc")), 4.0);
    EXPECT_EQ(e.lin.real(S("RetencionISRPorc")), 10.0);
    e.lin.cancel();

    // 100 less 10% is 90, and less 5% is 85.5; times 10 gives 855. IVA 16% is 136.8, IVA withheld
    // 4% is 34.2 and ISR 10% is 85.5, so the total is 855 + 136.8 − 34.2 − 85.5 = 872.1.
    linea(e.lin, 10, "100", 10, 5);
    const struct {
        const char* campo;
        const char* valor;
    } calculados[] = {{"CostoUCDesc", "85.5"},  {"SubTotal1", "855"},       {"TotalIva", "136.8"},
                      {"RetencionIva", "34.2"}, {"RetencionISR", "85.5"},   {"Total", "872.1"},
                      {"CostoCIva", "116"},     {"CostoCIvaCDesc", "99.18"}};
    // CostoCIva is 100 × 1.16 = 116, and CostoCIvaCDesc is 85.5 × 1.16 = 99.18.
    for (const auto& c : calculados)
        EXPECT_EQ(e.lin.calc(S(c.campo)).value<Money>(), m(c.valor)) << c.campo;
    const struct {
        const char* columna;
        const char* valor;
    } totales[] = {{"SubTotal", "855"},
                   {"Iva", "136.8"},
                   {"RetencionIVA", "34.2"},
                   {"RetencionISR", "85.5"},
                   {"Total", "872.1"}};
    for (const auto& t : totales)
        EXPECT_EQ(cabecera(oc, t.columna), m(t.valor)) << t.columna;
    EXPECT_EQ(cabeceraTexto(oc, "TotalLetra"), S("OCHOCIENTOS SETENTA Y DOS PESOS 10/100 M.N."));
    EXPECT_EQ(cabeceraTexto(oc, "Estatus"), S("NP")); // not processed: the status is not derived

    // A second line is numbered after the first; its delete takes its amounts back out.
    linea(e.lin, 3, "0.335");
    EXPECT_EQ(e.lin.integer(S("Orden")), 2);
    EXPECT_EQ(cabecera(oc, "SubTotal"), m("856.01")); // 855 + 1.005, half a cent up
    // Removes the current record, which is the second line just posted.
    e.lin.remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCD"), 1);
    EXPECT_EQ(cabecera(oc, "SubTotal"), m("855"));
    EXPECT_EQ(cabecera(oc, "Total"), m("872.1"));
    EXPECT_EQ(texto("SELECT CapturoCambio FROM KRVOCC"), S("ANA LOPEZ"));
}

TEST_F(OrdenCompraTest, AmountInWordsFollowsTheCurrency) {
    const struct {
        const char* moneda;
        const char* letra;
    } cases[] = {{"PESOS", "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS 50/100 M.N."},
                 {"DOLARES", "UN MIL DOSCIENTOS TREINTA Y CUATRO DOLARES 50/100 U.S."},
                 {"EUROS", "UN MIL DOSCIENTOS TREINTA Y CUATRO EUROS 50/100"},
                 {"YENES", ""}};
    // Each case uses a fresh order of P002 at parity 20. The line has zero IVA, a cost of 1234.5
    // and the default quantity 1, so the total equals the cost in every currency. YENES expects
    // blank words once trimmed.
    for (const auto& c : cases) {
        Editor e(*ctx);
        e.cab.open(S("1 = 0"));
        const ClaveOrden oc = nueva(e.cab, "P002", c.moneda, 20);
        e.lin.append();
        e.lin.setValue(S("PorcIva"), 0.0);
        e.lin.setValue(S("Producto"), S("000001"));
        e.lin.setMoney(S("Costo"), m("1234.5"));
        e.lin.post();
        EXPECT_EQ(cabecera(oc, "Total"), m("1234.5")) << c.moneda;
        EXPECT_EQ(cabeceraTexto(oc, "TotalLetra").trimmed(), S(c.letra)) << c.moneda;
    }
}

TEST_F(OrdenCompraTest, ALineWithoutProductOrWithNegativeAmountsIsRefused) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveOrden oc = nueva(e.cab);
    // A stored line of 2 × 50 serves as the baseline. Its total is kept to show that refused posts
    // leave the header untouched.
    linea(e.lin, 2, "50");
    const Money total = cabecera(oc, "Total");
    const struct {
        const char* columna;
        QVariant valor;
        const char* mensaje;
    } cases[] = {
        {"Cantidad", 0.0, "Cantidad debe ser > 0..."},
        {"Cantidad", -3.0, "Cantidad debe ser > 0..."},
        {"Producto", S(""), "No Factible Guardar sin Código de Producto. Verificar..."},
        {"Costo", S("-10"), "Costo/U no puede ser Negativo. Verificar..."},
        {"PorcDesc", -5.0, "% Desc.1 no puede ser Negativo. Verificar..."},
        {"PorcDesc2", 150.0, "% Desc.2 no puede ser Mayor a 100. Verificar..."},
        {"PorcIva", -16.0, "% IVA no puede ser Negativo. Verificar..."},
        {"RetencionIvaPorc", -4.0, "% Ret.IVA no puede ser Negativo. Verificar..."},
        {"RetencionISRPorc", -10.0, "% Ret.ISR no puede ser Negativo. Verificar..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columna);
        // Each case is tried on a new line, given a product so only the field under test fails,
        // and on an edit of the stored line.
        for (bool alta : {true, false}) {
            ui.clear();
            if (alta) {
                e.lin.append();
                e.lin.setValue(S("Producto"), S("000555"));
            } else {
                e.lin.first();
                e.lin.edit();
            }
            // Costo goes through setMoney from the case's string; every other column goes through
            // setValue.
            if (S(c.columna) == QLatin1String("Costo"))
                e.lin.setMoney(S("Costo"), m(c.valor.toString().toLatin1().constData()));
            else
                e.lin.setValue(S(c.columna), c.valor);
            try {
                e.lin.post();
                ADD_FAILURE() << "stored";
            } catch (const Abort& a) {
                // The Abort names the field that was refused.
                EXPECT_EQ(a.campo(), S(c.columna));
            }
            EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
            EXPECT_EQ(ui.beeps, 1);
            // The cancel drops the rejected record, so the next attempt starts from a clean state.
            e.lin.cancel();
        }
    }
    // Still only the original line, with its quantity of 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCD"), 1);
    EXPECT_EQ(count("SELECT Cantidad FROM KRVOCD"), 2);
    EXPECT_EQ(cabecera(oc, "Total"), total);
}

// The recompute after a line fails: the line's change is not kept without it.
TEST_F(OrdenCompraTest, ALineIsNotStoredWhenTheOrderTotalsCannotBeRecomputed) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveOrden oc = nueva(e.cab);
    // Header updates are blocked after the header exists, so only the recompute triggered by the
    // line can fail.
    bloquea("KRVOCC", "UPDATE");
    e.lin.append();
    e.lin.setValue(S("Producto"), S("000001"));
    e.lin.setMoney(S("Costo"), m("10"));
    EXPECT_THROW(e.lin.post(), Abort);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCD"), 0);
    EXPECT_EQ(e.lin.state(), Dataset::State::Insert);
    ASSERT_FALSE(ui.messages.isEmpty());
    // The first message names the failed recompute with the order key from oc.texto().
    EXPECT_EQ(ui.messages.first(), S("Error 2 al Actualizar Totales de Ord.Compra: ") + oc.texto());
}

// The reception status of a processed order, from the stored lines and distribution.
TEST_F(OrdenCompraTest, ProcessedOrderStatusFollowsWhatWasReceivedAndTheOpenDistribution) {
    // The line is 4 × 250 with no discounts or taxes, so the order total is 1000 in every case.
    // abierta picks MontoCancelado 0 or 1 for the second sub-sub-account row.
    const struct {
        const char* facturado;
        const char* cancelado;
        const char* ahorrado;
        bool abierta; // a sub-sub-account row with Monto above Ejercido and nothing released
        const char* estatus;
    } cases[] = {
        {"0", "0", "0", false, "No Recibido"},        {"500", "0", "0", false, "Parc.Recibido"},
        {"999.995", "0", "0", false, "Tot.Recibido"}, {"999.98", "0", "0", false, "Parc.Recibido"},
        {"999.99", "0", "0", false, "Tot.Recibido"},  {"1000", "0", "0", true, "Parc.Recibido"},
        {"1000", "0", "0", false, "Tot.Recibido"},    {"600", "300", "100", false, "Tot.Recibido"},
        {"0", "1000", "0", false, "Tot.Recibido"},    {"0", "400", "0", false, "No Recibido"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.facturado) + (c.abierta ? " open" : ""));
        // Each case gets its own NumOC, so earlier rows do not affect it.
        const ClaveOrden oc{S("CIA1"), S("01"), ++n};
        const Binds k = {oc.Cia, oc.Oficina, oc.NumOC};
        exec("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Moneda, Procesada, Estatus, Obra) VALUES (?, ?, ?, "
             "'PESOS', 1, "
             "'No Recibido', '0001')",
             k);
        exec("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Cantidad, Costo, PorcDesc, "
             "PorcDesc2, PorcIva, "
             "RetencionIvaPorc, RetencionISRPorc, Facturado, Cancelado, Ahorrado) VALUES (?, ?, ?, 1, "
             "'000001', 4, "
             "250, 0, 0, 0, 0, 0, ?, ?, ?)",
             k + Binds{S(c.facturado), S(c.cancelado), S(c.ahorrado)});
        // One exercised row, and one left open or fully released.
        exec("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, "
             "Monto, Ejercido, "
             "MontoCancelado, MontoAhorrado) VALUES (?, ?, ?, '000100', '001', '01', 1, 600, 600, 0, 0)",
             k);
        // Monto 400 against 399.99 exercised: with MontoCancelado 0 the row stays open, and with 1
        // it counts as released.
        exec("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num, "
             "Monto, Ejercido, "
             "MontoCancelado, MontoAhorrado) VALUES (?, ?, ?, '000100', '001', '01', 2, 400, 399.99, ?, 0)",
             k + Binds{c.abierta ? 0 : 1});
        // Called directly rather than through a dataset; it returns true on success.
        EXPECT_TRUE(ActualizaTotalesOC(*ctx, oc));
        EXPECT_EQ(cabecera(oc, "Total"), m("1000"));
        EXPECT_EQ(cabeceraTexto(oc, "Estatus"), S(c.estatus));
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("; ")).toStdString();
}

TEST_F(OrdenCompraTest, OrdersNotProcessedKeepTheirStatusAndCancelledOnesAreLeftAlone) {
    // Order 1 is not processed and order 2 is processed but cancelled. Each gets a 700 line with
    // 700 invoiced.
    exec(
        "INSERT INTO KRVOCC (Cia, Oficina, NumOC, Moneda, Procesada, Estatus, Total, TotalLetra) VALUES "
        "('CIA1', '01', 1, 'PESOS', 0, 'NP', 0, ''), ('CIA1', '01', 2, 'PESOS', 1, 'Cancelada', 5, 'CINCO')");
    for (int n : {1, 2})
        exec("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Cantidad, Costo, PorcIva, Facturado) "
             "VALUES "
             "('CIA1', '01', ?, 1, '000001', 1, 700, 0, 700)",
             {n});
    EXPECT_TRUE(ActualizaTotalesOC(*ctx, {S("CIA1"), S("01"), 1}));
    EXPECT_TRUE(ActualizaTotalesOC(*ctx, {S("CIA1"), S("01"), 2}));
    // The unprocessed order's total is recomputed to 700 while its status NP stays. The cancelled
    // order keeps its stored 5 and its words, although its line is 700.
    EXPECT_EQ(cabecera({S("CIA1"), S("01"), 1}, "Total"), m("700"));
    EXPECT_EQ(cabeceraTexto({S("CIA1"), S("01"), 1}, "Estatus"), S("NP"));
    EXPECT_EQ(cabecera({S("CIA1"), S("01"), 2}, "Total"), m("5"));
    EXPECT_EQ(cabeceraTexto({S("CIA1"), S("01"), 2}, "Estatus"), S("Cancelada"));
    EXPECT_EQ(cabeceraTexto({S("CIA1"), S("01"), 2}, "TotalLetra"), S("CINCO"));
}

namespace {
// Sets only the levels given; the master supplies the key columns above them.
void cuenta(Dataset& ds, const char* cuenta, const char* sub = nullptr, const char* subsub = nullptr) {
    ds.append();
    ds.setValue(S("Cuenta"), S(cuenta));
    if (sub) ds.setValue(S("SubCuenta"), S(sub));
    if (subsub) ds.setValue(S("SubSubCuenta"), S(subsub));
    ds.setValue(S("Nombre"), S("CIMENTACION"));
    ds.post();
}
void hoja(Dataset& c3, const char* subsub, const char* importe, const char* dolares = "0",
          double tipoCambio = 1) {
    c3.append();
    c3.setValue(S("SubSubCuenta"), S(subsub));
    c3.setValue(S("Nombre"), S("CONCRETO"));
    c3.setMoney(S("Monto"), m(importe));
    c3.setMoney(S("Dolares"), m(dolares));
    c3.setValue(S("TipoCambio"), tipoCambio);
    c3.post();
}
} // namespace

TEST_F(OrdenCompraTest, DistributionIsPaddedNumberedConvertedAndRolledUp) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveOrden oc = nueva(e.cab);
    // Switching the Liga to CONTRATO with a contract lets the first level be checked for copying
    // it.
    e.cab.edit();
    e.cab.setValue(S("Liga"), S("CONTRATO"));
    e.cab.setValue(S("Contrato"), S("AB-24-001-OB"));
    e.cab.post();
    cuenta(e.c1, "100");
    // "100" is padded to the six digits of SICDigitosCuenta.
    EXPECT_EQ(e.c1.text(S("Cuenta")), S("000100"));
    EXPECT_EQ(e.c1.text(S("Obra")), S("0001"));
    EXPECT_EQ(e.c1.text(S("Contrato")), S("AB-24-001-OB"));
    EXPECT_EQ(e.c1.text(S("Capturo")), S("ANA LOPEZ"));
    cuenta(e.c2, "000100", "1");
    EXPECT_EQ(e.c2.text(S("SubCuenta")), S("001"));
    // "1" is padded to two digits, the first row takes Num 1, and the given rate of 1 is kept.
    hoja(e.c3, "1", "250.50");
    EXPECT_EQ(e.c3.text(S("SubSubCuenta")), S("01"));
    EXPECT_EQ(e.c3.integer(S("Num")), 1);
    EXPECT_EQ(e.c3.real(S("TipoCambio")), 1.0);
    // The same sub-sub-account again, in dollars only: its own Num and its pesos at the rate.
    hoja(e.c3, "01", "0", "100", 18.5);
    // The same sub-sub-account 01 again takes Num 2. Its zero Monto is filled from 100 dollars ×
    // 18.5 = 1850.
    EXPECT_EQ(e.c3.integer(S("Num")), 2);
    EXPECT_EQ(e.c3.money(S("Monto")), m("1850"));
    EXPECT_EQ(e.c3.calc(S("SaldoPendiente")).value<Money>(), m("1850"));
    // A typed peso amount wins over the dollars.
    hoja(e.c3, "02", "10", "100", 18.5);
    EXPECT_EQ(e.c3.money(S("Monto")), m("10"));

    const auto nivel = [&](const char* sql) { return monto(sql, {oc.Cia, oc.Oficina, oc.NumOC}); };
    // 250.50 + 1850 + 10 = 2110.5, the same at both upper levels and in the header's MontoCuentas.
    EXPECT_EQ(nivel("SELECT Monto FROM KRVOCCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
              m("2110.5"));
    EXPECT_EQ(nivel("SELECT Monto FROM KRVOCSubCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
              m("2110.5"));
    EXPECT_EQ(nivel("SELECT MontoCuentas FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
              m("2110.5"));
    EXPECT_EQ(db().scalar(S("SELECT UltimaActualizacion FROM KRVOCCuenta")).toDate(), Ahora.date());

    // Deleting rows down to the last leaves the upper levels at zero, not at the last sum.
    e.c3.first();
    // remove leaves the cursor on a remaining row, so the loop stops only when the level is empty.
    while (!e.c3.isEmpty())
        e.c3.remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCSubSubCuenta"), 0);
    EXPECT_EQ(nivel("SELECT Monto FROM KRVOCCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), Money());
    EXPECT_EQ(nivel("SELECT Monto FROM KRVOCSubCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), Money());
    EXPECT_EQ(nivel("SELECT MontoCuentas FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), Money());
}

TEST_F(OrdenCompraTest, AnAccountWithRowsBelowItIsNotDeleted) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    nueva(e.cab);
    cuenta(e.c1, "100");
    cuenta(e.c2, "000100", "001");
    hoja(e.c3, "01", "10");
    // Each refused removal gives one message and one beep.
    EXPECT_THROW(e.c1.remove(), Abort);
    EXPECT_THROW(e.c2.remove(), Abort);
    EXPECT_EQ(ui.messages,
              QStringList(2, S("No Factible Eliminar porque tiene Información Asociada. Verificar...")));
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCCuenta") + count("SELECT COUNT(*) FROM KRVOCSubCuenta"), 2);
    // Bottom up it goes.
    e.c3.remove();
    e.c2.remove();
    e.c1.remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCCuenta") + count("SELECT COUNT(*) FROM KRVOCSubCuenta"), 0);
}

// Once processed, the committed amounts of the upper levels stay; the released balances roll up.
TEST_F(OrdenCompraTest, AProcessedOrderRollsUpOnlyItsReleasedBalances) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveOrden oc = nueva(e.cab);
    cuenta(e.c1, "100");
    cuenta(e.c2, "000100", "001");
    hoja(e.c3, "01", "300");
    hoja(e.c3, "02", "200");
    // Marks the order processed directly in the database, bypassing the rules.
    exec("UPDATE KRVOCC SET Procesada = 1, Estatus = 'No Recibido'");
    // Leaf 01 now shows 999 committed, with 120 cancelled and 30 saved; leaf 02 keeps its 200.
    exec("UPDATE KRVOCSubSubCuenta SET Monto = 999, MontoCancelado = 120, MontoAhorrado = 30 WHERE "
         "SubSubCuenta = '01'");
    EXPECT_TRUE(ActualizaMontoCuentasOC(*ctx, oc));
    // Upper levels keep their committed 300 + 200 = 500, while the cancelled 120 and saved 30 roll
    // up.
    for (const char* t : {"KRVOCCuenta", "KRVOCSubCuenta"}) {
        EXPECT_EQ(monto(qPrintable(S("SELECT Monto FROM %1").arg(S(t)))), m("500")) << t;
        EXPECT_EQ(monto(qPrintable(S("SELECT MontoCancelado FROM %1").arg(S(t)))), m("120")) << t;
        EXPECT_EQ(monto(qPrintable(S("SELECT MontoAhorrado FROM %1").arg(S(t)))), m("30")) << t;
    }
    // MontoCuentas sums the leaves' Monto: 999 + 200 = 1199.
    EXPECT_EQ(cabecera(oc, "MontoCuentas"), m("1199"));
    EXPECT_EQ(cabecera(oc, "MontoAhorrado"), m("30"));
}

TEST_F(OrdenCompraTest, DeletingAnOrderTakesItsLinesAndDistributionOrNothing) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    // Two orders, each with one line and one three-level chain; cab ends on order 2.
    for (int i = 0; i < 2; ++i) {
        nueva(e.cab);
        linea(e.lin, 2, "10");
        cuenta(e.c1, "100");
        cuenta(e.c2, "000100", "001");
        hoja(e.c3, "01", "23.2");
    }
    const char* const tablas[] = {"KRVOCD", "KRVOCCuenta", "KRVOCSubCuenta", "KRVOCSubSubCuenta"};
    const auto filas = [&](const char* tabla, int numOC) {
        return count(qPrintable(S("SELECT COUNT(*) FROM %1 WHERE NumOC = ?").arg(S(tabla))), {numOC});
    };
    ASSERT_EQ(e.cab.integer(S("NumOC")), 2);

    // A failure on the way keeps the whole order.
    bloquea("KRVOCSubSubCuenta", "DELETE");
    ui.clear();
    // Returns false and reports. The header and all four tables keep their order-2 rows.
    EXPECT_FALSE(EliminaOC(*ctx, e.cab));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first(), S("Error al Eliminar Tablas Asociadas a KRVOCC de O.C.: CIA1-01-2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCC"), 2);
    for (const char* t : tablas)
        EXPECT_EQ(filas(t, 2), 1) << t;
    db().execute(db().dialect().engine() == Engine::SQLite ? S("DROP TRIGGER bloqueo")
                                                           : S("DROP TRIGGER bloqueo ON KRVOCSubSubCuenta"));

    ui.clear();
    // Reloads the header so the dataset is positioned on order 2 again before the second attempt.
    e.cab.open(S("NumOC = ?"), {2});
    ASSERT_EQ(e.cab.recordCount(), 1);
    EXPECT_TRUE(EliminaOC(*ctx, e.cab)) << ui.messages.join(S("; ")).toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("; ")).toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVOCC WHERE NumOC = 2"), 0);
    for (const char* t : tablas) {
        EXPECT_EQ(filas(t, 2), 0) << t;
        EXPECT_EQ(filas(t, 1), 1) << t; // the other order keeps its rows
    }
    EXPECT_TRUE(audit().contains(S("Baja OC: CIA1-01-2")));
}

// The check finds what was changed behind the rules' back and the repair recomputes it.
TEST_F(OrdenCompraTest, VerifyFindsTamperedTotalsStatusAndDistributionAndRepairsThem) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveOrden oc = nueva(e.cab);
    // As in the line test, this order totals 872.1, and its single leaf holds the same 872.1.
    linea(e.lin, 10, "100", 10, 5);
    cuenta(e.c1, "100");
    cuenta(e.c2, "000100", "001");
    hoja(e.c3, "01", "872.1");
    // A second order from P002: 1 × 40 plus 8% IVA is 43.2 with no withholdings, so invoicing 43.2
    // makes it fully received.
    const ClaveOrden otra = nueva(e.cab, "P002");
    linea(e.lin, 1, "40");
    exec("UPDATE KRVOCC SET Procesada = 1, Estatus = 'No Recibido' WHERE NumOC = ?", {otra.NumOC});
    exec("UPDATE KRVOCD SET Facturado = 43.2 WHERE NumOC = ?", {otra.NumOC});
    EXPECT_TRUE(ActualizaTotalesOC(*ctx, otra));
    EXPECT_EQ(cabeceraTexto(otra, "Estatus"), S("Tot.Recibido"));
    // A clean database gives no differences before any tampering.
    EXPECT_TRUE(verificaOrdenes(db(), false).empty());

    // Changes stored values behind the rules, one kind per row the check must find.
    exec("UPDATE KRVOCC SET Total = 900, TotalLetra = 'NOVECIENTOS' WHERE NumOC = ?", {oc.NumOC});
    exec("UPDATE KRVOCC SET Estatus = 'No Recibido' WHERE NumOC = ?", {otra.NumOC});
    exec("UPDATE KRVOCCuenta SET Monto = 5");
    exec("UPDATE KRVOCC SET MontoCuentas = 1 WHERE NumOC = ?", {oc.NumOC});
    // With false it only reports; money shows four decimals in the differences.
    const std::vector<Diferencia> found = verificaOrdenes(db(), false);
    QStringList dif;
    for (const Diferencia& d : found)
        dif << d.tabla + S(" ") + d.clave + S(" ") + d.columna + S(": ") + d.guardado + S(" -> ") +
                   d.calculado;
    // Sorted because the test does not assert the order of the differences.
    dif.sort();
    EXPECT_EQ(dif, (QStringList{
                       S("KRVOCC CIA1-01-1 MontoCuentas: 1.0000 -> 872.1000"),
                       S("KRVOCC CIA1-01-1 Total: 900.0000 -> 872.1000"),
                       S("KRVOCC CIA1-01-1 TotalLetra: NOVECIENTOS -> OCHOCIENTOS SETENTA Y DOS PESOS 10/100 "
                         "M.N."),
                       S("KRVOCC CIA1-01-2 Estatus: No Recibido -> Tot.Recibido"),
                       S("KRVOCCuenta CIA1-01-1-000100 Monto: 5.0000 -> 872.1000")}));
    // Only looking changes nothing.
    EXPECT_EQ(cabecera(oc, "Total"), m("900"));

    // Repairing reports the same differences, and a following check finds none.
    EXPECT_EQ(verificaOrdenes(db(), true).size(), found.size());
    EXPECT_TRUE(verificaOrdenes(db(), false).empty());
    EXPECT_EQ(cabecera(oc, "Total"), m("872.1"));
    EXPECT_EQ(cabecera(oc, "MontoCuentas"), m("872.1"));
    EXPECT_EQ(cabeceraTexto(otra, "Estatus"), S("Tot.Recibido"));
    EXPECT_EQ(monto("SELECT Monto FROM KRVOCCuenta"), m("872.1"));
}
