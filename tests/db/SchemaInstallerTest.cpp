/*
 * Checks the schema that the test database is built with. The installed version must equal the
 * current one, and every table the catalog describes must answer a query naming all its columns. A
 * second upgrade must change nothing, a repeated primary key must fail as a key violation, and
 * money columns must keep four decimals through storage and sums.
 */
#include "core/data/SchemaInstaller.h"
#include "core/common/Money.h"
#include "core/data/SchemaCatalog.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

class SchemaInstallerTest : public DbTest {};

TEST_F(SchemaInstallerTest, EveryDescribedTableExistsWithItsColumns) {
    EXPECT_EQ(SchemaInstaller::installedVersion(db()), SchemaInstaller::currentVersion());
    const SchemaCatalog& catalog = SchemaCatalog::instance();
    for (const QString& name : catalog.tableNames()) {
        const TableDef& t = catalog.require(name);
        QStringList cols;
        for (const ColumnDef& c : t.columns)
            cols << c.name;
        // The WHERE 1 = 0 clause returns no rows, so the statement fails only when the table or
        // one of its columns is missing. The table name is streamed into the failure message to
        // say which one failed.
        EXPECT_NO_THROW(db().exec(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                                  QStringLiteral(" FROM ") + name + QStringLiteral(" WHERE 1 = 0")))
            << name.toStdString();
    }
}

TEST_F(SchemaInstallerTest, UpgradeIsIdempotent) {
    // On an installed database the upgrade is expected to return 0. The version table must then
    // hold as many rows as the current version number.
    EXPECT_EQ(SchemaInstaller::upgrade(db()), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRV3Esquema")).toInt(),
              SchemaInstaller::currentVersion());
}

TEST_F(SchemaInstallerTest, PrimaryKeysRefuseDuplicates) {
    db().execute(
        QStringLiteral("INSERT INTO KRVProveedor (Oficina, Clave, Empresa) VALUES ('01', '0001', 'A')"));
    try {
        db().execute(
            QStringLiteral("INSERT INTO KRVProveedor (Oficina, Clave, Empresa) VALUES ('01', '0001', 'B')"));
        // This line is reached only if the second insert with the same Oficina and Clave was
        // accepted.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
    }
}

TEST_F(SchemaInstallerTest, MoneyColumnsKeepFourDecimalsExactly) {
    db().execute(QStringLiteral("INSERT INTO KRVObra (Oficina, Obra, Presupuesto) VALUES ('01', '0001', ?)"),
                 {QStringLiteral("12345678.1234")});
    db().execute(QStringLiteral("INSERT INTO KRVObra (Oficina, Obra, Presupuesto) VALUES ('01', '0002', ?)"),
                 {QStringLiteral("0.0001")});
    EXPECT_EQ(
        Money::fromVariant(db().scalar(QStringLiteral("SELECT Presupuesto FROM KRVObra WHERE Obra = '0001'")))
            .toString(4),
        QStringLiteral("12345678.1234"));
    // The two stored amounts add up to 12345678.1234 + 0.0001 = 12345678.1235. The test expects
    // the fourth decimal to come back exactly.
    EXPECT_EQ(
        Money::fromVariant(db().scalar(QStringLiteral("SELECT ROUND(SUM(Presupuesto), 4) FROM KRVObra")))
            .toString(4),
        QStringLiteral("12345678.1235"));
}
