// Amounts are stored exactly as Money holds them on both engines, whatever statement wrote
// them, and a row read back can always be updated by all its columns.
#include "core/data/Dataset.h"
#include "core/app/DemoSeed.h"
#include "core/data/SchemaCatalog.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ImportesExactosTest : public DbTest {};

TEST_F(ImportesExactosTest, AmountsComputedByStatementsAreStoredAsTheirFourDecimals) {
    db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus) VALUES ('01', '0001', 'TORRE', 'ACTIVA')"));
    struct Caso {
        const char* expresion;
        const char* esperado;
        double doble; // the double nearest the four decimals: what a bound Money becomes
    };
    const Caso casos[] = {
        {"0.1 + 0.2", "0.3", 0.3},
        {"6684719.07 + 0.01", "6684719.08", 6684719.08},
        {"1234567.8912 * 3", "3703703.6736", 3703703.6736},
        {"0.0001 * 7 - 0.0002", "0.0005", 0.0005},
        {"-(0.7 + 0.1)", "-0.8", -0.8},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.expresion);
        db().execute(S("UPDATE KRVObra SET Presupuesto = %1, Comprometido = Presupuesto WHERE Obra = '0001'")
                         .arg(S(c.expresion)));
        QSqlQuery q = db().exec(S("SELECT Presupuesto, Comprometido FROM KRVObra WHERE Obra = '0001'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromVariant(q.value(0)), m(c.esperado));
        EXPECT_EQ(q.value(0).toDouble(), c.doble);
        q.finish();

        // Inserted rows too: a budget entry whose amount a statement computed.
        db().execute(S("DELETE FROM KRVObraPresupuesto"));
        db().execute(S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
                       "Presupuesto) VALUES ('01', '0001', '001', '01', '0001', ?, %1)")
                         .arg(S(c.expresion)),
                     {QDate(2026, 1, 1)});
        EXPECT_EQ(db().scalar(S("SELECT Presupuesto FROM KRVObraPresupuesto")).toDouble(), c.doble);
    }
}

// A table that the frame updates by all columns, every row of it: one column is changed and
// posted, then changed back and posted, each update naming the row by every value it read.
void editaCadaRenglon(Database& db, const TableDef& table) {
    const ColumnDef* cambia = nullptr;
    for (const ColumnDef& c : table.columns)
        if (!table.isKey(c.name) && c.type == ColumnType::Money) {
            cambia = &c;
            break;
        }
    if (!cambia)
        for (const ColumnDef& c : table.columns)
            if (!table.isKey(c.name) && c.type == ColumnType::Text && c.length > 0) {
                cambia = &c;
                break;
            }
    if (!cambia) return;
    Dataset ds(db, table, nullptr);
    ds.open();
    for (int r = 0; r < ds.recordCount(); ++r) {
        ds.moveTo(r);
        const QVariant antes = ds.value(cambia->name);
        if (cambia->type == ColumnType::Money)
            ds.setMoney(cambia->name, ds.money(cambia->name) + Money::fromUnits(1));
        else
            ds.setValue(cambia->name, antes.toString() == S("Z") ? S("Y") : S("Z"));
        ASSERT_NO_THROW(ds.post()) << table.name.toStdString() << " row " << r;
        ds.setValue(cambia->name, antes);
        ASSERT_NO_THROW(ds.post()) << table.name.toStdString() << " row " << r;
    }
}

TEST_F(ImportesExactosTest, EveryDemoRowOfEveryTableUpdatedByAllColumnsPostsWithoutAConflict) {
    seedDemo(db(), S("PLYHUD5072"), tdb->folder() + S("/documentos"));
    int tablas = 0;
    int renglones = 0;
    for (const QString& name : SchemaCatalog::instance().tableNames()) {
        const TableDef& t = SchemaCatalog::instance().require(name);
        if (t.updateMode != UpdateMode::ByAllColumns) continue;
        const int n = db().scalar(S("SELECT COUNT(*) FROM ") + t.name).toInt();
        if (n == 0) continue;
        SCOPED_TRACE(t.name.toStdString());
        editaCadaRenglon(db(), t);
        ++tablas;
        renglones += n;
    }
    // The demo fills the works, their account trees and the catalogs: the check reached them.
    EXPECT_GE(tablas, 10);
    EXPECT_GT(renglones, 100);
}

} // namespace
