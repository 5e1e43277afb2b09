/*
 * Drives Dataset against the test database and checks what reaches the tables: the order in which
 * Rules hooks fire around insert, edit and delete, cancel and refused deletes, bounded retries on
 * key collisions, conflict checks by all columns versus by key, master-detail filtering and
 * storing of pending detail rows, bound values for awkward text, and transactions with nested
 * units. Each test seeds rows with direct SQL, works through one or more Dataset objects, and then
 * verifies the stored rows with scalar queries instead of trusting the dataset's buffer. A second
 * user is simulated by a second connection from tdb->connect(), either with raw SQL or with its
 * own Dataset.
 */
#include "core/data/Dataset.h"
#include "core/data/SchemaCatalog.h"
#include "tests/support/TestDatabase.h"

#include <QSqlRecord>

using namespace krv3;

namespace {

// The row-count checks in these tests assume each test starts with no office rows.
class DatasetTest : public DbTest {
  protected:
    // Writes straight through the connection with bound values, bypassing Dataset and any Rules,
    // so the row stands for data already stored or written by someone else.
    void addOffice(const QString& clave, const QString& nombre) {
        db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES (?, ?)"), {clave, nombre});
    }
};

// Records which hooks ran, in order; can refuse a delete and renumber on a key collision.
class RecordingRules : public Rules {
  public:
    // Log of hooks in the order they fired; afterDelete entries carry the deleted key, which shows
    // that deletedValue is still readable after the row is gone.
    QStringList calls;
    bool refuseDelete = false;
    // Counts every key violation that was handled, including retries that left the key unchanged.
    int renumbers = 0;
    // When set, Retry is requested without changing the key, so the same violation repeats until
    // the dataset's retry limit stops it.
    bool alwaysRetry = false;

    // The name given here is readable right after append, and its length of 10 is what calcFields
    // reports after the first post.
    void onNewRecord(Dataset& ds) override {
        calls << QStringLiteral("new");
        ds.setValue(QStringLiteral("Nombre"), QStringLiteral("SIN NOMBRE"));
    }
    void beforeInsert(Dataset&) override { calls << QStringLiteral("beforeInsert"); }
    void beforePost(Dataset&) override { calls << QStringLiteral("beforePost"); }
    // Only key violations are answered with Retry; every other error returns Fail and reaches the
    // caller. Appending X turns "01" into "01X", which no longer collides with the stored "01".
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override {
        calls << QStringLiteral("postError");
        if (e.kind() != DbError::Kind::KeyViolation) return PostErrorAction::Fail;
        ++renumbers;
        if (!alwaysRetry)
            ds.setValue(QStringLiteral("Clave"), ds.text(QStringLiteral("Clave")) + QStringLiteral("X"));
        return PostErrorAction::Retry;
    }
    void afterPost(Dataset&) override { calls << QStringLiteral("afterPost"); }
    void beforeDelete(Dataset&) override {
        calls << QStringLiteral("beforeDelete");
        if (refuseDelete) throw Abort();
    }
    void afterDelete(Dataset& ds) override {
        calls << QStringLiteral("afterDelete:") + ds.deletedValue(QStringLiteral("Clave")).toString();
    }
    // Largo is recomputed from Nombre after each post: "SIN NOMBRE" gives 10 and "MATRIZ" gives 6.
    void calcFields(Dataset& ds) override {
        ds.setCalc(QStringLiteral("Largo"), ds.text(QStringLiteral("Nombre")).size());
    }
};

} // namespace

