/*
 * Exercises the supplier module against a test database: the record rules for creating, numbering,
 * editing and deleting suppliers, balance movements and their ledger rows, survey ratings,
 * attached documents and the balance consistency check. Each test relies on the ProveedorTest
 * fixture, which seeds two offices and the parameter row, loads the parameters into the context,
 * pins the clock and grants access before anything else runs. Rules objects are attached to
 * Dataset instances, so append, post and remove on a dataset run the rule checks. Refusals surface
 * as Abort exceptions, with messages and beeps recorded in ui. Outcomes are checked by querying
 * the tables directly and by reading the audit log in KRVUsuarioLog.
 */
#include "core/catalogs/ProveedorRules.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/app/ListaModulos.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <mutex>
#include <thread>

using namespace krv3;

namespace {

// Fixed instant returned by the context clock in every test. It lets defaults such as FechaAlta
// and the ledger's Fecha and Hora be compared exactly; the ledger test expects the hour to read
// 10:30.
const QDateTime Ahora(QDate(2026, 3, 15), QTime(10, 30));

// Adds supplier-specific seeding and helpers on top of DbTest, whose ctx, tdb, db() and ui are
// used throughout.
class ProveedorTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skipped base setup leaves nothing to seed, so return before touching the database.
        if (IsSkipped()) return;
        docs = tdb->folder() + QStringLiteral("/docs");
        QDir().mkpath(docs);
        // Office 01 starts its supplier counter at 41, so the first drawn number is 42, rendered
        // as 0042 because ProveedorDigitos is 4. Office 02 starts at 0.
        db().execute(
            QStringLiteral("INSERT INTO KRVOficina (Clave, FolioProveedor) VALUES ('01', 41), ('02', 0)"));
        // Parameter row: 16 becomes the IvaDefault of new suppliers, and city, state and country
        // become their address defaults. FotoDirectorioLocal points at the docs folder, where
        // attached documents are copied.
        db().execute(QStringLiteral("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, ProveedorDigitos, "
                                    "OficinaDefault, Ciudad, Estado, Pais, FotoDirectorioLocal) VALUES "
                                    "('KRV', 16, 'PESOS', 4, '01', 'MONTERREY', 'NUEVO LEON', 'MEXICO', ?)"),
                     {docs});
        // Loads the row just inserted into ctx, which the rules read for defaults, the default
        // office and the documents folder.
        CargaParametros(*ctx);
        ctx->reloj.setPcClock([] { return Ahora; });
        ui.clear();
        // The refusal cases show that position 31 guards append and position 32 guards delete, so
        // the range 30-32 lets every operation through.
        grant(QStringLiteral("30-32"));
        ctx->usuario.Usuario = QStringLiteral("ANA LOPEZ");
    }
    // Replaces the user's access level with the one parsed from a position list, either a range
    // such as "30-32" or a list such as "30,32". The parse status left in ok is ignored.
    void grant(const QString& positions) {
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
    }
    // Inserts a supplier row directly, bypassing the rules, so no number is drawn and no audit
    // entry is written. Balances are given as decimal text and converted through m() into SQL
    // text.
    void proveedor(const QString& oficina, const QString& clave, const char* pesos = "0",
                   const char* dolares = "0", const char* euros = "0") {
        db().execute(
            QStringLiteral("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, SaldoPesos, SaldoDolares, "
                           "SaldoEuros) VALUES (?, ?, 'PROVEEDOR DE PRUEBA', ?, ?, ?)"),
            {oficina, clave, m(pesos).toSqlText(), m(dolares).toSqlText(), m(euros).toSqlText()});
    }
    // Reads one balance column of an office 01 supplier. The column name is formatted into the SQL
    // text rather than bound, because identifiers cannot be bound parameters.
    Money saldo(const QString& column, const QString& clave = QStringLiteral("0001")) {
        return Money::fromVariant(db().scalar(
            QStringLiteral("SELECT %1 FROM KRVProveedor WHERE Oficina = '01' AND Clave = ?").arg(column),
            {clave}));
    }
    // Accepts either a native date value or the text form of a timestamp. For text, the first ten
    // characters are parsed as an ISO yyyy-MM-dd date.
    static QDate fecha(const QVariant& v) {
        const QDate d = v.toDate();
        return d.isValid() ? d : QDate::fromString(v.toString().left(10), Qt::ISODate);
    }
    // Returns the first column of the first row as an integer. It serves both COUNT(*) queries and
    // single integer reads such as FolioProveedor.
    int count(const QString& sql, const Binds& binds = {}) { return db().scalar(sql, binds).toInt(); }
    // Lists audit references in FechaHora order and marks entries whose Error flag is non-zero
    // with " [error]", so a test can compare the whole sequence.
    QStringList audit() {
        QStringList out;
        QSqlQuery q =
            db().exec(QStringLiteral("SELECT Referencia, Error FROM KRVUsuarioLog ORDER BY FechaHora"));
        while (q.next())
            out << q.value(0).toString() + (q.value(1).toInt() ? QStringLiteral(" [error]") : QString());
        return out;
    }
    // Builds a balance movement for office 01 and the given supplier with a fixed concept. Every
    // other field keeps its default unless a test sets it.
    MovimientoSaldo mov(const char* tipo, const char* moneda, const char* monto, const char* clave = "0001") {
        MovimientoSaldo v;
        v.tipo = QString::fromLatin1(tipo);
        v.moneda = QString::fromLatin1(moneda);
        v.monto = m(monto);
        v.oficina = QStringLiteral("01");
        v.proveedor = QString::fromLatin1(clave);
        v.concepto = QStringLiteral("Movimiento de prueba");
        return v;
    }
    // On failure, ASSERT_TRUE inside a void helper returns from the helper only, not from the
    // calling test.
    static void writeFile(const QString& path, const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(content);
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        // A marker for a file that cannot be opened makes equality checks fail with a readable
        // value instead of comparing against empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Documents folder inside the test folder; SetUp also stores it as FotoDirectorioLocal.
    QString docs;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Supplier record rules

TEST_F(ProveedorTest, NewSupplierTakesTheDefaultsAndTheOfficesNextNumber) {
    // ProveedorRules hooks into the dataset, so append fills the defaults and post draws the
    // number and writes the audit entry.
    ProveedorRules rules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &rules);
    // An always-false filter opens the table empty, so only rows appended here are in the dataset.
    prov.open(QStringLiteral("1 = 0"));
    prov.append();
    // Clave reads "NA" until post draws a number. FechaAlta defaults to the date of the pinned
    // clock, and Capturo to the current user.
    const std::pair<const char*, QVariant> defaults[] = {
        {"Oficina", QStringLiteral("01")},       {"Clave", QStringLiteral("NA")},
        {"Ciudad", QStringLiteral("MONTERREY")}, {"Estado", QStringLiteral("NUEVO LEON")},
        {"Pais", QStringLiteral("MEXICO")},      {"TipoProveedor", QStringLiteral("NA")},
        {"Idioma", QStringLiteral("ESP")},       {"TipoDocumento", QStringLiteral("FACTURA")},
        {"Clase", QStringLiteral("NACIONAL")},   {"Capturo", QStringLiteral("ANA LOPEZ")},
        {"FechaAlta", QDate(2026, 3, 15)},
    };
    for (const auto& [column, expected] : defaults)
        EXPECT_EQ(prov.value(QString::fromLatin1(column)).toString(), expected.toString()) << column;
    EXPECT_TRUE(prov.flag(QStringLiteral("Activo")));
    EXPECT_FALSE(prov.flag(QStringLiteral("LeyendaEspecial")));
    EXPECT_EQ(prov.real(QStringLiteral("IvaDefault")), 16.0);
    EXPECT_EQ(prov.integer(QStringLiteral("Plazo")), 0);
    EXPECT_EQ(prov.money(QStringLiteral("SaldoPesos")), Money());

    prov.setValue(QStringLiteral("Empresa"), QStringLiteral("ACEROS DEL NORTE"));
    // Posting with Clave still "NA" draws from office 01: counter 41 plus one gives 42, padded to
    // 0042, and the counter is stored as 42. ChequePara was left empty and is filled from Empresa.
    prov.post();
    EXPECT_EQ(prov.text(QStringLiteral("Clave")), QStringLiteral("0042"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT ChequePara FROM KRVProveedor WHERE Oficina = '01' AND Clave = "
                                   "'0042'"))
            .toString(),
        QStringLiteral("ACEROS DEL NORTE"));
    EXPECT_EQ(count(QStringLiteral("SELECT FolioProveedor FROM KRVOficina WHERE Clave = '01'")), 42);

    // An edit keeps the number and writes a "Modificó" audit entry. A ChequePara set explicitly is
    // stored as given.
    prov.edit();
    prov.setValue(QStringLiteral("ChequePara"), QStringLiteral("JUAN PEREZ"));
    prov.post();
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT ChequePara FROM KRVProveedor WHERE Clave = '0042'")).toString(),
        QStringLiteral("JUAN PEREZ"));

    // A number typed by the user stays and draws nothing.
    prov.append();
    // A number the user typed skips the counter, which stays at 42.
    prov.setValue(QStringLiteral("Clave"), QStringLiteral("9000"));
    prov.setValue(QStringLiteral("Empresa"), QStringLiteral("ESPECIAL"));
    prov.post();
    EXPECT_EQ(prov.text(QStringLiteral("Clave")), QStringLiteral("9000"));
    EXPECT_EQ(count(QStringLiteral("SELECT FolioProveedor FROM KRVOficina WHERE Clave = '01'")), 42);
    // Audit references take the form office-number and appear in the order of the posts.
    EXPECT_EQ(audit(), (QStringList{QStringLiteral("Alta Proveedor: 01-0042"),
                                    QStringLiteral("Modificó Proveedor: 01-0042"),
                                    QStringLiteral("Alta Proveedor: 01-9000")}));
}

