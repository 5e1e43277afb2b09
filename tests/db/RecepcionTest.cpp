/*
 * Checks the reception rules against a live test database: per-office numbering, header defaults
 * and checks, line amounts rolling into the header, the four-level distribution (work, account,
 * sub-account, sub-sub-account), proration of withholdings over the works, guarded deletion, and
 * the verify-and-repair pass. The fixture seeds two offices and two suppliers, fixes the
 * parameters and the clock, and clears the UI log. An Editor chains its datasets master to detail,
 * so a test must post a header with nueva before adding lines or works, and must add obra, cuenta
 * and hoja in that order. Each lower level hangs under the current row of the level above.
 */
#include "core/data/Dataset.h"
#include "core/receptions/RecepcionRules.h"
#include "core/receptions/TotalesRecepcion.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <algorithm>
#include <mutex>
#include <thread>

using namespace krv3;

namespace {

// Converts a UTF-8 literal, so that expected messages with accents compare equal to what the rules
// show.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The fixed instant that prepara installs as the PC clock, so date defaults, change stamps and
// audit times are predictable.
const QDateTime Ahora(QDate(2026, 4, 14), QTime(9, 40));

// The datasets a reception editor keeps: the header, its lines and its four distribution levels,
// each following the one above it.
struct Editor {
    // Each level follows its master by the header key plus the key columns of every level above
    // it. The sub-sub-accounts, for example, follow the sub-accounts by six columns.
    explicit Editor(AppContext& ctx)
        : cab(ctx, S("KRVRecC")), lin(ctx, S("KRVRecD")), c0(ctx, S("KRVRecObra")), c1(ctx, S("KRVRecCuenta")),
          c2(ctx, S("KRVRecSubCuenta")), c3(ctx, S("KRVRecSubSubCuenta")) {
        // The reception key that every detail level copies from the header.
        const QStringList k = {S("Cia"), S("Oficina"), S("NumRec")};
        lin.setMaster(&cab, k);
        c0.setMaster(&cab, k);
        // Each level below the work adds its master's own key column to the inherited key, so rows
        // under different works or accounts never mix.
        c1.setMaster(&c0, k + QStringList{S("Obra")});
        c2.setMaster(&c1, k + QStringList{S("Obra"), S("Cuenta")});
        c3.setMaster(&c2, k + QStringList{S("Obra"), S("Cuenta"), S("SubCuenta")});
    }
    // The members are declared in the order they are initialized, so every sibling exists before
    // the constructor body hands out pointers to it.
    Dataset cab, lin, c0, c1, c2, c3;
};

// Adds a work under the reception the header dataset is on. It leaves c0 on the new row, so
// accounts added next hang under this work.
void obra(Dataset& c0, const char* obra) {
    c0.append();
    c0.setValue(S("Obra"), S(obra));
    c0.setValue(S("ObraNombre"), S("TORRE NORTE"));
    c0.post();
}
// Used for both accounts and sub-accounts; sub is passed only at the sub-account level. Short
// codes are padded by the rules, so "100" is stored as "000100".
void cuenta(Dataset& ds, const char* cuenta, const char* sub = nullptr) {
    ds.append();
    ds.setValue(S("Cuenta"), S(cuenta));
    if (sub) ds.setValue(S("SubCuenta"), S(sub));
    ds.setValue(S("Nombre"), S("CIMENTACION"));
    ds.post();
}
// A leaf of the distribution. When dolares is given, the rules derive Monto from it and the rate,
// which overrides the importe.
void hoja(Dataset& c3, const char* subsub, const char* importe, const char* dolares = nullptr) {
    c3.append();
    c3.setValue(S("SubSubCuenta"), S(subsub));
    c3.setValue(S("Nombre"), S("CONCRETO"));
    c3.setMoney(S("Monto"), m(importe));
    if (dolares) c3.setMoney(S("Dolares"), m(dolares));
    c3.post();
}
// A work with one account, one sub-account and the given sub-sub-account amounts.
void rama(Editor& e, const char* obraClave, std::initializer_list<const char*> importes) {
    // Builds one full branch: a work, account 100, sub-account 1, and one leaf per amount,
    // numbered 1, 2, ... The qPrintable buffer only lives until the end of the call, which is
    // enough because hoja copies it through S.
    obra(e.c0, obraClave);
    cuenta(e.c1, "100");
    cuenta(e.c2, "000100", "1");
    int n = 1;
    for (const char* importe : importes)
        hoja(e.c3, qPrintable(QString::number(n++)), importe);
}

class RecepcionTest : public DbTest {
  protected:
    // The base may skip the test when its engine is unavailable, and nothing may touch the
    // database then. Office '02' starts its counters at 41 and 7, so its next reception is 42 and
    // its next entry is 8. P001 charges 16 % VAT and withholds 4 % VAT and 10 % income tax. P002
    // charges 10 %, withholds no VAT and withholds 10 % income tax. Clearing the UI drops messages
    // from seeding.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        prepara(*ctx);
        exec("INSERT INTO KRVOficina (Clave, Nombre, FolioRecepcion, FolioPoliza) VALUES ('01', 'MATRIZ', 0, 0), "
             "('02', 'NORTE', 41, 7)");
        exec("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, IvaDefault, RetencionIva, RetencionISR) VALUES "
             "('01', 'P001', 'ACEROS DEL NORTE', 16, 4, 10), ('01', 'P002', 'CEMENTOS', 10, 0, 10)");
        ui.clear();
    }
    // Static so that each concurrent client can configure its own context the same way. The digit
    // counts 6, 3 and 2 give the paddings "000100", "001" and "01".
    static void prepara(AppContext& c) {
        c.parametros.CiaDefault = S("CIA1");
        c.parametros.OficinaDefault = S("01");
        c.parametros.PorcIva = 8;
        c.parametros.SICDigitosCuenta = 6;
        c.parametros.SICDigitosSubCuenta = 3;
        c.parametros.SICDigitosSubSubCuenta = 2;
        c.usuario.Usuario = S("ANA LOPEZ");
        c.usuario.TipoObra = S("EDIFICACION");
        c.reloj.setPcClock([] { return Ahora; });
    }
    // Thin wrappers over scalar queries; count also serves for any integer column read back.
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }
    int count(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toInt(); }
    Money monto(const char* sql, const Binds& b = {}) { return Money::fromVariant(db().scalar(S(sql), b)); }
    QString texto(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toString(); }
    // All rows share the fixed clock's timestamp, so the order is effectively alphabetical by
    // reference. Tests therefore check membership rather than position when there are several
    // rows.
    QStringList audit() {
        QStringList out;
        QSqlQuery q = db().exec(S("SELECT Referencia FROM KRVUsuarioLog ORDER BY FechaHora, Referencia"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Returns the key read back after post, because the number is only drawn when the header is
    // saved. Parity defaults to 1 for pesos.
    static ClaveRecepcion nueva(Dataset& cab, const char* proveedor = "P001", const char* moneda = "PESOS",
                                double paridad = 1) {
        cab.append();
        cab.setValue(S("Proveedor"), S(proveedor));
        cab.setValue(S("Moneda"), S(moneda));
        cab.setValue(S("Paridad"), paridad);
        cab.post();
        return {cab.text(S("Cia")), cab.text(S("Oficina")), int(cab.integer(S("NumRec")))};
    }
    // d1 and d2 are the two chained discount percentages; fg is the guarantee-fund withholding,
    // which the rules take per unit.
    static void linea(Dataset& lin, double cantidad, const char* costo, double d1 = 0, double d2 = 0,
                      const char* fg = "0") {
        lin.append();
        lin.setValue(S("Producto"), S("000123"));
        lin.setValue(S("Nombre"), S("VARILLA 3/8"));
        lin.setValue(S("Cantidad"), cantidad);
        lin.setMoney(S("Costo"), m(costo));
        lin.setValue(S("PorcDesc"), d1);
        lin.setValue(S("PorcDesc2"), d2);
        lin.setMoney(S("RetencionFG"), m(fg));
        lin.post();
    }
    // The column name is spliced into the text while the key values stay bound.
    Money cabecera(const ClaveRecepcion& r, const char* columna) {
        return Money::fromVariant(
            db().scalar(S("SELECT %1 FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?").arg(S(columna)),
                        {r.Cia, r.Oficina, r.NumRec}));
    }
    QString cabeceraTexto(const ClaveRecepcion& r, const char* columna) {
        return db()
            .scalar(S("SELECT %1 FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?").arg(S(columna)),
                    {r.Cia, r.Oficina, r.NumRec})
            .toString();
    }
    // Filters by work code alone, so it suits tests where only one reception has that work.
    Money obraCol(const char* obraClave, const char* columna) {
        return Money::fromVariant(
            db().scalar(S("SELECT %1 FROM KRVRecObra WHERE Obra = ?").arg(S(columna)), {S(obraClave)}));
    }
    // A statement that fails on the table's deletes or updates, as a broken disk or a lock would.
    void bloquea(const char* tabla, const char* evento) {
        if (db().dialect().engine() == Engine::SQLite) {
            db().execute(S("CREATE TRIGGER bloqueo BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
                             .arg(S(evento), S(tabla)));
        } else {
            exec("CREATE OR REPLACE FUNCTION bloqueo() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'bloqueado'; END $$ "
                 "LANGUAGE plpgsql");
            db().execute(S("CREATE TRIGGER bloqueo BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION bloqueo()")
                             .arg(S(evento), S(tabla)));
        }
    }
    // PostgreSQL scopes the trigger name to its table, so the drop names the table. The function
    // stays and is replaced on the next bloquea.
    void desbloquea(const char* tabla) {
        db().execute(db().dialect().engine() == Engine::SQLite ? S("DROP TRIGGER bloqueo")
                                                               : S("DROP TRIGGER bloqueo ON %1").arg(S(tabla)));
    }
};

} // namespace

// Office '02' is seeded at counter 41, so this header should draw 42. Opening with "1 = 0" gives
// an empty set to append into.
TEST_F(RecepcionTest, NewReceptionTakesItsDefaultsAndTheNextNumberOfItsOffice) {
    ctx->parametros.OficinaDefault = S("02");
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    e.cab.append();
    const struct {
        const char* columna;
        QVariant valor;
    } defaults[] = {
        {"Cia", S("CIA1")},           {"Oficina", S("02")},         {"NumRec", 0},
        {"NumOC", 0},                 {"Fecha", Ahora.date()},      {"FacturaFecha", Ahora.date()},
        {"FechaAlta", Ahora.date()},  {"Procesada", 0},             {"Estatus", S("Pendiente")},
        {"Capturo", S("ANA LOPEZ")},  {"Comprador", S("NO ASIGNADO")}, {"Moneda", S("PESOS")},
        {"Plazo", 0},                 {"ProveedorNombre", S("NA")}, {"IntContable", 0},
        {"TipoRecepcion", S("NORMAL")}, {"TipoDocumento", S("FACTURA")}, {"Area", S("EDIFICACION")},
        {"TipoCompra", S("GENERAL")}, {"ContraRecibo", 0},          {"RequiereObra", 1},
        {"Liga", S("OBRA")},          {"TipoObra", S("NA")},        {"ReporteCP", 1},
        {"Revisada", 0},
    };
    // Comparing as text lets integers, dates and strings share one table of expectations.
    for (const auto& d : defaults)
        EXPECT_EQ(e.cab.value(S(d.columna)).toString(), d.valor.toString()) << d.columna;
    EXPECT_EQ(e.cab.time(S("FechaAltaHora")), Ahora.time());
    EXPECT_EQ(e.cab.real(S("Paridad")), 1.0);
    for (const char* c : {"SubTotal", "Iva", "Total", "Pagado", "NCredito", "Saldo", "RetencionIVA", "RetencionISR",
                          "MontoCuentas", "RetencionFG", "AmortizadoFG"})
        EXPECT_TRUE(e.cab.money(S(c)).isZero()) << c;
    e.cab.post();

    // The post draws the number, advances the office counter to it, stamps the user and the date,
    // and writes one audit row.
    EXPECT_EQ(e.cab.integer(S("NumRec")), 42);
    EXPECT_EQ(count("SELECT FolioRecepcion FROM KRVOficina WHERE Clave = '02'"), 42);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecC WHERE Cia = 'CIA1' AND Oficina = '02' AND NumRec = 42"), 1);
    EXPECT_EQ(texto("SELECT CapturoCambio FROM KRVRecC"), S("ANA LOPEZ"));
    EXPECT_EQ(db().scalar(S("SELECT UltimoCambio FROM KRVRecC")).toDate(), Ahora.date());
    EXPECT_EQ(audit(), QStringList{S("Alta RecC: CIA1-02-42")});
    // Without the accounting interface no entry number is drawn.
    EXPECT_EQ(count("SELECT IntContablePoliza FROM KRVRecC"), 0);
    EXPECT_EQ(count("SELECT FolioPoliza FROM KRVOficina WHERE Clave = '02'"), 7);

    // An edit keeps the number and writes no second audit row.
    e.cab.edit();
    // Editing a stored header must not draw a new number.
    e.cab.setValue(S("Concepto"), S("ACERO"));
    e.cab.post();
    EXPECT_EQ(e.cab.integer(S("NumRec")), 42);
    EXPECT_EQ(audit().size(), 1);

    // A user of construction works links receptions to contracts.
    ctx->usuario.TipoObra = S("CONSTRUCCION");
    // Liga is decided by the user's work type when the row is appended; cancel stores nothing.
    e.cab.append();
    EXPECT_EQ(e.cab.text(S("Liga")), S("CONTRATO"));
    e.cab.cancel();
}

// The rows show the order of the checks. Row one lacks area and contract, yet parity is reported
// first. Row three has a pesos parity of 7.5, which passes that check and fails on area. Row six
// stores pesos at 7.5 with parity 1.
TEST_F(RecepcionTest, HeaderChecksRefuseInTheirOrderAndPesosAlwaysHaveParityOne) {
    const struct {
        const char* moneda;
        double paridad;
        const char* area;
        const char* liga;
        const char* contrato;
        const char* oficina;
        const char* mensaje; // nullptr: stored
        double guardada;
    } cases[] = {
        {"DOLARES", 0, "", "CONTRATO", "", "01", "Paridad Debe ser Mayor a Cero. No Factible...", 0},
        {"EUROS", -3, "OBRAS", "OBRA", "", "01", "Paridad Debe ser Mayor a Cero. No Factible...", 0},
        {"PESOS", 7.5, "", "OBRA", "", "01", "Falta Asignar Area. No Factible...", 0},
        {"PESOS", 1, "OBRAS", "OBRA", "", "", "Falta Asignar la Oficina de Recepción. No Factible...", 0},
        {"PESOS", 1, "OBRAS", "CONTRATO", "", "01", "Falta Asignar el Contrato de Recepción. No Factible...", 0},
        {"PESOS", 7.5, "OBRAS", "OBRA", "", "01", nullptr, 1},
        {"DOLARES", 18.25, "OBRAS", "CONTRATO", "AB-24-001-OB", "01", nullptr, 18.25},
    };
    Dataset cab(*ctx, S("KRVRecC"));
    cab.open(S("1 = 0"));
    int guardadas = 0;
    for (const auto& c : cases) {
        // Cleared on every case so each refusal leaves exactly one message.
        ui.clear();
        cab.append();
        cab.setValue(S("Moneda"), S(c.moneda));
        cab.setValue(S("Paridad"), c.paridad);
        cab.setValue(S("Area"), S(c.area));
        cab.setValue(S("Liga"), S(c.liga));
        cab.setValue(S("Contrato"), S(c.contrato));
        cab.setValue(S("Oficina"), S(c.oficina));
        if (c.mensaje) {
            EXPECT_THROW(cab.post(), Abort) << c.mensaje;
            EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
            EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecC"), guardadas) << c.mensaje;
            // Discards the refused insert so the next append starts clean.
            cab.cancel();
        } else {
            cab.post();
            ++guardadas;
            EXPECT_EQ(db().scalar(S("SELECT Paridad FROM KRVRecC WHERE NumRec = ?"), {cab.integer(S("NumRec"))})
                          .toDouble(),
                      c.guardada)
                << c.moneda;
        }
    }
    // Only the last two cases store; the office counter must also end at 2.
    EXPECT_EQ(guardadas, 2);
    // No refused attempt drew a number.
    EXPECT_EQ(count("SELECT FolioRecepcion FROM KRVOficina WHERE Clave = '01'"), 2);
}

// Office '77' has no row in KRVOficina, so no number can be drawn. The save is refused and the
// dataset stays in Insert, so the user can change the office and try again.
TEST_F(RecepcionTest, AnOfficeWithoutCounterRowRefusesTheSaveInsteadOfNumberZero) {
    ctx->parametros.OficinaDefault = S("77");
    Dataset cab(*ctx, S("KRVRecC"));
    cab.open(S("1 = 0"));
    cab.append();
    EXPECT_THROW(cab.post(), Abort);
    EXPECT_EQ(ui.messages, QStringList{S("Error al Extrar Folio FolioRecepcion de Oficina: 77")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecC"), 0);
    EXPECT_EQ(cab.state(), Dataset::State::Insert);
    EXPECT_TRUE(audit().isEmpty());
}

// Receptions stored past the counter (imported, or drawn by another user's older client): a new
// reception takes the next free number, telling the user, the trace and the audit each time.
TEST_F(RecepcionTest, ANumberTakenAlreadyIsReplacedByTheNextOne) {
    // Rows 1 and 2 are written directly, while the counter of office '01' stays at 0.
    exec("INSERT INTO KRVRecC (Cia, Oficina, NumRec, Estatus) VALUES ('CIA1', '01', 1, 'Pendiente'), "
         "('CIA1', '01', 2, 'Pendiente')");
    Dataset cab(*ctx, S("KRVRecC"));
    cab.open(S("1 = 0"));
    const ClaveRecepcion r = nueva(cab);
    // The counter draws 1, which is taken, so it draws 2, which is also taken, and then 3, which
    // is free. Each replacement shows a message and leaves an audit row naming the new number.
    EXPECT_EQ(r.NumRec, 3);
    EXPECT_EQ(ui.messages, QStringList(2, S("Asignando Folio Nuevo de Recepción...")));
    EXPECT_EQ(count("SELECT FolioRecepcion FROM KRVOficina WHERE Clave = '01'"), 3);
    const QStringList a = audit();
    // Two replacement rows plus the add; contains is used because audit() sorts by reference text.
    EXPECT_EQ(a.size(), 3);
    for (const char* fila : {"Asignando Folio Nuevo de Recepción...CIA1-01-2",
                             "Asignando Folio Nuevo de Recepción...CIA1-01-3", "Alta RecC: CIA1-01-3"})
        EXPECT_TRUE(a.contains(S(fila))) << fila;
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecC"), 3);
}

// With the accounting interface on, the entry number is drawn once, at the first save.
TEST_F(RecepcionTest, TheAccountingEntryNumberIsFixedAtTheFirstSave) {
    // Office '02' keeps its entry counter at 7, so the first save with SIC on takes 8.
    ctx->parametros.SIC = true;
    ctx->parametros.OficinaDefault = S("02");
    Dataset cab(*ctx, S("KRVRecC"));
    cab.open(S("1 = 0"));
    nueva(cab);
    EXPECT_EQ(cab.integer(S("IntContablePoliza")), 8);
    EXPECT_EQ(cab.integer(S("IntContable")), 1);
    // The edit must leave both the stored entry number and the office counter at 8.
    cab.edit();
    cab.setValue(S("Concepto"), S("OTRA"));
    cab.post();
    EXPECT_EQ(count("SELECT IntContablePoliza FROM KRVRecC"), 8);
    EXPECT_EQ(count("SELECT FolioPoliza FROM KRVOficina WHERE Clave = '02'"), 8);
}

// Several clients post receptions of one office at the same moment: every reception gets a
// number of its own, 1..N, and the counter ends at N.
TEST_F(RecepcionTest, ConcurrentClientsPostingReceptionsOfOneOfficeGetDistinctNumbers) {
    // Fifteen receptions in all, so the numbers must be exactly 1 through 15.
    constexpr int Clients = 3;
    constexpr int Receptions = 5;
    std::mutex mutex;
    QList<int> numbers;
    QStringList failures;
    std::vector<std::thread> threads;
    // Settings and folder are copied before the threads start; each thread opens its own
    // connection, UI port and context.
    const ConnectionSettings settings = tdb->settings();
    const QString folder = tdb->folder();
    for (int c = 0; c < Clients; ++c) {
        threads.emplace_back([&] {
            try {
                // Any message the port collected, such as a replaced number, counts as a failure,
                // so a collision between clients fails the test even if the numbers end up
                // distinct.
                auto conn = Database::open(settings);
                ScriptedUiPort port;
                AppContext client(*conn, port, folder);
                prepara(client);
                Dataset cab(client, S("KRVRecC"));
                cab.open(S("1 = 0"));
                QList<int> mine;
                for (int i = 0; i < Receptions; ++i)
                    mine << nueva(cab).NumRec;
                std::lock_guard lock(mutex);
                numbers += mine;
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
    for (int n = 1; n <= Clients * Receptions; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT NumRec) FROM KRVRecC"), Clients * Receptions);
    EXPECT_EQ(count("SELECT FolioRecepcion FROM KRVOficina WHERE Clave = '01'"), Clients * Receptions);
}

TEST_F(RecepcionTest, LineTakesTheSupplierPercentsAndItsAmountsFeedTheHeader) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveRecepcion r = nueva(e.cab);
    // Appending a line copies the header key and the supplier, numbers it, sets quantity 1 and
    // takes P001's percentages. Cancel keeps it unstored.
    e.lin.append();
    EXPECT_EQ(e.lin.text(S("Cia")), S("CIA1"));
    EXPECT_EQ(e.lin.integer(S("NumRec")), r.NumRec);
    EXPECT_EQ(e.lin.text(S("Proveedor")), S("P001"));
    EXPECT_EQ(e.lin.integer(S("Orden")), 1);
    EXPECT_EQ(e.lin.real(S("Cantidad")), 1.0);
    EXPECT_EQ(e.lin.real(S("PorcIva")), 16.0);
    EXPECT_EQ(e.lin.real(S("RetencionIvaPorc")), 4.0);
    EXPECT_EQ(e.lin.real(S("RetencionISRPorc")), 10.0);
    e.lin.cancel();

    // 100 after 10 % and then 5 % gives 85.5, times 10 gives 855. VAT 16 % is 136.8, VAT withheld
    // 4 % is 34.2, income tax 10 % is 85.5. The total is 855 + 136.8 − 34.2 − 85.5 = 872.1. With
    // VAT the cost is 116, or 85.5 × 1.16 = 99.18 after discounts.
    linea(e.lin, 10, "100", 10, 5);
    const struct {
        const char* campo;
        const char* valor;
    } calculados[] = {{"CostoUCDesc", "85.5"},  {"SubTotal1", "855"},     {"TotalIva", "136.8"},
                      {"RetencionIva", "34.2"}, {"RetencionISR", "85.5"}, {"Total", "872.1"},
                      {"CostoCIva", "116"},     {"CostoCIvaCDesc", "99.18"}};
    for (const auto& c : calculados)
        EXPECT_EQ(e.lin.calc(S(c.campo)).value<Money>(), m(c.valor)) << c.campo;
    const struct {
        const char* columna;
        const char* valor;
    } totales[] = {{"SubTotal", "855"},     {"Iva", "136.8"}, {"RetencionIVA", "34.2"},
                   {"RetencionISR", "85.5"}, {"Total", "872.1"}};
    for (const auto& t : totales)
        EXPECT_EQ(cabecera(r, t.columna), m(t.valor)) << t.columna;
    // The header also stores the total in words, in pesos for this reception.
    EXPECT_EQ(cabeceraTexto(r, "TotalLetra"), S("OCHOCIENTOS SETENTA Y DOS PESOS 10/100 M.N."));

    // A second line is numbered after the first; deleting every line leaves all totals at zero.
    linea(e.lin, 3, "0.335");
    EXPECT_EQ(e.lin.integer(S("Orden")), 2);
    EXPECT_EQ(cabecera(r, "SubTotal"), m("856.01")); // 855 + 1.005, half a cent up
    // Each remove leaves the dataset on a remaining row until none is left; the header must return
    // to zero rather than keep the last sum.
    e.lin.first();
    while (!e.lin.isEmpty())
        e.lin.remove();
    for (const auto& t : totales)
        EXPECT_EQ(cabecera(r, t.columna), Money()) << t.columna;
}

// Sums over the lines: a negative subtotal counts as zero while VAT and the withholdings follow
// their own sums; the guarantee fund and the amortized advance are kept as absolute values.
TEST_F(RecepcionTest, HeaderTotalsFromLinesWithGuaranteeFundAndNegativeSubtotals) {
    // Fund off the cost: 4 × 100 − 4 × 10 = 360, VAT 57.6, withheld 14.4 and 36, total 367.2. Fund
    // over the cost: 100 − 150 = −50 stores 0, VAT −8, withheld −2 and −5, total 0 − 8 + 2 + 5 =
    // −1. Returned goods: −200 stores 0, total 0 − 32 + 8 + 20 = −4.
    const struct {
        const char* caso;
        double cantidad;
        const char* costo;
        const char* fg;
        const char* subTotal;
        const char* iva;
        const char* retIva;
        const char* retIsr;
        const char* total;
        const char* retFG;
    } cases[] = {
        {"plain", 2, "50", "0", "100", "16", "4", "10", "102", "0"},
        {"fund off the cost", 4, "100", "10", "360", "57.6", "14.4", "36", "367.2", "40"},
        {"fund over the cost", 1, "100", "150", "0", "-8", "-2", "-5", "-1", "150"},
        {"returned goods", -2, "100", "0", "0", "-32", "-8", "-20", "-4", "0"},
    };
    for (const auto& c : cases) {
        // A fresh editor and reception per case, so the cases never add into one header.
        Editor e(*ctx);
        e.cab.open(S("1 = 0"));
        const ClaveRecepcion r = nueva(e.cab);
        linea(e.lin, c.cantidad, c.costo, 0, 0, c.fg);
        EXPECT_EQ(cabecera(r, "SubTotal"), m(c.subTotal)) << c.caso;
        EXPECT_EQ(cabecera(r, "Iva"), m(c.iva)) << c.caso;
        EXPECT_EQ(cabecera(r, "RetencionIVA"), m(c.retIva)) << c.caso;
        EXPECT_EQ(cabecera(r, "RetencionISR"), m(c.retIsr)) << c.caso;
        EXPECT_EQ(cabecera(r, "Total"), m(c.total)) << c.caso;
        EXPECT_EQ(cabecera(r, "RetencionFG"), m(c.retFG)) << c.caso;
    }
    // With repair off, an empty result means the stored totals match what the rules recompute.
    EXPECT_TRUE(verificaRecepciones(db(), false).empty());
}

TEST_F(RecepcionTest, ALineWithoutProductOrQuantityIsRefused) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    nueva(e.cab);
    const struct {
        const char* columna;
        QVariant valor;
        const char* mensaje;
    } cases[] = {
        {"Cantidad", 0.0, "Cantidad debe ser > 0..."},
        {"Producto", S(""), "No Factible Guardar sin Código de Producto. Verificar..."},
    };
    // Each case starts from a valid product and cost and breaks one column, so the message belongs
    // to that column alone.
    for (const auto& c : cases) {
        ui.clear();
        e.lin.append();
        e.lin.setValue(S("Producto"), S("000123"));
        e.lin.setMoney(S("Costo"), m("10"));
        e.lin.setValue(S(c.columna), c.valor);
        EXPECT_THROW(e.lin.post(), Abort) << c.columna;
        EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
        e.lin.cancel();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecD"), 0);
}

// A line typed while its header is still being added is refused, so it never goes to the
// reception shown before.
TEST_F(RecepcionTest, ALineOrWorkUnderAnUnsavedHeaderIsRefused) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    nueva(e.cab);
    // Putting the header back into Insert leaves the details with no stored master, so they must
    // refuse instead of attaching to the reception saved before.
    e.cab.append();
    e.lin.append();
    e.lin.setValue(S("Producto"), S("000777"));
    EXPECT_THROW(e.lin.post(), Abort);
    e.lin.cancel();
    e.c0.append();
    e.c0.setValue(S("Obra"), S("0001"));
    EXPECT_THROW(e.c0.post(), Abort);
    EXPECT_EQ(ui.messages, QStringList(2, S("La Recepción Aún no está grabada...")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecD") + count("SELECT COUNT(*) FROM KRVRecObra"), 0);
}

TEST_F(RecepcionTest, ACancelledReceptionKeepsItsZeroTotalsWhenALineIsEdited) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveRecepcion r = nueva(e.cab);
    linea(e.lin, 10, "100");
    // Cancelled directly in the table; the rules must keep a cancelled reception's totals at zero
    // when a line changes, and verify must agree.
    exec("UPDATE KRVRecC SET Estatus = 'Cancelada', Procesada = 1, SubTotal = 0, Iva = 0, Total = 0");
    e.lin.edit();
    e.lin.setValue(S("Cantidad"), 20.0);
    e.lin.post();
    EXPECT_EQ(cabecera(r, "Total"), Money());
    EXPECT_EQ(cabecera(r, "SubTotal"), Money());
    EXPECT_TRUE(verificaRecepciones(db(), false).empty());
}

TEST_F(RecepcionTest, DistributionIsPaddedNumberedAndRolledUp) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveRecepcion r = nueva(e.cab);
    obra(e.c0, "0001");
    // The user comes from the context; the Obra column is copied from the work row.
    EXPECT_EQ(e.c0.text(S("Capturo")), S("ANA LOPEZ"));
    cuenta(e.c1, "100");
    // Padded to SICDigitosCuenta, which is 6.
    EXPECT_EQ(e.c1.text(S("Cuenta")), S("000100"));
    EXPECT_EQ(e.c1.text(S("Obra")), S("0001"));
    cuenta(e.c2, "000100", "1");
    EXPECT_EQ(e.c2.text(S("SubCuenta")), S("001"));
    hoja(e.c3, "1", "600");
    EXPECT_EQ(e.c3.text(S("SubSubCuenta")), S("01"));
    EXPECT_EQ(e.c3.integer(S("Num")), 1);
    EXPECT_EQ(e.c3.real(S("TipoCambio")), 1.0);
    // A second leaf with the same sub-sub-account still takes the next Num.
    hoja(e.c3, "01", "400");
    EXPECT_EQ(e.c3.integer(S("Num")), 2);

    // 600 + 400 rolls up into the sub-account, the account, the work and the header's
    // MontoCuentas.
    EXPECT_EQ(cabecera(r, "MontoCuentas"), m("1000"));
    for (const char* t : {"KRVRecObra", "KRVRecCuenta", "KRVRecSubCuenta"}) {
        EXPECT_EQ(monto(qPrintable(S("SELECT Monto FROM %1").arg(S(t)))), m("1000")) << t;
        // Each rolled-up level is stamped with the fixed clock's date.
        EXPECT_EQ(db().scalar(S("SELECT UltimaActualizacion FROM %1").arg(S(t))).toDate(), Ahora.date()) << t;
    }
    // Deleting the rows down to the last leaves every level at zero, not at the last sum.
    e.c3.first();
    while (!e.c3.isEmpty())
        e.c3.remove();
    EXPECT_EQ(cabecera(r, "MontoCuentas"), Money());
    for (const char* t : {"KRVRecObra", "KRVRecCuenta", "KRVRecSubCuenta"})
        EXPECT_EQ(monto(qPrintable(S("SELECT Monto FROM %1").arg(S(t)))), Money()) << t;
}

// A dollar reception: the sub-sub-account takes the header's rate and its pesos from the dollars;
// the withholdings go to the work in the base currency.
TEST_F(RecepcionTest, ADollarReceptionProratesItsWithholdingsInTheBaseCurrency) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    // P002 at parity 20: 10 % VAT, no VAT withheld, 10 % income tax withheld.
    const ClaveRecepcion r = nueva(e.cab, "P002", "DOLARES", 20);
    linea(e.lin, 1, "100"); // 10 % VAT and 10 % income tax withheld: Total 100, RetencionISR 10
    ASSERT_EQ(cabecera(r, "Total"), m("100"));
    obra(e.c0, "0001");
    cuenta(e.c1, "100");
    cuenta(e.c2, "000100", "1");
    e.c3.append();
    // A new leaf takes its rate from the header's parity.
    EXPECT_EQ(e.c3.real(S("TipoCambio")), 20.0);
    e.c3.cancel();
    // 100 dollars × 20 gives 2000 pesos in Monto, which replaces the "0" amount passed.
    hoja(e.c3, "1", "0", "100");
    EXPECT_EQ(e.c3.money(S("Monto")), m("2000"));
    EXPECT_EQ(obraCol("0001", "Monto"), m("2000"));
    // The work's share is its amount times the withholding over the header total: 2000 × 10 / 100
    // = 200.
    EXPECT_EQ(obraCol("0001", "RetencionISR"), m("200"));
    EXPECT_EQ(obraCol("0001", "RetencionIVA"), Money());
}

// Two works share the total; the withholdings follow the total when a line changes afterwards,
// and a reception without total prorates nothing instead of failing.
TEST_F(RecepcionTest, WithholdingsOfTheWorksFollowTheTotalAndAZeroTotalProratesNothing) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveRecepcion r = nueva(e.cab);
    // Both branches are built before any line exists, so the header total is 0 and proration must
    // give nothing without an error message.
    rama(e, "0001", {"600"});
    rama(e, "0002", {"400"});
    ui.clear();
    // No lines yet: the total is zero.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("; ")).toStdString();
    EXPECT_EQ(cabecera(r, "MontoCuentas"), m("1000"));
    EXPECT_EQ(obraCol("0001", "Monto"), m("600"));
    EXPECT_EQ(obraCol("0002", "Monto"), m("400"));
    EXPECT_EQ(obraCol("0001", "RetencionISR"), Money());

    // 1000 at 16 % VAT, 4 % and 10 % withheld: Total 1020, RetencionIVA 40, RetencionISR 100.
    linea(e.lin, 1, "1000");
    ASSERT_EQ(cabecera(r, "Total"), m("1020"));
    EXPECT_EQ(obraCol("0001", "RetencionIVA"), m("23.5294")); // 600 × 40 / 1020
    // 600 × 100 / 1020 = 58.8235, kept to four decimals; the next two use 400 × 40 / 1020 and 400
    // × 100 / 1020.
    EXPECT_EQ(obraCol("0001", "RetencionISR"), m("58.8235"));
    EXPECT_EQ(obraCol("0002", "RetencionIVA"), m("15.6863"));
    EXPECT_EQ(obraCol("0002", "RetencionISR"), m("39.2157"));
    // No income tax withheld any more: Total 1120, RetencionIVA 40 over the same shares.
    e.lin.edit();
    // Total becomes 1000 + 160 − 40 = 1120, so the shares are 600 × 40 / 1120 = 21.4286 and 400 ×
    // 40 / 1120 = 14.2857.
    e.lin.setValue(S("RetencionISRPorc"), 0.0);
    e.lin.post();
    ASSERT_EQ(cabecera(r, "Total"), m("1120"));
    EXPECT_EQ(obraCol("0001", "RetencionIVA"), m("21.4286"));
    EXPECT_EQ(obraCol("0002", "RetencionIVA"), m("14.2857"));
    EXPECT_EQ(obraCol("0001", "RetencionISR"), Money());
    EXPECT_EQ(obraCol("0002", "RetencionISR"), Money());
    EXPECT_TRUE(verificaRecepciones(db(), false).empty());
}

TEST_F(RecepcionTest, ADistributionRowWithRowsBelowItIsNotDeleted) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    nueva(e.cab);
    // One row per level, so every level except the leaf has a row below it.
    rama(e, "0001", {"10"});
    EXPECT_THROW(e.c0.remove(), Abort);
    EXPECT_THROW(e.c1.remove(), Abort);
    EXPECT_THROW(e.c2.remove(), Abort);
    EXPECT_EQ(ui.messages, QStringList(3, S("No Factible Eliminar porque tiene Información Asociada. Verificar...")));
    EXPECT_EQ(ui.beeps, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecObra") + count("SELECT COUNT(*) FROM KRVRecCuenta") +
                  count("SELECT COUNT(*) FROM KRVRecSubCuenta"),
              3);
    // Bottom up it goes.
    e.c3.remove();
    // Each level is free once the level below it is empty.
    e.c2.remove();
    e.c1.remove();
    e.c0.remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecObra") + count("SELECT COUNT(*) FROM KRVRecCuenta") +
                  count("SELECT COUNT(*) FROM KRVRecSubCuenta"),
              0);
}

// The roll-up after a sub-sub-account fails: the row's change is not kept without it.
TEST_F(RecepcionTest, ADistributionRowIsNotStoredWhenTheRollUpFails) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveRecepcion r = nueva(e.cab);
    rama(e, "0001", {"40"});
    // Adding a leaf now fails when the roll-up reaches the account level.
    bloquea("KRVRecCuenta", "UPDATE");
    ui.clear();
    EXPECT_THROW(hoja(e.c3, "02", "60"), Abort);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first(), S("Error al Actualizar Totales de Recepción: ") + r.texto());
    // The failed roll-up takes the new leaf with it: one leaf, and every sum still at 40.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecSubSubCuenta"), 1);
    EXPECT_EQ(cabecera(r, "MontoCuentas"), m("40"));
    EXPECT_EQ(obraCol("0001", "Monto"), m("40"));
    // Leaves the refused insert, then drops the trigger before bloquea creates another with the
    // same name.
    e.c3.cancel();
    desbloquea("KRVRecCuenta");
    // A failing total keeps the line out as well.
    bloquea("KRVRecC", "UPDATE");
    ui.clear();
    // Blocking header updates makes the line's total update fail, and the line is not stored
    // either.
    EXPECT_THROW(linea(e.lin, 1, "10"), Abort);
    EXPECT_EQ(ui.messages.value(0), S("Error al Actualizar Totales de Recepción: ") + r.texto());
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecD"), 0);
}