TEST_F(DatasetTest, InsertEditDeleteRunTheRulesInOrder) {
    RecordingRules rules;
    Dataset ds(db(), QStringLiteral("KRVOficina"), &rules);
    ds.open();
    EXPECT_TRUE(ds.isEmpty());

    // append runs beforeInsert and then onNewRecord, as the recorded list shows.
    ds.append();
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(ds.text(QStringLiteral("Nombre")), QStringLiteral("SIN NOMBRE"));
    ds.setValue(QStringLiteral("Clave"), QStringLiteral("01"));
    ds.post();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    // Columns left out took their defaults and were read back.
    EXPECT_EQ(ds.integer(QStringLiteral("FolioObra")), 0);
    // 10 is the length of the name the rules supplied, so calcFields ran on the row as read back
    // after the insert.
    EXPECT_EQ(ds.calc(QStringLiteral("Largo")).toInt(), 10);

    ds.edit();
    ds.setValue(QStringLiteral("Nombre"), QStringLiteral("MATRIZ"));
    ds.post();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Nombre FROM KRVOficina WHERE Clave = '01'")).toString(),
              QStringLiteral("MATRIZ"));
    EXPECT_EQ(ds.calc(QStringLiteral("Largo")).toInt(), 6);

    ds.remove();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 0);
    // The insert contributes beforeInsert, new, beforePost and afterPost; the edit adds only
    // beforePost and afterPost, with no hook at edit() itself; calcFields writes nothing to calls.
    EXPECT_EQ(rules.calls, (QStringList{QStringLiteral("beforeInsert"), QStringLiteral("new"),
                                        QStringLiteral("beforePost"), QStringLiteral("afterPost"),
                                        QStringLiteral("beforePost"), QStringLiteral("afterPost"),
                                        QStringLiteral("beforeDelete"), QStringLiteral("afterDelete:01")}));
}

// The dataset is built without rules. Cancel from Edit restores the value that oldValue exposed
// during the edit, and cancel from Insert drops the new row without writing it, so the count stays
// at the one seeded row.
TEST_F(DatasetTest, CancelLeavesTheDatabaseAlone) {
    addOffice(QStringLiteral("01"), QStringLiteral("UNO"));
    Dataset ds(db(), QStringLiteral("KRVOficina"));
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("Nombre"), QStringLiteral("CAMBIO"));
    EXPECT_EQ(ds.oldValue(QStringLiteral("Nombre")).toString(), QStringLiteral("UNO"));
    ds.cancel();
    EXPECT_EQ(ds.text(QStringLiteral("Nombre")), QStringLiteral("UNO"));
    ds.append();
    ds.cancel();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 1);
}

TEST_F(DatasetTest, RefusedDeleteKeepsTheRow) {
    addOffice(QStringLiteral("01"), QStringLiteral("UNO"));
    RecordingRules rules;
    rules.refuseDelete = true;
    Dataset ds(db(), QStringLiteral("KRVOficina"), &rules);
    ds.open();
    // The Abort thrown by beforeDelete propagates out of remove, and the row stays both in the
    // dataset and in the table.
    EXPECT_THROW(ds.remove(), Abort);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 1);
}

TEST_F(DatasetTest, KeyCollisionIsRenumberedAndRetried) {
    addOffice(QStringLiteral("01"), QStringLiteral("OTRO USUARIO"));
    RecordingRules rules;
    Dataset ds(db(), QStringLiteral("KRVOficina"), &rules);
    // The filter matches nothing, so the dataset starts empty while the table already holds "01".
    // The first post collides, the rule renames the key to "01X", and the retry succeeds, leaving
    // the other user's row untouched.
    ds.open(QStringLiteral("Clave = ?"), {QStringLiteral("none")});
    ds.append();
    ds.setValue(QStringLiteral("Clave"), QStringLiteral("01"));
    ds.post();
    EXPECT_EQ(rules.renumbers, 1);
    EXPECT_EQ(ds.text(QStringLiteral("Clave")), QStringLiteral("01X"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Nombre FROM KRVOficina WHERE Clave = '01'")).toString(),
              QStringLiteral("OTRO USUARIO"));
}

TEST_F(DatasetTest, RetriesAreBounded) {
    addOffice(QStringLiteral("01"), QStringLiteral("OTRO"));
    RecordingRules rules;
    rules.alwaysRetry = true; // a rule that never mends the key
    Dataset ds(db(), QStringLiteral("KRVOficina"), &rules);
    // With the cap at 3, the hook runs three times before the key violation surfaces. The state
    // stays Insert, so the typed row is not lost.
    ds.setMaxPostRetries(3);
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("Clave"), QStringLiteral("01"));
    try {
        ds.post();
        FAIL() << "post should fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
        EXPECT_TRUE(e.text().startsWith(QLatin1String("Key violation.")));
    }
    EXPECT_EQ(rules.renumbers, 3);
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
}