// 0042 is inserted directly, so the counter still reads 41 and the next draw collides with an
// existing row.
TEST_F(ProveedorTest, ANumberTakenMeanwhileIsRenumberedAndOnlyTheStoredOneIsAudited) {
    proveedor(QStringLiteral("01"), QStringLiteral("0042"));
    ProveedorRules rules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &rules);
    prov.open(QStringLiteral("1 = 0"));
    prov.append();
    prov.setValue(QStringLiteral("Empresa"), QStringLiteral("CEMENTOS"));
    prov.post();
    // Counter 41 draws 42, which is taken, so 43 is stored. The audit names only the stored
    // number.
    EXPECT_EQ(prov.text(QStringLiteral("Clave")), QStringLiteral("0043"));
    EXPECT_EQ(audit(), QStringList{QStringLiteral("Alta Proveedor: 01-0043")});
}

TEST_F(ProveedorTest, RefusedSavesStoreNothing) {
    // Each case gives the access positions, the office to set, whether append itself refuses, the
    // expected beep count and the first message.
    struct Case {
        const char* positions;
        const char* oficina;
        bool refusedAtAppend;
        int beeps;
        const char* message;
    } cases[] = {
        {"30-32", "09", false, 0,
         "Error al Extrar Folio FolioProveedor de Oficina: 09"}, // no counter: no "0000"
        {"30-32", "", false, 1, "Falta Asignar Oficina. No Factible..."},
        {"30,32", "01", true, 0, "Nivel de Acceso 31 Restringido"},
    };
    for (const Case& c : cases) {
        // Messages and beeps are cleared per case, so the check sees only this case's first
        // message.
        ui.clear();
        grant(QString::fromLatin1(c.positions));
        // A fresh rules object and dataset per case, so no state left by one refusal carries into
        // the next.
        ProveedorRules rules(*ctx);
        Dataset prov(db(), QStringLiteral("KRVProveedor"), &rules);
        prov.open(QStringLiteral("1 = 0"));
        // Without position 31 the append itself throws, so no row is ever in edit.
        if (c.refusedAtAppend) {
            EXPECT_THROW(prov.append(), Abort);
        } else {
            prov.append();
            prov.setValue(QStringLiteral("Oficina"), QString::fromLatin1(c.oficina));
            prov.setValue(QStringLiteral("Empresa"), QStringLiteral("X"));
            // Office 09 has no counter row, so drawing fails with a folio error and no beep. An
            // empty office is refused before any draw, with one beep.
            EXPECT_THROW(prov.post(), Abort) << c.message;
            EXPECT_EQ(ui.beeps, c.beeps) << c.message;
        }
        EXPECT_EQ(ui.messages.value(0), QString::fromUtf8(c.message));
    }
    // None of the refused saves leaves a row or an Alta audit entry.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedor")), 0);
    EXPECT_TRUE(audit().filter(QStringLiteral("Alta Proveedor")).isEmpty());
}