TEST_F(RecepcionTest, DeletingAReceptionIsGuardedThenTakesItsRowsOrNothing) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    // Two receptions with identical rows, so a deletion that leaked past its key would show up in
    // reception 1.
    for (int i = 0; i < 2; ++i) {
        nueva(e.cab);
        linea(e.lin, 2, "10");
        rama(e, "0001", {"23.2"});
        exec("INSERT INTO KRVRecPago (Cia, Oficina, NumRec, Pago) VALUES ('CIA1', '01', ?, 1)",
             {e.cab.integer(S("NumRec"))});
    }
    const char* const tablas[] = {"KRVRecD",      "KRVRecPago",      "KRVRecObra",
                                  "KRVRecCuenta", "KRVRecSubCuenta", "KRVRecSubSubCuenta"};
    // Counts the rows one reception has in a child table.
    const auto filas = [&](const char* tabla, int numRec) {
        return count(qPrintable(S("SELECT COUNT(*) FROM %1 WHERE NumRec = ?").arg(S(tabla))), {numRec});
    };
    ASSERT_EQ(e.cab.integer(S("NumRec")), 2);

    // A processed reception is cancelled first: nothing of it goes.
    exec("UPDATE KRVRecC SET Procesada = 1, Estatus = 'No Pagada' WHERE NumRec = 2");
    e.cab.open(S("NumRec = ?"), {2});
    ASSERT_EQ(e.cab.recordCount(), 1);
    ui.clear();
    // A processed reception that is not cancelled is refused with a message and a beep, and none
    // of its rows go.
    EXPECT_FALSE(EliminaRecC(*ctx, e.cab));
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Borrar Recepción. Primero Cancele...")});
    EXPECT_EQ(ui.beeps, 1);
    for (const char* t : tablas)
        EXPECT_EQ(filas(t, 2), 1) << t;
    exec("UPDATE KRVRecC SET Estatus = 'Cancelada' WHERE NumRec = 2");
    e.cab.open(S("NumRec = ?"), {2});
    ASSERT_EQ(e.cab.recordCount(), 1);

    // A failure on the way keeps the whole reception.
    bloquea("KRVRecSubSubCuenta", "DELETE");
    ui.clear();
    EXPECT_FALSE(EliminaRecC(*ctx, e.cab));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first(), S("Error al Eliminar Tablas Asociadas a KRVRecC de Recepción: CIA1-01-2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecC"), 2);
    for (const char* t : tablas)
        EXPECT_EQ(filas(t, 2), 1) << t;
    desbloquea("KRVRecSubSubCuenta");

    ui.clear();
    // Reopened on the stored row before deleting again.
    e.cab.open(S("NumRec = ?"), {2});
    ASSERT_EQ(e.cab.recordCount(), 1);
    EXPECT_TRUE(EliminaRecC(*ctx, e.cab)) << ui.messages.join(S("; ")).toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("; ")).toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRVRecC WHERE NumRec = 2"), 0);
    for (const char* t : tablas) {
        EXPECT_EQ(filas(t, 2), 0) << t;
        EXPECT_EQ(filas(t, 1), 1) << t; // the other reception keeps its rows
    }
    EXPECT_TRUE(audit().contains(S("Baja RecC: CIA1-01-2")));
}