// Obra rows are checked against every column read. theirs posts first and changes Nombre; mine
// still holds the old Nombre, so its change to Presupuesto is refused. Neither dataset calls
// edit(): a setValue in Browse starts the edit, as theirs' stored name proves.
TEST_F(DatasetTest, AllColumnsConflictRefusesTheSecondWriter) {
    db().execute(QStringLiteral(
        "INSERT INTO KRVObra (Oficina, Obra, Nombre, Presupuesto) VALUES ('01', '0001', 'TORRE', 100.25)"));
    auto other = tdb->connect();
    Dataset mine(db(), QStringLiteral("KRVObra"), nullptr);
    Dataset theirs(*other, QStringLiteral("KRVObra"), nullptr);
    mine.open();
    theirs.open();

    theirs.setValue(QStringLiteral("Nombre"), QStringLiteral("TORRE NORTE"));
    theirs.post();

    mine.setValue(QStringLiteral("Presupuesto"), QVariant::fromValue(Money::fromCents(50000)));
    try {
        mine.post();
        FAIL() << "the second writer must be refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::RecordChanged);
        EXPECT_EQ(e.text(), QStringLiteral("Record changed by another user"));
    }
    // The refused post wrote nothing: the name is the other writer's and the amount is still the
    // seeded 100.25.
    QSqlQuery q = db().exec(QStringLiteral("SELECT Nombre, Presupuesto FROM KRVObra"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("TORRE NORTE"));
    EXPECT_EQ(Money::fromVariant(q.value(1)).toString(2), QStringLiteral("100.25"));

    // After re-reading, the same change goes through.
    mine.cancel();
    // cancel drops the refused edit, and refresh re-reads the row so the compared values match
    // what is stored; only then does the same amount go through.
    mine.refresh();
    mine.setMoney(QStringLiteral("Presupuesto"), Money::fromCents(50000));
    mine.post();
    EXPECT_EQ(Money::fromVariant(db().scalar(QStringLiteral("SELECT Presupuesto FROM KRVObra"))).toString(2),
              QStringLiteral("500.00"));
}

// The row is seeded with only its key columns, and every post compares against the values the
// previous post left. If the stored and read-back forms of money, date or time differed, a later
// post would be refused as changed.
TEST_F(DatasetTest, AllColumnsRowsWithNullsAndMoneyUpdateRepeatedly) {
    db().execute(QStringLiteral("INSERT INTO KRVObra (Oficina, Obra) VALUES ('01', '0002')"));
    Dataset ds(db(), QStringLiteral("KRVObra"), nullptr);
    ds.open();
    // The amounts cover one and four decimals, a large value and a negative one; the date is a
    // leap day.
    for (const char* amount : {"0.10", "0.20", "1234567.8901", "-3.3333"}) {
        Money m;
        ASSERT_TRUE(Money::parse(QString::fromLatin1(amount), &m));
        ds.setMoney(QStringLiteral("Presupuesto"), m);
        ds.setValue(QStringLiteral("FechaAlta"), QDate(2024, 2, 29));
        ds.setValue(QStringLiteral("FechaAltaHora"), QTime(13, 45, 10));
        ASSERT_NO_THROW(ds.post()) << amount;
        // The read-back amount equals the parsed one, so an amount such as 1234567.8901 keeps all
        // four decimals.
        EXPECT_EQ(ds.money(QStringLiteral("Presupuesto")), m);
    }
    // A fresh read of the same row also updates cleanly: stored and read forms compare equal.
    Dataset again(db(), QStringLiteral("KRVObra"), nullptr);
    again.open();
    again.setValue(QStringLiteral("Nombre"), QStringLiteral("X"));
    EXPECT_NO_THROW(again.post());
    EXPECT_EQ(again.date(QStringLiteral("FechaAlta")), QDate(2024, 2, 29));
    EXPECT_EQ(again.time(QStringLiteral("FechaAltaHora")), QTime(13, 45, 10));
}

// Product rows update by key. b changes Nombre and Modelo; a, holding a stale read, changes only
// Nombre, and its post succeeds and writes that column alone, so b's Modelo "BLANCO" survives.
TEST_F(DatasetTest, ByKeyLastWriterWinsAndOtherColumnsSurvive) {
    db().execute(QStringLiteral(
        "INSERT INTO KRVProducto (Codigo, Nombre, Modelo) VALUES ('000001', 'CEMENTO', 'GRIS')"));
    auto other = tdb->connect();
    Dataset a(db(), QStringLiteral("KRVProducto"), nullptr);
    Dataset b(*other, QStringLiteral("KRVProducto"), nullptr);
    a.open();
    b.open();
    b.setValue(QStringLiteral("Nombre"), QStringLiteral("CEMENTO B"));
    b.setValue(QStringLiteral("Modelo"), QStringLiteral("BLANCO"));
    b.post();
    a.setValue(QStringLiteral("Nombre"), QStringLiteral("CEMENTO A"));
    EXPECT_NO_THROW(a.post());
    QSqlQuery q = db().exec(QStringLiteral("SELECT Nombre, Modelo FROM KRVProducto"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("CEMENTO A"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("BLANCO"));
}

// The UPDATE runs on the same connection after open, so the dataset's copy of the row is stale.
// The delete throws DbError and the row stays.
TEST_F(DatasetTest, DeleteOfARowChangedMeanwhileIsRefused) {
    db().execute(QStringLiteral("INSERT INTO KRVObraTipo (Nombre) VALUES ('EDIFICACION')"));
    db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('09', 'NUEVE')"));
    Dataset ds(db(), QStringLiteral("KRVOficina"));
    ds.open();
    db().execute(QStringLiteral("UPDATE KRVOficina SET Nombre = 'OTRO' WHERE Clave = '09'"));
    EXPECT_THROW(ds.remove(), DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 1);
}

// setMaster runs before the master is opened; opening obras fills cuentas with the rows whose
// Oficina and Obra match the current obra. 0001 has 2 accounts; after next, 0002 has the one named
// Z.
TEST_F(DatasetTest, DetailFollowsItsMaster) {
    db().execute(QStringLiteral(
        "INSERT INTO KRVObra (Oficina, Obra, Nombre) VALUES ('01', '0001', 'A'), ('01', '0002', 'B')"));
    db().execute(
        QStringLiteral("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre) VALUES "
                       "('01', '0001', '100', 'X'), ('01', '0001', '200', 'Y'), ('01', '0002', '100', 'Z')"));
    Dataset obras(db(), QStringLiteral("KRVObra"), nullptr);
    Dataset cuentas(db(), QStringLiteral("KRVObraCuenta"), nullptr);
    cuentas.setMaster(&obras, {QStringLiteral("Oficina"), QStringLiteral("Obra")});
    obras.open();
    EXPECT_EQ(cuentas.recordCount(), 2);
    obras.next();
    EXPECT_EQ(cuentas.recordCount(), 1);
    EXPECT_EQ(cuentas.text(QStringLiteral("Nombre")), QStringLiteral("Z"));

    cuentas.append();
    // A detail row appended under a master starts with the master's key values, here Obra 0002.
    EXPECT_EQ(cuentas.text(QStringLiteral("Obra")), QStringLiteral("0002"));
    cuentas.setValue(QStringLiteral("Cuenta"), QStringLiteral("300"));
    EXPECT_TRUE(obras.anyDetailEditing());
    cuentas.post();
    EXPECT_FALSE(obras.anyDetailEditing());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVObraCuenta WHERE Obra = '0002'")).toInt(),
              2);

    // A master still being inserted has no details.
    obras.append();
    // A master row still being inserted has no key in the table, so the detail shows nothing;
    // after cancel the detail is filtered again by the current master row.
    EXPECT_EQ(cuentas.recordCount(), 0);
    obras.cancel();
    EXPECT_EQ(cuentas.recordCount(), 2);
}

// Each string is passed as a bound value, so it is stored verbatim, and an equality filter with ?
// finds exactly one row for it.
TEST_F(DatasetTest, HostileTextIsStoredAsTypedAndDoesNotWidenAFilter) {
    const QStringList hostile = {QStringLiteral("O'Brien"), QStringLiteral("100%"),
                                 QStringLiteral("x' OR '1'='1"),
                                 QStringLiteral("a; DROP TABLE KRVOficina; --"), QStringLiteral("-- nada")};
    Dataset ds(db(), QStringLiteral("KRVOficina"));
    ds.open();
    int n = 0;
    for (const QString& text : hostile) {
        ds.append();
        ds.setValue(QStringLiteral("Clave"), QString::number(++n));
        ds.setValue(QStringLiteral("Nombre"), text);
        ds.post();
    }
    for (int i = 0; i < hostile.size(); ++i) {
        Dataset one(db(), QStringLiteral("KRVOficina"));
        one.open(QStringLiteral("Nombre = ?"), {hostile.at(i)});
        EXPECT_EQ(one.recordCount(), 1) << hostile.at(i).toStdString();
        EXPECT_EQ(one.text(QStringLiteral("Nombre")), hostile.at(i));
    }
    // The LIKE pattern is bound too, so the quotes inside it are literal and match only the row
    // that holds that text.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina WHERE Nombre LIKE ?"),
                          {QStringLiteral("x' OR '1'='1%")})
                  .toInt(),
              1);
    // The fourth string was stored under Clave "4", because keys are numbered from 1 in insert
    // order.
    EXPECT_EQ(db().LeeValor(QStringLiteral("KRVOficina"), QStringLiteral("Clave"),
                            QStringLiteral("Nombre = ?"), {hostile.at(3)})
                  .toString(),
              QStringLiteral("4"));
    // An argument that is not a plain name, here carrying a semicolon and a second statement, is
    // refused with DbError before anything runs, as is the same trick in LeeValor's table name.
    // The final count shows every row is still there.
    EXPECT_THROW(ds.open({}, {}, {QStringLiteral("Nombre; DELETE FROM KRVOficina")}), DbError);
    EXPECT_THROW(db().LeeValor(QStringLiteral("KRVOficina; DROP TABLE KRVOficina"), QStringLiteral("Clave")),
                 DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), hostile.size());
}

