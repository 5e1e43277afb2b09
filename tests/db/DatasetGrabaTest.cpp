// What a post writes: a new row binds the columns that were given a value (by the user or by the
// record rules) and leaves the others to the table's DEFAULT; an update writes the columns whose
// values changed and nothing else.
#include "core/data/Dataset.h"
#include "core/data/SchemaCatalog.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

class DatasetGrabaTest : public DbTest {
  protected:
    QVariant stored(const QString& column, const QString& codigo) {
        return db().scalar(QStringLiteral("SELECT %1 FROM KRVProducto WHERE Codigo = ?").arg(column), {codigo});
    }
    bool storedNull(const QString& column, const QString& codigo) {
        return db().scalar(QStringLiteral("SELECT CASE WHEN %1 IS NULL THEN 1 ELSE 0 END FROM KRVProducto "
                                          "WHERE Codigo = ?")
                               .arg(column),
                           {codigo})
                   .toInt() == 1;
    }
};

// Rules that give a new product its values the way the catalog's rules do.
class DefaultsRules : public Rules {
  public:
    void onNewRecord(Dataset& ds) override {
        ds.setValue(QStringLiteral("Moneda"), QStringLiteral("PESOS"));
        ds.setValue(QStringLiteral("PorcIva"), 0); // equal to the column's DEFAULT: still a value given
        ds.setMoney(QStringLiteral("Costo"), Money::fromCents(500));
    }
};

} // namespace

TEST_F(DatasetGrabaTest, ColumnsNeverGivenAValueTakeTheTablesDefaults) {
    // The description the dataset works with says 7.00 for UltimoCosto; the table says 0. A column
    // nobody set is not written, so the table's own DEFAULT is what gets stored.
    TableDef def = SchemaCatalog::instance().require(QStringLiteral("KRVProducto"));
    const int i = def.indexOf(QStringLiteral("UltimoCosto"));
    ASSERT_GE(i, 0);
    def.columns[size_t(i)].defaultValue = QStringLiteral("7");
    Dataset ds(db(), def, nullptr);
    ds.open(QStringLiteral("1 = 0"));
    ds.append();
    ds.setValue(QStringLiteral("Codigo"), QStringLiteral("000001"));
    ds.setValue(QStringLiteral("Nombre"), QStringLiteral("TUBO"));
    ds.post();
    EXPECT_EQ(Money::fromVariant(stored(QStringLiteral("UltimoCosto"), QStringLiteral("000001"))), Money());
    EXPECT_EQ(stored(QStringLiteral("Servicio"), QStringLiteral("000001")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("Existencia"), QStringLiteral("000001")).toDouble(), 0.0);
    EXPECT_TRUE(storedNull(QStringLiteral("Modelo"), QStringLiteral("000001")));
}

TEST_F(DatasetGrabaTest, AValueSetBackToNullOrToTheDefaultIsStoredAsSet) {
    Dataset ds(db(), QStringLiteral("KRVProducto"), nullptr);
    ds.open(QStringLiteral("1 = 0"));
    ds.append();
    ds.setValue(QStringLiteral("Codigo"), QStringLiteral("000002"));
    ds.setMoney(QStringLiteral("Costo"), Money::fromCents(125));
    ds.setValue(QStringLiteral("Costo"), QVariant());        // cleared: NULL, not the DEFAULT 0
    ds.setValue(QStringLiteral("Existencia"), QVariant());   // cleared without ever holding a value
    ds.setValue(QStringLiteral("Servicio"), 0);              // the DEFAULT itself, given
    ds.post();
    EXPECT_TRUE(storedNull(QStringLiteral("Costo"), QStringLiteral("000002")));
    EXPECT_TRUE(storedNull(QStringLiteral("Existencia"), QStringLiteral("000002")));
    EXPECT_TRUE(ds.value(QStringLiteral("Costo")).isNull());
    EXPECT_TRUE(ds.value(QStringLiteral("Existencia")).isNull());
    EXPECT_EQ(stored(QStringLiteral("Servicio"), QStringLiteral("000002")).toInt(), 0);
    EXPECT_EQ(Money::fromVariant(stored(QStringLiteral("UltimoCosto"), QStringLiteral("000002"))), Money());

    // The same on an update: a stored value cleared is written as NULL.
    ds.edit();
    ds.setValue(QStringLiteral("UltimoCosto"), QVariant());
    ds.post();
    EXPECT_TRUE(storedNull(QStringLiteral("UltimoCosto"), QStringLiteral("000002")));
}