TEST_F(ProveedorTest, DeleteIsRefusedWhileAnyBalanceIsPositive) {
    struct Case {
        // A null refusal means the delete is expected to succeed.
        const char *clave, *pesos, *dolares, *euros;
        const char* refusal; // nullptr: deleted
    } cases[] = {
        {"0001", "0.01", "0", "0", "Tiene Saldo en PESOS. No Factible Borrar..."},
        {"0002", "0", "3", "0", "Tiene Saldo en DOLARES. No Factible Borrar..."},
        {"0003", "-1", "0", "0.01", "Tiene Saldo en EUROS. No Factible Borrar..."},
        {"0004", "-5", "0", "0", nullptr},
        {"0005", "0", "-2", "-0.5", nullptr},
    };
    // Rows are inserted directly with each case's three balances.
    for (const Case& c : cases)
        proveedor(QStringLiteral("01"), QString::fromLatin1(c.clave), c.pesos, c.dolares, c.euros);
    ProveedorRules rules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &rules);
    prov.open();
    // Only a strictly positive balance refuses the delete: 0.01 pesos, 3 dollars, or 0.01 euros.
    // Case 0003 shows that a negative pesos balance does not block, and the check goes on to
    // euros. Negative and zero balances, as in 0004 and 0005, allow the delete.
    for (const Case& c : cases) {
        ui.clear();
        // locate makes the row with this key current, and remove acts on the current row.
        ASSERT_TRUE(prov.locate({QStringLiteral("Oficina"), QStringLiteral("Clave")},
                                {QStringLiteral("01"), QString::fromLatin1(c.clave)}));
        if (c.refusal) {
            EXPECT_THROW(prov.remove(), Abort) << c.clave;
            // Each refusal gives exactly one message and one beep.
            EXPECT_EQ(ui.messages, QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_EQ(ui.beeps, 1);
        } else {
            prov.remove();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedor WHERE Clave = ?"),
                        {QString::fromLatin1(c.clave)}),
                  c.refusal ? 1 : 0)
            << c.clave;
    }
    // Only the successful deletes are audited, as Baja entries with office-number.
    EXPECT_EQ(audit(), (QStringList{QStringLiteral("Baja Proveedor: 01-0004"),
                                    QStringLiteral("Baja Proveedor: 01-0005")}));
}

TEST_F(ProveedorTest, BalanceRaisedByAnotherUserSinceTheListWasReadStillRefusesTheDelete) {
    // The dataset reads the row while its balance is zero; another connection then raises the
    // balance.
    proveedor(QStringLiteral("01"), QStringLiteral("0001"));
    ProveedorRules rules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &rules);
    prov.open();
    auto other = tdb->connect();
    other->execute(QStringLiteral("UPDATE KRVProveedor SET SaldoPesos = SaldoPesos + 10"));
    // The delete is refused even though the dataset still holds a zero balance, so the check reads
    // the balance as stored now.
    EXPECT_THROW(prov.remove(), Abort);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedor")), 1);

    // With position 32 withheld and the balance back at zero, the refusal now comes from the
    // access check instead.
    grant(QStringLiteral("30-31"));
    other->execute(QStringLiteral("UPDATE KRVProveedor SET SaldoPesos = 0"));
    ui.clear();
    EXPECT_THROW(prov.remove(), Abort);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 32 Restringido")});
}

// ---------------------------------------------------------------------------------------
// Balances and ledger