// The check finds what was changed behind the rules' back and the repair recomputes it.
TEST_F(RecepcionTest, VerifyFindsTamperedTotalsAndDistributionAndRepairsThem) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveRecepcion r = nueva(e.cab);
    linea(e.lin, 1, "1000");
    // 600 + 420 = 1020 equals the header total of 1000 + 160 − 40 − 100, so the single work
    // carries all of the 100 withheld.
    rama(e, "0001", {"600", "420"});
    EXPECT_TRUE(verificaRecepciones(db(), false).empty());

    // Three direct changes, four differences: the text of the total counts on its own.
    exec("UPDATE KRVRecC SET Total = 999.99, TotalLetra = 'X'");
    exec("UPDATE KRVRecSubCuenta SET Monto = 5");
    exec("UPDATE KRVRecObra SET RetencionISR = 1");
    const std::vector<Diferencia> found = verificaRecepciones(db(), false);
    QStringList vistas;
    for (const Diferencia& d : found)
        vistas << d.tabla + S(".") + d.columna;
    vistas.sort();
    EXPECT_EQ(vistas, (QStringList{S("KRVRecC.Total"), S("KRVRecC.TotalLetra"), S("KRVRecObra.RetencionISR"),
                                   S("KRVRecSubCuenta.Monto")}));
    for (const Diferencia& d : found)
        if (d.columna == S("Total")) {
            // Both sides are reported as text with four decimals, keyed by the reception.
            EXPECT_EQ(d.guardado, S("999.9900"));
            EXPECT_EQ(d.calculado, S("1020.0000"));
            EXPECT_EQ(d.clave, r.texto());
        }
    // Repair returns what it fixed, and a second check then finds nothing; the recomputed values
    // are read back below.
    EXPECT_EQ(verificaRecepciones(db(), true).size(), found.size());
    EXPECT_TRUE(verificaRecepciones(db(), false).empty());
    EXPECT_EQ(cabecera(r, "Total"), m("1020"));
    EXPECT_EQ(monto("SELECT Monto FROM KRVRecSubCuenta"), m("1020"));
    EXPECT_EQ(obraCol("0001", "RetencionISR"), m("100"));
}