// The duplicate key throws inside the transaction, so it is destroyed without commit and the
// earlier insert of "02" is undone with it, leaving only the seeded row.
TEST_F(DatasetTest, FailedOperationInsideATransactionLeavesNothingHalfDone) {
    addOffice(QStringLiteral("01"), QStringLiteral("UNO"));
    try {
        Transaction t(db());
        db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('02', 'DOS')"));
        db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('01', 'DUPLICADA')"));
        t.commit();
        FAIL() << "the duplicate must fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 1);
}

// The failed insert attempt does not spoil the open transaction: the seeded row, the renumbered
// "01X" and "03" are all committed, for a count of 3.
TEST_F(DatasetTest, RenumberInsideATransactionKeepsTheTransactionUsable) {
    addOffice(QStringLiteral("01"), QStringLiteral("UNO"));
    RecordingRules rules;
    Dataset ds(db(), QStringLiteral("KRVOficina"), &rules);
    ds.open();
    Transaction t(db());
    ds.append();
    ds.setValue(QStringLiteral("Clave"), QStringLiteral("01"));
    ds.post(); // collides, renumbers to 01X under a savepoint
    db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('03', 'TRES')"));
    t.commit();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 3);
}

// LeeValor returns the named column of the row matching the bound filter, and ultimoValorLeido
// repeats the last value read. With no matching row the result is a null QVariant.
TEST_F(DatasetTest, LeeValorReadsOneBoundValue) {
    addOffice(QStringLiteral("01"), QStringLiteral("UNO"));
    addOffice(QStringLiteral("02"), QStringLiteral("DOS"));
    EXPECT_EQ(db().LeeValor(QStringLiteral("KRVOficina"), QStringLiteral("Nombre"),
                            QStringLiteral("Clave = ?"), {QStringLiteral("02")})
                  .toString(),
              QStringLiteral("DOS"));
    EXPECT_EQ(db().ultimoValorLeido().toString(), QStringLiteral("DOS"));
    EXPECT_TRUE(db().LeeValor(QStringLiteral("KRVOficina"), QStringLiteral("Nombre"),
                              QStringLiteral("Clave = ?"), {QStringLiteral("99")})
                    .isNull());
}