TEST_F(ProveedorTest, OnlyTheThreeTypesInTheThreeCurrenciesMoveABalance) {
    // Starting all three balances at 1000 keeps them positive when negative amounts are added.
    proveedor(QStringLiteral("01"), QStringLiteral("0001"), "1000", "1000", "1000");
    struct Case {
        const char *tipo, *moneda, *monto;
        const char* column; // the balance that moves; nullptr: none
        // cargo and abono are the debit and credit expected in the ledger row for that move.
        const char *cargo, *abono;
    } cases[] = {
        {"RECEPCION", "PESOS", "1500.25", "SaldoPesos", "1500.25", "0"},
        {"PAGO", "DOLARES", "-100", "SaldoDolares", "0", "100"},
        {"NCREDITO", "EUROS", "-20.5", "SaldoEuros", "0", "20.5"},
        {"RECEPCION", "EUROS", "0.0001", "SaldoEuros", "0.0001", "0"},
        {"PAGO", "PESOS", "250", "SaldoPesos", "250", "0"}, // a cancelled payment passes the opposite sign
        {"NCREDITO ACRED", "PESOS", "50", nullptr, nullptr, nullptr},
        {"RECEPCION", "YENES", "50", nullptr, nullptr, nullptr},
        {"RECEPCION", "pesos", "50", nullptr, nullptr, nullptr},
        {"PAGO", "PESOS", "0", nullptr, nullptr, nullptr},
    };
    const QStringList columns = {QStringLiteral("SaldoPesos"), QStringLiteral("SaldoDolares"),
                                 QStringLiteral("SaldoEuros")};
    // A positive amount goes to Cargo and a negative one to Abono as its absolute value, and the
    // balance moves by the signed amount. An unknown type, an unknown or lower-case currency, or a
    // zero amount moves nothing and writes no ledger row. In every case the call still returns
    // true and stamps UltimoMov.
    for (const Case& c : cases) {
        const std::string what = std::string(c.tipo) + " " + c.moneda + " " + c.monto;
        // UltimoMov is cleared and the ledger emptied each round, so the checks see only this
        // case's effects.
        db().execute(QStringLiteral("UPDATE KRVProveedor SET UltimoMov = NULL"));
        db().execute(QStringLiteral("DELETE FROM KRVProveedorMS"));
        std::vector<Money> before;
        for (const QString& col : columns)
            before.push_back(saldo(col));
        MovimientoSaldo v = mov(c.tipo, c.moneda, c.monto);
        // A 70-character concept is expected back cut to 60 characters.
        v.concepto = QString(70, QLatin1Char('x'));
        v.pago = 17;
        v.recepcion = QStringLiteral("000123");
        v.factura = QStringLiteral("F-998");
        v.cia = QStringLiteral("CIA1");
        v.tipoCambio = 17.25;
        EXPECT_TRUE(ActualizaSaldoProveedor(*ctx, v)) << what;
        for (int i = 0; i < 3; ++i) {
            const bool moves = c.column && columns[i] == QLatin1String(c.column);
            // Only the case's column changes, by the signed amount; the other two must equal their
            // values from before the call.
            EXPECT_EQ(saldo(columns[i]), before[size_t(i)] + (moves ? m(c.monto) : Money()))
                << what << " " << columns[i].toStdString();
        }
        // Even moves that change no balance stamp UltimoMov with the clock's date.
        EXPECT_EQ(fecha(db().scalar(QStringLiteral("SELECT UltimoMov FROM KRVProveedor"))), Ahora.date())
            << what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorMS")), c.column ? 1 : 0) << what;
        if (!c.column) continue;
        QSqlQuery q = db().exec(QStringLiteral(
            "SELECT Oficina, Proveedor, Fecha, Hora, Concepto, Cargo, Abono, Capturo, Monto, Moneda, "
            "TipoCambio, Tipo, NCredito, Recepcion, Factura, Pago, Cia FROM KRVProveedorMS"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("01"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("0001"));
        EXPECT_EQ(fecha(q.value(2)), Ahora.date());
        // Hour and minute of the pinned clock.
        EXPECT_EQ(q.value(3).toTime().toString(QStringLiteral("HH:mm")), QStringLiteral("10:30"));
        EXPECT_EQ(q.value(4).toString(), QString(60, QLatin1Char('x')));
        EXPECT_EQ(Money::fromVariant(q.value(5)), m(c.cargo)) << what;
        EXPECT_EQ(Money::fromVariant(q.value(6)), m(c.abono)) << what;
        EXPECT_EQ(q.value(7).toString(), QStringLiteral("ANA LOPEZ"));
        // Monto holds the absolute amount. For example, -20.5 euros is stored as Monto 20.5, with
        // Abono 20.5 and Cargo 0.
        EXPECT_EQ(Money::fromVariant(q.value(8)), m(c.monto).abs()) << what;
        EXPECT_EQ(q.value(9).toString(), QString::fromLatin1(c.moneda));
        EXPECT_DOUBLE_EQ(q.value(10).toDouble(), 17.25);
        EXPECT_EQ(q.value(11).toString(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(q.value(13).toString(), QStringLiteral("000123"));
        EXPECT_EQ(q.value(14).toString(), QStringLiteral("F-998"));
        EXPECT_EQ(q.value(15).toInt(), 17);
        EXPECT_EQ(q.value(16).toString(), QStringLiteral("CIA1"));
    }
    // No case produces a message, including the ones that move nothing.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ProveedorTest, AnUnknownSupplierWritesNoLedgerRow) {
    proveedor(QStringLiteral("01"), QStringLiteral("0001"));
    // Supplier 9999 does not exist. The call returns false, shows the update error first, beeps
    // once and writes no ledger row.
    EXPECT_FALSE(ActualizaSaldoProveedor(*ctx, mov("RECEPCION", "PESOS", "100", "9999")));
    EXPECT_EQ(ui.messages.value(0), QStringLiteral("Error al Actualizar Saldo de Proveedor: 9999"));
    // A second message follows the update error; only the count is checked here.
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorMS")), 0);
    EXPECT_EQ(saldo(QStringLiteral("SaldoPesos")), Money());
}

TEST_F(ProveedorTest, AFailedLedgerRowLeavesTheBalanceUntouched) {
    proveedor(QStringLiteral("01"), QStringLiteral("0001"), "10");
    // Dropping the ledger table makes the row insert fail. The balance update must not persist, so
    // the 10 remains.
    db().execute(QStringLiteral("DROP TABLE KRVProveedorMS"));
    EXPECT_FALSE(ActualizaSaldoProveedor(*ctx, mov("RECEPCION", "PESOS", "100")));
    EXPECT_EQ(saldo(QStringLiteral("SaldoPesos")), m("10"));
    EXPECT_EQ(ui.messages.value(0),
              QStringLiteral("Error al Insertar Movimiento de Saldo de Proveedor: 0001"));
    // The audit holds the insert error as a reference, followed by an entry flagged as an error.
    const QStringList rows = audit();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("Error al Insertar Movimiento de Saldo de Proveedor: 0001"));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(" [error]")));
}

TEST_F(ProveedorTest, TwoClientsMovingOneSupplierAtOnceBothLand) {
    proveedor(QStringLiteral("01"), QStringLiteral("0001"));
    // Each thread applies this many moves to the same supplier row.
    constexpr int Moves = 60;
    std::mutex mutex;
    QStringList failures;
    // Settings are copied before the threads start, so each thread can open its own connection.
    const ConnectionSettings settings = tdb->settings();
    auto client = [&](const char* tipo, const char* monto) {
        try {
            auto conn = Database::open(settings);
            // Each thread collects UI messages in its own port and its own context; any message
            // counts as a failure.
            ScriptedUiPort port;
            AppContext c(*conn, port, tdb->folder());
            for (int i = 0; i < Moves; ++i) {
                MovimientoSaldo v;
                v.tipo = QString::fromLatin1(tipo);
                v.moneda = QStringLiteral("PESOS");
                v.monto = m(monto);
                v.oficina = QStringLiteral("01");
                v.proveedor = QStringLiteral("0001");
                ActualizaSaldoProveedor(c, v);
            }
            // The shared failure list is only appended while the mutex is held.
            std::lock_guard lock(mutex);
            failures << port.messages;
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread a(client, "RECEPCION", "1.25");
    std::thread b(client, "PAGO", "-0.5");
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saldo(QStringLiteral("SaldoPesos")), m("45")); // 60 x 1.25 - 60 x 0.5
    // 120 ledger rows show that every move from both threads was written, and the balance of 45
    // shows that none of the updates was lost.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorMS")), 2 * Moves);
    // Ledger totals: 60 x 1.25 gives 75 in cargos, and 60 x 0.5 gives 30 in abonos, which matches
    // the balance of 45.
    const TotalesMovimientos t = TotalesMovimientosProveedor(db(), QStringLiteral("01"),
                                                             QStringLiteral("0001"), QStringLiteral("PESOS"));
    EXPECT_EQ(t.cargos, m("75"));
    EXPECT_EQ(t.abonos, m("30"));
    // The consistency check in report-only mode finds no disagreement between the balance and the
    // ledger.
    EXPECT_TRUE(verificaSaldosProveedores(db(), false).empty());
}

TEST_F(ProveedorTest, LedgerTotalsPerCurrency) {
    proveedor(QStringLiteral("01"), QStringLiteral("0001"));
    proveedor(QStringLiteral("01"), QStringLiteral("0002"));
    // Movements for 0001 in three currencies, plus one pesos move for 0002 that must not enter
    // 0001's totals.
    for (const MovimientoSaldo& v : {mov("RECEPCION", "PESOS", "1500.25"), mov("RECEPCION", "PESOS", "1000"),
                                     mov("PAGO", "PESOS", "-100"), mov("RECEPCION", "DOLARES", "7.5"),
                                     mov("RECEPCION", "EUROS", "99"), mov("RECEPCION", "PESOS", "5", "0002")})
        ASSERT_TRUE(ActualizaSaldoProveedor(*ctx, v));
    const TotalesMovimientos pesos = TotalesMovimientosProveedor(
        db(), QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("PESOS"));
    // Cargos 1500.25 + 1000 = 2500.25; abonos 100 come from the -100 payment; the difference is
    // 2400.25. The 5 for 0002 is left out.
    EXPECT_EQ(pesos.cargos, m("2500.25"));
    EXPECT_EQ(pesos.abonos, m("100"));
    EXPECT_EQ(pesos.diferencia(), m("2400.25"));

    ui.clear();
    // Each message covers one currency, with cargos, abonos and difference on three lines,
    // formatted with $ and thousands separators.
    MuestraMovimientosRegistrados(*ctx, QStringLiteral("01"), QStringLiteral("0001"));
    EXPECT_EQ(
        ui.messages,
        (QStringList{QStringLiteral("Cargos PESOS=  $2,500.25\nAbonos PESOS=  $100.00\nDiferencia PESOS =  "
                                    "$2,400.25"),
                     QStringLiteral("Cargos DOLARES=  $7.50\nAbonos DOLARES=  $0.00\nDiferencia DOLARES =  "
                                    "$7.50")}));
}

// ---------------------------------------------------------------------------------------
// Surveys

TEST_F(ProveedorTest, TheSurveyPostedLastGivesTheRating) {
    proveedor(QStringLiteral("01"), QStringLiteral("0042"));
    proveedor(QStringLiteral("01"), QStringLiteral("0043"));
    ProveedorRules provRules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &provRules);
    prov.open();
    ASSERT_TRUE(prov.locate({QStringLiteral("Clave")}, {QStringLiteral("0042")}));
    // The survey rules are bound to the supplier dataset. They take the supplier from its current
    // row and write the rating back into that row.
    ProveedorCalificacionRules rules(*ctx, prov);
    Dataset enc(db(), QStringLiteral("KRVProveedorCalificacion"), &rules);
    enc.open(QStringLiteral("Oficina = ? AND Proveedor = ?"), {QStringLiteral("01"), QStringLiteral("0042")});

    // folio is the survey number expected at append; promedio is the rating stored on the supplier
    // after the post.
    struct Case {
        QDate fecha;
        double calificacion;
        int folio;
        double promedio;
    } cases[] = {
        {QDate(2026, 1, 10), 8.456, 1, 8.46},
        {QDate(2025, 6, 1), 6.0, 2, 6.0}, // an older date posted later still wins
    };
    for (const Case& c : cases) {
        // append fills in the current supplier, a zero rating and that supplier's next folio.
        enc.append();
        EXPECT_EQ(enc.text(QStringLiteral("Proveedor")), QStringLiteral("0042"));
        EXPECT_EQ(enc.real(QStringLiteral("Calificacion")), 0.0);
        EXPECT_EQ(enc.integer(QStringLiteral("Folio")), c.folio);
        enc.setValue(QStringLiteral("FechaEncuesta"), QDateTime(c.fecha, QTime(0, 0)));
        enc.setValue(QStringLiteral("Calificacion"), c.calificacion);
        enc.post();
        // After each post the supplier row shows this survey's date and its rating rounded to two
        // decimals, so 8.456 becomes 8.46. The second survey has an older date but still replaces
        // both, so the result is 6.0, not the average of the two.
        EXPECT_EQ(prov.date(QStringLiteral("UltimaEncuesta")), c.fecha);
        EXPECT_DOUBLE_EQ(prov.real(QStringLiteral("CalificacionPromedio")), c.promedio);
        EXPECT_EQ(prov.text(QStringLiteral("Clave")), QStringLiteral("0042")); // refreshed in place
    }
    // CapturoCambio on the posted survey records the current user.
    EXPECT_EQ(enc.text(QStringLiteral("CapturoCambio")), QStringLiteral("ANA LOPEZ"));

    // Moving the supplier dataset to 0043 makes the same rules number surveys for that supplier.
    ASSERT_TRUE(prov.locate({QStringLiteral("Clave")}, {QStringLiteral("0043")}));
    Dataset otra(db(), QStringLiteral("KRVProveedorCalificacion"), &rules);
    otra.open(QStringLiteral("1 = 0"));
    otra.append();
    EXPECT_EQ(otra.integer(QStringLiteral("Folio")), 1); // numbered per supplier
    // Cancelling leaves 0043's rating at zero.
    otra.cancel();
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT CalificacionPromedio FROM KRVProveedor WHERE Clave = '0043'"))
            .toDouble(),
        0.0);
}