TEST_F(DatasetGrabaTest, TheRulesDefaultsOfANewRecordAreWritten) {
    // The description's DEFAULT for PorcIva says 16 here: the 0 the rules gave must still be stored.
    TableDef def = SchemaCatalog::instance().require(QStringLiteral("KRVProducto"));
    def.columns[size_t(def.indexOf(QStringLiteral("PorcIva")))].defaultValue = 16;
    DefaultsRules rules;
    Dataset ds(db(), def, &rules);
    ds.open(QStringLiteral("1 = 0"));
    ds.append();
    ds.setValue(QStringLiteral("Codigo"), QStringLiteral("000003"));
    ds.post();
    EXPECT_EQ(stored(QStringLiteral("Moneda"), QStringLiteral("000003")).toString(), QStringLiteral("PESOS"));
    EXPECT_EQ(stored(QStringLiteral("PorcIva"), QStringLiteral("000003")).toInt(), 0);
    EXPECT_EQ(Money::fromVariant(stored(QStringLiteral("Costo"), QStringLiteral("000003"))),
              Money::fromCents(500));
}

// Products update by key: another user's change of a column this one did not touch survives.
TEST_F(DatasetGrabaTest, AnUpdateWritesOnlyTheChangedColumns) {
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Costo) VALUES ('000004', "
                                "'TUBO', 'M-1', 10)"));
    Dataset ds(db(), QStringLiteral("KRVProducto"), nullptr);
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    ds.edit();
    ds.setValue(QStringLiteral("Nombre"), QStringLiteral("TUBO GALVANIZADO"));
    ds.setValue(QStringLiteral("Costo"), QStringLiteral("10.00")); // the same amount, typed again
    auto other = tdb->connect();
    other->execute(QStringLiteral("UPDATE KRVProducto SET Modelo = 'M-2', Costo = 11 WHERE Codigo = '000004'"));
    ds.post();
    EXPECT_EQ(stored(QStringLiteral("Nombre"), QStringLiteral("000004")).toString(),
              QStringLiteral("TUBO GALVANIZADO"));
    EXPECT_EQ(stored(QStringLiteral("Modelo"), QStringLiteral("000004")).toString(), QStringLiteral("M-2"));
    EXPECT_EQ(Money::fromVariant(stored(QStringLiteral("Costo"), QStringLiteral("000004"))),
              Money::fromCents(1100));
}

// Offices update by all columns: another user's change of any column refuses the post, and that
// change is kept.
TEST_F(DatasetGrabaTest, AnUpdateByAllColumnsRefusesOverAnotherUsersChange) {
    db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre, FolioObra) VALUES ('01', 'CENTRO', 3)"));
    Dataset ds(db(), QStringLiteral("KRVOficina"), nullptr);
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("Nombre"), QStringLiteral("NORTE"));
    auto other = tdb->connect();
    other->execute(QStringLiteral("UPDATE KRVOficina SET FolioObra = 4 WHERE Clave = '01'"));
    try {
        ds.post();
        FAIL() << "the post went over another user's change";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::RecordChanged);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Nombre FROM KRVOficina WHERE Clave = '01'")).toString(),
              QStringLiteral("CENTRO"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FolioObra FROM KRVOficina WHERE Clave = '01'")).toInt(), 4);
}