namespace {
// A rule whose derived writes fail after it wrote one of them, as a roll-up or a cascade can.
class FailingAfterRules : public Rules {
  public:
    // The connection the rule writes through; the test gives it the dataset's own connection, so
    // these writes fall inside the same unit as the post or delete.
    Database* db = nullptr;
    bool failAfterPost = false;
    bool failAfterDelete = false;
    // The derived row, keyed Clave plus "D", is written before the optional failure, so a failure
    // leaves a derived write that has to be undone together with the main row.
    void afterPost(Dataset& ds) override {
        db->execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES (?, 'DERIVADA')"),
                    {ds.text(QStringLiteral("Clave")) + QStringLiteral("D")});
        if (failAfterPost) throw DbError(DbError::Kind::Other, QStringLiteral("fallo"));
    }
    // Removes every derived row before the optional Abort, so a refused delete must also restore
    // those rows.
    void afterDelete(Dataset&) override {
        db->execute(QStringLiteral("DELETE FROM KRVOficina WHERE Nombre = 'DERIVADA'"));
        if (failAfterDelete) throw Abort();
    }
};
} // namespace

// A post and the writes its afterPost makes succeed or fail together. When afterPost fails, the
// count is 0: both the row and its derived row are gone, and the dataset keeps the typed values in
// Insert. Once the failure is off, "01" and "01D" are stored, for a count of 2.
TEST_F(DatasetTest, ARowAndTheWritesItsRulesMakeAfterwardsAreOneUnit) {
    FailingAfterRules rules;
    rules.db = &db();
    Dataset ds(db(), QStringLiteral("KRVOficina"), &rules);
    ds.open();
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM KRVOficina");

    rules.failAfterPost = true;
    ds.append();
    ds.setValue(QStringLiteral("Clave"), QStringLiteral("01"));
    ds.setValue(QStringLiteral("Nombre"), QStringLiteral("UNO"));
    EXPECT_THROW(ds.post(), DbError);
    EXPECT_EQ(db().scalar(cuenta).toInt(), 0);
    EXPECT_EQ(ds.state(), Dataset::State::Insert); // what was typed is still there to save
    EXPECT_EQ(ds.text(QStringLiteral("Nombre")), QStringLiteral("UNO"));
    EXPECT_EQ(ds.recordCount(), 0);

    rules.failAfterPost = false;
    ds.post();
    EXPECT_EQ(db().scalar(cuenta).toInt(), 2);

    // An edit that fails afterwards leaves the stored row as it was and the edit pending.
    rules.failAfterPost = true;
    // setValue in Browse starts an edit; when the post fails, the stored name stays "UNO" and the
    // edit stays pending, with oldValue still "UNO".
    ds.setValue(QStringLiteral("Nombre"), QStringLiteral("CAMBIADO"));
    EXPECT_THROW(ds.post(), DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Nombre FROM KRVOficina WHERE Clave = '01'")).toString(),
              QStringLiteral("UNO"));
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.oldValue(QStringLiteral("Nombre")).toString(), QStringLiteral("UNO"));
    ds.cancel();
    EXPECT_EQ(ds.text(QStringLiteral("Nombre")), QStringLiteral("UNO"));

    rules.failAfterDelete = true;
    // afterDelete has already removed "01D" when it aborts, yet the count is back to 2 and "01" is
    // still the current row.
    EXPECT_THROW(ds.remove(), Abort);
    EXPECT_EQ(db().scalar(cuenta).toInt(), 2);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.text(QStringLiteral("Clave")), QStringLiteral("01"));
}