// ---------------------------------------------------------------------------------------
// Documents

TEST_F(ProveedorTest, DocumentsAreNumberedPerSupplierAndCopiedUnderTheirName) {
    proveedor(QStringLiteral("01"), QStringLiteral("0042"));
    ProveedorRules provRules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &provRules);
    prov.open();
    // The document rules take office and supplier from prov's current row, which is 0042, the only
    // supplier in the table.
    ProveedorDocRules rules(*ctx, prov);
    Dataset doc(db(), QStringLiteral("KRVProveedorDoc"), &rules);
    doc.open(QStringLiteral("Oficina = ? AND Proveedor = ?"), {QStringLiteral("01"), QStringLiteral("0042")});
    doc.append();
    // The name is Prov-office-supplier-number with a two-digit number; append alone gives it with
    // no extension.
    EXPECT_EQ(doc.text(QStringLiteral("Nombre")), QStringLiteral("Prov-01-0042-01"));
    EXPECT_EQ(doc.text(QStringLiteral("Capturo")), QStringLiteral("ANA LOPEZ"));
    // The cancelled draw is not kept, so the first add below still gets number 1.
    doc.cancel();

    const QString src = tdb->folder() + QStringLiteral("/factura.pdf");
    writeFile(src, "contenido 1");
    // Each call appends a row, copies the file into the documents folder under the generated name
    // plus the source's extension, and posts. Descripcion keeps the original file name, and Tipo
    // keeps its extension.
    ASSERT_TRUE(AgregaDocumentoProveedor(*ctx, doc, src));
    ASSERT_TRUE(AgregaDocumentoProveedor(*ctx, doc, src));
    QSqlQuery q = db().exec(QStringLiteral("SELECT Documento, Nombre, Descripcion, Tipo FROM KRVProveedorDoc "
                                           "ORDER BY Documento"));
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(q.next());
        const QString nombre = QStringLiteral("Prov-01-0042-0%1.pdf").arg(n);
        EXPECT_EQ(q.value(0).toInt(), n);
        EXPECT_EQ(q.value(1).toString(), nombre);
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("factura.pdf"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral(".pdf"));
        EXPECT_EQ(readFile(docs + QLatin1Char('/') + nombre), QByteArray("contenido 1"));
    }
    EXPECT_TRUE(QFile::exists(src)); // the user's file stays where it was

    // A missing original stores no row.
    ui.clear();
    // The missing source makes the copy to number 3's path fail. The message shows that target
    // path with native separators.
    EXPECT_FALSE(AgregaDocumentoProveedor(*ctx, doc, tdb->folder() + QStringLiteral("/no-existe.pdf")));
    EXPECT_EQ(ui.messages,
              QStringList{QStringLiteral("Error al Crear Documento: ") +
                          QDir::toNativeSeparators(docs + QStringLiteral("/Prov-01-0042-03.pdf"))});
    // No third row is stored, and the dataset is left out of edit mode.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorDoc")), 2);
    EXPECT_EQ(doc.recordCount(), 2);
    EXPECT_FALSE(doc.isEditing());
}