// Changing the currency of a stored reception writes its amount in words in the new currency.
TEST_F(RecepcionTest, ChangingTheCurrencyRewritesTheAmountInWords) {
    Editor e(*ctx);
    e.cab.open(S("1 = 0"));
    const ClaveRecepcion r = nueva(e.cab, "P002");
    // With P002, the 10 % VAT and the 10 % income tax withheld cancel: 855 + 85.5 − 85.5 = 855.
    linea(e.lin, 10, "100", 10, 5); // SubTotal 855, VAT and income tax 10 %: Total 855
    rama(e, "0001", {"2000"});
    EXPECT_EQ(cabeceraTexto(r, "TotalLetra"), S("OCHOCIENTOS CINCUENTA Y CINCO PESOS 00/100 M.N."));
    const struct {
        const char* moneda;
        double paridad;
        const char* letra;
    } cases[] = {{"DOLARES", 20, "OCHOCIENTOS CINCUENTA Y CINCO DOLARES 00/100 U.S."},
                 {"EUROS", 21.5, "OCHOCIENTOS CINCUENTA Y CINCO EUROS 00/100"},
                 {"PESOS", 1, "OCHOCIENTOS CINCUENTA Y CINCO PESOS 00/100 M.N."}};
    for (const auto& c : cases) {
        e.cab.edit();
        e.cab.setValue(S("Moneda"), S(c.moneda));
        e.cab.setValue(S("Paridad"), c.paridad);
        e.cab.post();
        // Trimmed so that any padding the words carry for a currency does not matter.
        EXPECT_EQ(cabeceraTexto(r, "TotalLetra").trimmed(), S(c.letra)) << c.moneda;
        // The works' share of the withholdings does not depend on the rate: 2000 × 85.5 / 855.
        EXPECT_EQ(obraCol("0001", "RetencionISR"), m("200")) << c.moneda;
    }
    EXPECT_TRUE(verificaRecepciones(db(), false).empty());
}