// The duplicate key throws inside the inner unit, which is then destroyed without commit. That
// undoes only "02"; the outer unit keeps "01" and still accepts "03".
TEST_F(DatasetTest, ANestedUnitThatFailsUndoesOnlyItsOwnWrites) {
    Transaction outer(db());
    addOffice(QStringLiteral("01"), QStringLiteral("UNO"));
    try {
        Transaction inner(db());
        addOffice(QStringLiteral("02"), QStringLiteral("DOS"));
        addOffice(QStringLiteral("01"), QStringLiteral("DUPLICADA"));
        inner.commit();
    } catch (const DbError&) {
    }
    addOffice(QStringLiteral("03"), QStringLiteral("TRES")); // the outer unit is still usable
    outer.commit();
    EXPECT_EQ(db().column(QStringLiteral("SELECT Clave FROM KRVOficina ORDER BY Clave")),
              (QStringList{QStringLiteral("01"), QStringLiteral("03")}));
}

// Three levels: accounts follow obras, and subaccounts follow accounts through Oficina, Obra and
// Cuenta.
TEST_F(DatasetTest, ADetailRowBeingTypedIsStoredWhenItsMasterMovesOrIsSaved) {
    db().execute(QStringLiteral(
        "INSERT INTO KRVObra (Oficina, Obra, Nombre) VALUES ('01', '0001', 'A'), ('01', '0002', 'B')"));
    Dataset obras(db(), QStringLiteral("KRVObra"), nullptr);
    Dataset cuentas(db(), QStringLiteral("KRVObraCuenta"), nullptr);
    Dataset subcuentas(db(), QStringLiteral("KRVObraSubCuenta"), nullptr);
    cuentas.setMaster(&obras, {QStringLiteral("Oficina"), QStringLiteral("Obra")});
    subcuentas.setMaster(&cuentas, {QStringLiteral("Oficina"), QStringLiteral("Obra"), QStringLiteral("Cuenta")});
    obras.open();
    const QString enObra = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Obra = '0001'");

    // The master moves: the detail row typed under it, and the one typed under that, are kept.
    cuentas.append();
    cuentas.setValue(QStringLiteral("Cuenta"), QStringLiteral("100"));
    cuentas.post();
    subcuentas.append();
    subcuentas.setValue(QStringLiteral("SubCuenta"), QStringLiteral("10"));
    // Moving the master stores the subaccount still in Insert two levels down; the count of 1
    // shows it was written under obra 0001.
    obras.next();
    EXPECT_EQ(db().scalar(enObra.arg(QStringLiteral("KRVObraSubCuenta"))).toInt(), 1);

    // The master is saved with a detail row pending: both are stored, the master first.
    obras.prior();
    obras.setValue(QStringLiteral("Nombre"), QStringLiteral("A2"));
    cuentas.append();
    cuentas.setValue(QStringLiteral("Cuenta"), QStringLiteral("200"));
    // Posting the master with an account still in Insert stores the master's new name and the
    // account: obra 0001 now has accounts 100 and 200, and no detail is left editing.
    obras.post();
    EXPECT_EQ(db().scalar(enObra.arg(QStringLiteral("KRVObraCuenta"))).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Nombre FROM KRVObra WHERE Obra = '0001'")).toString(),
              QStringLiteral("A2"));
    EXPECT_FALSE(obras.anyDetailEditing());
    EXPECT_EQ(cuentas.recordCount(), 2);
}
