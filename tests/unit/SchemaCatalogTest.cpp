/*
 * Tests `SchemaCatalog`, which reads SQL DDL scripts into table definitions with column types,
 * lengths, keys and defaults. One test parses an inline script. The others check the catalogue
 * returned by `instance()`, including its update modes and keys. The last checks `toBindValue`,
 * which converts a value to the form bound for a given column type.
 */
#include "core/data/SchemaCatalog.h"

#include <QDate>
#include <QTime>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

TEST(SchemaCatalog, ParsesColumnsTypesAndKeys) {
    // The leading `--` comment is ignored. The constraint line sets the key and is not counted as
    // a column, and the CREATE INDEX adds a second statement.
    const SchemaCatalog c = SchemaCatalog::parse({QStringLiteral(
        "-- a comment\nCREATE TABLE T1 (\n    A VARCHAR(6) NOT NULL,\n    B NUMERIC(19,4) DEFAULT 0,\n"
        "    C DOUBLE PRECISION DEFAULT 0,\n    D SMALLINT DEFAULT 0,\n    E DATE,\n    F TIME,\n    G "
        "TIMESTAMP,\n"
        "    H TEXT,\n    I INTEGER,\n    CONSTRAINT PK_T1 PRIMARY KEY (A, I)\n);\nCREATE INDEX ix_T1_B ON "
        "T1 (B);\n")});
    // Looked up as "t1" while the script declares T1, so table lookup is case-insensitive here.
    const TableDef& t = c.require(QStringLiteral("t1"));
    ASSERT_EQ(t.columns.size(), 9u);
    EXPECT_EQ(t.key, (QStringList{QStringLiteral("A"), QStringLiteral("I")}));
    EXPECT_EQ(t.column(QStringLiteral("A"))->length, 6);
    // NUMERIC(19,4) maps to Money and DOUBLE PRECISION to Real.
    EXPECT_EQ(t.column(QStringLiteral("B"))->type, ColumnType::Money);
    EXPECT_EQ(t.column(QStringLiteral("C"))->type, ColumnType::Real);
    EXPECT_EQ(t.column(QStringLiteral("D"))->type, ColumnType::SmallInt);
    EXPECT_EQ(t.column(QStringLiteral("E"))->type, ColumnType::Date);
    EXPECT_EQ(t.column(QStringLiteral("F"))->type, ColumnType::Time);
    EXPECT_EQ(t.column(QStringLiteral("G"))->type, ColumnType::Timestamp);
    // TEXT without a length reports 0.
    EXPECT_EQ(t.column(QStringLiteral("H"))->length, 0);
    EXPECT_EQ(c.statements().size(), 2);
    EXPECT_EQ(t.column(QStringLiteral("B"))->defaultValue.toDouble(), 0.0);
    // `DEFAULT 0` gives a non-null zero, while E, with no DEFAULT, has a null default.
    EXPECT_FALSE(t.column(QStringLiteral("B"))->defaultValue.isNull());
    EXPECT_TRUE(t.column(QStringLiteral("E"))->defaultValue.isNull());
}

TEST(SchemaCatalog, DefaultsOfTheParameterRow) {
    const TableDef& p = SchemaCatalog::instance().require(QStringLiteral("KRVParam"));
    EXPECT_EQ(p.column(QStringLiteral("MailPuerto"))->defaultValue.toInt(), 25);
    EXPECT_EQ(p.column(QStringLiteral("FechaHoraTipo"))->defaultValue.toInt(), 1);
    EXPECT_EQ(p.column(QStringLiteral("ProveedorDigitos"))->defaultValue.toInt(), 4);
    EXPECT_TRUE(p.column(QStringLiteral("MonedaBase"))->defaultValue.isNull());
}

TEST(SchemaCatalog, ShippedSchemaDescribesTheCoreTables) {
    const SchemaCatalog& c = SchemaCatalog::instance();
    for (const char* name :
         {"KRVParam",           "KRVFolio",     "KRVOficina", "KRVCiaFolio", "KRVUsuario", "KRVUsuarioLog",
          "KRVProducto",        "KRVProveedor", "KRVOCC",     "KRVRecC",     "KRVRecPago", "KRVObra",
          "KRVObraPresupuesto", "KRVContrato",  "KRVRep",     "QALProducto", "QALCuenta",  "KRVCia",
          "KRVMotivoC",         "KRVObraTipo"})
        EXPECT_NE(c.table(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(c.require(QStringLiteral("KRVProveedor")).updateMode, UpdateMode::ByKey);
    EXPECT_EQ(c.require(QStringLiteral("KRVObra")).updateMode, UpdateMode::ByAllColumns);
    EXPECT_EQ(c.require(QStringLiteral("KRVProveedor")).key,
              (QStringList{QStringLiteral("Oficina"), QStringLiteral("Clave")}));
    // Every table but the insert-only logs has a key, so rows can be named.
    for (const QString& name : c.tableNames()) {
        const TableDef& t = c.require(name);
        // The two insert-only log tables are the only ones allowed to have no key.
        if (name != QLatin1String("KRVUsuarioLog") && name != QLatin1String("KRVProveedorMS")) {
            EXPECT_FALSE(t.key.isEmpty()) << name.toStdString();
        }
    }
}

TEST(SchemaCatalog, BindValuesByColumnType) {
    // Money is bound as text with four decimals, matching the NUMERIC(19,4) scale.
    EXPECT_EQ(toBindValue(ColumnType::Money, QVariant(12.5)).toString(), QStringLiteral("12.5000"));
    // A boolean is bound as 1 for a SmallInt column.
    EXPECT_EQ(toBindValue(ColumnType::SmallInt, QVariant(true)).toInt(), 1);
    EXPECT_EQ(toBindValue(ColumnType::Date, QVariant(QStringLiteral("2020-02-29"))).toDate(),
              QDate(2020, 2, 29));
    EXPECT_TRUE(toBindValue(ColumnType::Money, QVariant()).isNull());
    // The time string with milliseconds, as SQLite returns it, parses to a QTime.
    EXPECT_EQ(toBindValue(ColumnType::Time, QVariant(QStringLiteral("07:08:09.000"))).toTime(),
              QTime(7, 8, 9));
}