TEST_F(ProveedorTest, HostileFileNamesNeverLeaveTheDocumentsFolder) {
    proveedor(QStringLiteral("01"), QStringLiteral("0042"));
    ProveedorRules provRules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &provRules);
    prov.open();
    ProveedorDocRules rules(*ctx, prov);
    Dataset doc(db(), QStringLiteral("KRVProveedorDoc"), &rules);
    doc.open(QStringLiteral("Oficina = ? AND Proveedor = ?"), {QStringLiteral("01"), QStringLiteral("0042")});

    // Source files live under src, including an etc/passwd that the first case reaches through
    // ".." segments.
    const QString src = tdb->folder() + QStringLiteral("/src");
    QDir().mkpath(src + QStringLiteral("/a/b/etc"));
    QDir().mkpath(src + QStringLiteral("/etc"));
    writeFile(src + QStringLiteral("/etc/passwd"), "root:x:0:0");
    // stored is the name the document must get. Only the letters and digits of the source
    // extension are kept, and a source with no extension gives a name with none.
    struct Case {
        QString path;
        QString stored;
    } cases[] = {
        {src + QStringLiteral("/a/b/../../etc/passwd"), QStringLiteral("Prov-01-0042-01")},
        {src + QStringLiteral("/a\"b;rm -rf ~;.pdf"), QStringLiteral("Prov-01-0042-02.pdf")},
        {src + QStringLiteral("/x'; DROP TABLE KRVProveedorDoc;--.t;x\"t"),
         QStringLiteral("Prov-01-0042-03.txt")},
        {src + QStringLiteral("/$(touch pwned).s h"), QStringLiteral("Prov-01-0042-04.sh")},
        {src + QStringLiteral("/..\\..\\evil.d`o`c"), QStringLiteral("Prov-01-0042-05.doc")},
    };
    // passwd already exists; every other case file is written with its own path as content.
    for (const Case& c : cases)
        if (!c.path.endsWith(QStringLiteral("passwd"))) writeFile(c.path, c.path.toUtf8());
    // The database's own journal files come and go; everything else beside the folder must stay as it was.
    const auto outside = [&] {
        // The negative lookahead drops only names ending in -journal, -wal or -shm, whose presence
        // varies with the database.
        return QDir(tdb->folder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
            .filter(QRegularExpression(QStringLiteral("^(?!.*-(journal|wal|shm)$)")));
    };
    // The snapshot is taken after the sources are written, so only files created by the adds could
    // change it.
    const QStringList outsideBefore = outside();
    for (const Case& c : cases) {
        ui.clear();
        // Every one of these names is accepted; what is checked is the name it is stored under.
        EXPECT_TRUE(AgregaDocumentoProveedor(*ctx, doc, c.path)) << c.path.toStdString();
        EXPECT_EQ(doc.text(QStringLiteral("Nombre")), c.stored) << c.path.toStdString();
        // Descripcion keeps the raw file name, cut to 80 characters.
        EXPECT_EQ(doc.text(QStringLiteral("Descripcion")), QFileInfo(c.path).fileName().left(80));
        EXPECT_TRUE(QFile::exists(docs + QLatin1Char('/') + c.stored)) << c.stored.toStdString();
    }
    // Each file in the documents folder must match the generated pattern, with at most an
    // alphanumeric extension.
    const QRegularExpression safe(QStringLiteral("^Prov-01-0042-0[1-5](\\.[A-Za-z0-9]+)?$"));
    const QStringList stored = QDir(docs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(stored.size(), 5);
    for (const QString& name : stored)
        EXPECT_TRUE(safe.match(name).hasMatch()) << name.toStdString();
    // Nothing was created or removed beside the documents folder, and passwd still has its
    // content.
    EXPECT_EQ(outside(), outsideBefore);
    EXPECT_EQ(readFile(src + QStringLiteral("/etc/passwd")), QByteArray("root:x:0:0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorDoc")), 5); // the table survived
}

TEST_F(ProveedorTest, ALeftoverIsReplacedButAnotherUsersFileIsNeverTouched) {
    proveedor(QStringLiteral("01"), QStringLiteral("0042"));
    ProveedorRules provRules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &provRules);
    prov.open();
    ProveedorDocRules rules(*ctx, prov);
    Dataset doc(db(), QStringLiteral("KRVProveedorDoc"), &rules);
    doc.open(QStringLiteral("Oficina = ? AND Proveedor = ?"), {QStringLiteral("01"), QStringLiteral("0042")});
    const QString src = tdb->folder() + QStringLiteral("/nuevo.pdf");
    writeFile(src, "nuevo");

    // A file no row names (left by a failed delete) is replaced.
    writeFile(docs + QStringLiteral("/Prov-01-0042-01.pdf"), "sobrante");
    // No row names the leftover, so the add overwrites it with the new content.
    ASSERT_TRUE(AgregaDocumentoProveedor(*ctx, doc, src));
    EXPECT_EQ(readFile(docs + QStringLiteral("/Prov-01-0042-01.pdf")), QByteArray("nuevo"));

    // Another user stores number 2 with its file between our draw and our post: we move to 3.
    auto other = tdb->connect();
    doc.append(); // draws 2
    ASSERT_EQ(doc.integer(QStringLiteral("Documento")), 2);
    // The cancel leaves number 2 free, and another connection then stores a row 2 together with
    // its file.
    doc.cancel();
    other->execute(
        QStringLiteral("INSERT INTO KRVProveedorDoc (Oficina, Proveedor, Documento, Nombre) VALUES "
                       "('01', '0042', 2, 'Prov-01-0042-02.pdf')"));
    writeFile(docs + QStringLiteral("/Prov-01-0042-02.pdf"), "ajeno");
    // The row is numbered before the other user stored 2 and collides at the post.
    ProveedorDocRules stale(*ctx, prov);
    Dataset doc2(db(), QStringLiteral("KRVProveedorDoc"), &stale);
    doc2.open(QStringLiteral("1 = 0"));
    doc2.append();
    // Documento and Nombre are forced to the stale values for number 2, as if drawn before the
    // other insert.
    doc2.setValue(QStringLiteral("Documento"), 2);
    doc2.setValue(QStringLiteral("Nombre"), QStringLiteral("Prov-01-0042-02.pdf"));
    doc2.setValue(QStringLiteral("Tipo"), QStringLiteral(".pdf"));
    // The post runs inside an explicit transaction that is committed afterwards.
    Transaction t(db());
    doc2.post();
    t.commit();
    // The collision at post renumbers the row to 3 and rebuilds its name, while the other user's
    // file keeps its content.
    EXPECT_EQ(doc2.integer(QStringLiteral("Documento")), 3);
    EXPECT_EQ(doc2.text(QStringLiteral("Nombre")), QStringLiteral("Prov-01-0042-03.pdf"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/Prov-01-0042-02.pdf")), QByteArray("ajeno"));

    // A file that another row names is neither deleted nor overwritten.
    db().execute(
        QStringLiteral("UPDATE KRVProveedorDoc SET Nombre = 'Prov-01-0042-04.pdf' WHERE Documento = 3"));
    // Row 3 now names file 04, which exists, so the next add draws number 4 and targets that same
    // file.
    writeFile(docs + QStringLiteral("/Prov-01-0042-04.pdf"), "de la fila 3");
    ui.clear();
    // The add will not remove a file that another row names. It fails with a delete error and
    // stores no row 4.
    EXPECT_FALSE(AgregaDocumentoProveedor(*ctx, doc, src));
    EXPECT_EQ(ui.messages,
              QStringList{QStringLiteral("No Pudo Borrar Archivo: ") +
                          QDir::toNativeSeparators(docs + QStringLiteral("/Prov-01-0042-04.pdf"))});
    EXPECT_EQ(readFile(docs + QStringLiteral("/Prov-01-0042-04.pdf")), QByteArray("de la fila 3"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorDoc WHERE Documento = 4")), 0);
}

TEST_F(ProveedorTest, DeletingADocumentRemovesTheRowAndItsFileAndNothingElse) {
    proveedor(QStringLiteral("01"), QStringLiteral("0042"));
    ProveedorRules provRules(*ctx);
    Dataset prov(db(), QStringLiteral("KRVProveedor"), &provRules);
    prov.open();
    ProveedorDocRules rules(*ctx, prov);
    Dataset doc(db(), QStringLiteral("KRVProveedorDoc"), &rules);
    const QString src = tdb->folder() + QStringLiteral("/plano.dwg");
    writeFile(src, "plano");
    const QString victim = tdb->folder() + QStringLiteral("/victima.txt");
    writeFile(victim, "no borrar");
    // Row 7 is inserted directly, with a name that leads out of the documents folder to victim.
    db().execute(QStringLiteral("INSERT INTO KRVProveedorDoc (Oficina, Proveedor, Documento, Nombre) VALUES "
                                "('01', '0042', 7, '../victima.txt')"));
    doc.open(QStringLiteral("Oficina = ? AND Proveedor = ?"), {QStringLiteral("01"), QStringLiteral("0042")});
    // Number 8 follows the existing 7, and the extension is taken from the .dwg source.
    ASSERT_TRUE(AgregaDocumentoProveedor(*ctx, doc, src));
    EXPECT_EQ(doc.text(QStringLiteral("Nombre")), QStringLiteral("Prov-01-0042-08.dwg"));
    const QString file = docs + QStringLiteral("/Prov-01-0042-08.dwg");
    ASSERT_TRUE(QFile::exists(file));

    // Deleting removes the current row and its copied file but leaves the source file.
    ASSERT_TRUE(BorraDocumentoProveedor(*ctx, doc));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorDoc WHERE Documento = 8")), 0);
    EXPECT_TRUE(QFile::exists(src));

    // A stored name that points outside the folder deletes the row and no file.
    ASSERT_TRUE(doc.locate({QStringLiteral("Documento")}, {7}));
    ASSERT_TRUE(BorraDocumentoProveedor(*ctx, doc));
    EXPECT_EQ(readFile(victim), QByteArray("no borrar"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorDoc")), 0);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
}

// ---------------------------------------------------------------------------------------
// Consistency check

TEST_F(ProveedorTest, VerifyListsAndRepairsBalancesThatDisagreeWithTheLedger) {
    proveedor(QStringLiteral("01"), QStringLiteral("0001"));
    proveedor(QStringLiteral("01"), QStringLiteral("0002"));
    proveedor(QStringLiteral("02"), QStringLiteral("0001"), "12.5"); // a balance without movements
    // Moves made through the ledger leave 01-0001 and 01-0002 consistent.
    for (const MovimientoSaldo& v :
         {mov("RECEPCION", "PESOS", "100"), mov("RECEPCION", "DOLARES", "40"),
          mov("PAGO", "DOLARES", "-15.25"), mov("RECEPCION", "EUROS", "3", "0002")})
        ASSERT_TRUE(ActualizaSaldoProveedor(*ctx, v));
    EXPECT_EQ(verificaSaldosProveedores(db(), false).size(), 1u); // only the balance without movements

    // Forcing 99 dollars against a ledger of 40 - 15.25 = 24.75 creates a second disagreement.
    db().execute(
        QStringLiteral("UPDATE KRVProveedor SET SaldoDolares = 99 WHERE Oficina = '01' AND Clave = '0001'"));
    const auto found = verificaSaldosProveedores(db(), false);
    // Each finding gives the office-supplier key, the column, and the stored and computed values
    // as text. Here the forced dollars on 01-0001 come before 02-0001.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].clave, QStringLiteral("01-0001"));
    EXPECT_EQ(found[0].columna, QStringLiteral("SaldoDolares"));
    EXPECT_EQ(m(found[0].guardado.toLatin1().constData()), m("99"));
    EXPECT_EQ(m(found[0].calculado.toLatin1().constData()), m("24.75"));
    EXPECT_EQ(found[1].clave, QStringLiteral("02-0001"));
    EXPECT_EQ(found[1].columna, QStringLiteral("SaldoPesos"));
    // A balance with no movements computes to zero.
    EXPECT_EQ(m(found[1].calculado.toLatin1().constData()), Money());

    // The check must appear in the verification list under the name Saldos de Proveedores.
    bool registered = false;
    for (const Verificacion& v : verificaciones())
        registered = registered || v.nombre == QLatin1String("Saldos de Proveedores");
    EXPECT_TRUE(registered);

    // With repair on, the call still returns both findings and writes the computed values, so the
    // report-only run that follows finds nothing.
    EXPECT_EQ(verificaSaldosProveedores(db(), true).size(), 2u);
    EXPECT_TRUE(verificaSaldosProveedores(db(), false).empty());
    // The repaired dollars equal the ledger's 24.75, and 0002's euros, which were already
    // consistent, stay at 3.
    EXPECT_EQ(saldo(QStringLiteral("SaldoDolares")), m("24.75"));
    EXPECT_EQ(saldo(QStringLiteral("SaldoEuros"), QStringLiteral("0002")), m("3"));
}
