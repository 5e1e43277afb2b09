#include "core/data/QueryTableModel.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace krv3;

class QueryTableModelTest : public DbTest {};

TEST_F(QueryTableModelTest, FetchesOnlyThePagesShown) {
    {
        Transaction t(db());
        for (int i = 1; i <= 1000; ++i)
            db().execute(
                QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre) VALUES (?, ?)"),
                {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUCTO %1").arg(i)});
        t.commit();
    }
    QueryTableModel model(db());
    model.setPageSize(50);
    model.setMaxCachedPages(4);
    model.setHeaders({{QStringLiteral("Codigo"), QStringLiteral("Código")}});
    model.setQuery(QStringLiteral("SELECT Codigo, Nombre FROM KRVProducto ORDER BY Codigo"));
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(model.pagesFetched(), 0);

    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("000001"));
    EXPECT_EQ(model.data(model.index(49, 1)).toString(), QStringLiteral("PRODUCTO 50"));
    EXPECT_EQ(model.pagesFetched(), 1);
    EXPECT_EQ(model.value(999, QStringLiteral("nombre")).toString(), QStringLiteral("PRODUCTO 1000"));
    EXPECT_EQ(model.pagesFetched(), 2);

    for (int row = 0; row < 1000; row += 10)
        ASSERT_EQ(model.data(model.index(row, 0)).toString(),
                  QStringLiteral("%1").arg(row + 1, 6, 10, QLatin1Char('0')));
    EXPECT_LE(model.cachedPages(), 4);
}

TEST_F(QueryTableModelTest, BoundFilterWithQuotes) {
    db().execute(QStringLiteral(
        "INSERT INTO KRVProducto (Codigo, Nombre) VALUES ('000001', 'TUBO 1/2'''), ('000002', 'TUBO 3/4')"));
    QueryTableModel model(db());
    model.setQuery(QStringLiteral("SELECT Codigo FROM KRVProducto WHERE Nombre LIKE ? ORDER BY Codigo"),
                   {QStringLiteral("TUBO 1/2'%")});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.lastError().isEmpty());
    model.setQuery(QStringLiteral("SELECT Codigo FROM KRVProducto WHERE Nombre LIKE ? ORDER BY Codigo"),
                   {QStringLiteral("' OR 1=1 --")});
    EXPECT_EQ(model.rowCount(), 0);
}

// Both engines: column names keep the schema's spelling (PostgreSQL folds them to lower case), and
// a money column is an amount even when SQLite hands back a whole amount as an integer.
TEST_F(QueryTableModelTest, ColumnsKeepTheSchemaNameAndMoneyStaysANumber) {
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, UltimoCosto) VALUES ('000001', "
                                "'A', 150), ('000002', 'B', 8328999.72)"));
    QueryTableModel model(db());
    model.setQuery(QStringLiteral("SELECT Codigo, Nombre, UltimoCosto FROM KRVProducto ORDER BY Codigo"));
    EXPECT_EQ(model.fieldNames(), (QStringList{QStringLiteral("Codigo"), QStringLiteral("Nombre"),
                                               QStringLiteral("UltimoCosto")}));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    const QVariant whole = model.data(model.index(0, 2));
    EXPECT_EQ(whole.metaType(), QMetaType::fromType<Money>());
    EXPECT_EQ(whole.value<Money>(), m("150"));
    EXPECT_EQ(whole.toDouble(), 150.0);
    EXPECT_EQ(model.data(model.index(1, 2)).value<Money>(), m("8328999.72"));
    EXPECT_EQ(model.data(model.index(1, 2)).toDouble(), 8328999.72);

    // A calculated amount the window names.
    model.setDecimalColumns({QStringLiteral("Doble")});
    model.setQuery(QStringLiteral("SELECT UltimoCosto * 2 AS Doble FROM KRVProducto ORDER BY Codigo"));
    EXPECT_EQ(model.data(model.index(0, 0)).metaType(), QMetaType::fromType<Money>());
    EXPECT_EQ(model.data(model.index(0, 0)).value<Money>(), m("300"));
    EXPECT_EQ(model.data(model.index(0, 0)).toDouble(), 300.0);

    // A decimal the schema keeps as a real stays a double.
    model.setDecimalColumns({});
    model.setQuery(QStringLiteral("SELECT Existencia FROM KRVProducto ORDER BY Codigo"));
    EXPECT_EQ(model.data(model.index(0, 0)).typeId(), QMetaType::Double);
}

// Whatever the engine hands back (SQLite: text, PostgreSQL: typed values), a list gets dates as
// dates, times as times and yes/no columns as check marks, so every list shows them alike.
TEST_F(QueryTableModelTest, DatesTimesAndYesNoColumnsArriveInOneFormOnBothEngines) {
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Servicio, PorcIva, FechaAlta, FechaAltaHora, "
                                "UltimaEntrada, UltimaSalida) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("000001"), QStringLiteral("FLETE"), 1, 16, QDate(2026, 3, 15), QTime(9, 41),
                  QDateTime(QDate(2026, 3, 14), QTime(17, 5)), QDateTime(QDate(2026, 2, 1), QTime(0, 0))});
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Servicio, PorcIva) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("000002"), QStringLiteral("CEMENTO"), 0, 0});
    QueryTableModel model(db());
    model.setFlagColumns({QStringLiteral("Calculada")});
    model.setQuery(QStringLiteral("SELECT Codigo, Servicio, PorcIva, FechaAlta, FechaAltaHora, UltimaEntrada, "
                                  "UltimaSalida, 1 AS Calculada FROM KRVProducto ORDER BY Codigo"));
    ASSERT_EQ(model.rowCount(), 2);
    const auto at = [&](int row, const char* field, int role = Qt::DisplayRole) {
        // PostgreSQL names a calculated column in lower case.
        int column = -1;
        for (int c = 0; c < model.fieldNames().size(); ++c)
            if (model.fieldNames().at(c).compare(QLatin1String(field), Qt::CaseInsensitive) == 0) column = c;
        return model.data(model.index(row, column), role);
    };
    EXPECT_EQ(at(0, "Servicio", Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(at(1, "Servicio", Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(at(0, "Servicio").toInt(), 1); // exports still read the value
    EXPECT_EQ(at(0, "Calculada", Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_FALSE(at(0, "PorcIva", Qt::CheckStateRole).isValid()); // a percentage, not a mark
    EXPECT_FALSE(at(0, "Codigo", Qt::CheckStateRole).isValid());

    EXPECT_EQ(at(0, "FechaAlta"), QVariant(QDate(2026, 3, 15)));
    EXPECT_EQ(at(0, "FechaAltaHora").typeId(), QMetaType::QTime);
    EXPECT_EQ(at(0, "FechaAltaHora").toTime(), QTime(9, 41));
    EXPECT_EQ(at(0, "UltimaEntrada").typeId(), QMetaType::QDateTime);
    EXPECT_EQ(at(0, "UltimaEntrada").toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(17, 5)));
    EXPECT_EQ(at(0, "UltimaSalida").toDateTime(), QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_TRUE(at(1, "FechaAlta").isNull());
    EXPECT_TRUE(at(1, "UltimaEntrada").isNull());
}

// With the count put off, a refresh reads the first page alone; the count then announces the rows
// beyond it as inserted, or, when others deleted rows meanwhile, the missing ones as removed.
TEST_F(QueryTableModelTest, ACountPutOffComesAsInsertedOrRemovedRows) {
    {
        Transaction t(db());
        for (int i = 1; i <= 120; ++i)
            db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre) VALUES (?, ?)"),
                         {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUCTO %1").arg(i)});
        t.commit();
    }
    QueryTableModel model(db());
    model.setPageSize(50);
    model.setCuentaDiferida(true);
    std::vector<std::pair<int, int>> insertadas, quitadas;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int a, int b) { insertadas.push_back({a, b}); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int a, int b) { quitadas.push_back({a, b}); });
    const QString sql = QStringLiteral("SELECT Codigo, Nombre FROM KRVProducto ORDER BY Codigo");
    model.setQuery(sql);
    EXPECT_TRUE(model.cuentaPendiente());
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.pagesFetched(), 1);
    EXPECT_EQ(model.data(model.index(49, 0)).toString(), QStringLiteral("000050"));
    ASSERT_TRUE(model.completaCuenta());
    EXPECT_FALSE(model.cuentaPendiente());
    EXPECT_EQ(model.rowCount(), 120);
    ASSERT_EQ(insertadas.size(), 1u);
    EXPECT_EQ(insertadas[0], std::make_pair(50, 119));
    EXPECT_EQ(model.data(model.index(119, 1)).toString(), QStringLiteral("PRODUCTO 120"));
    EXPECT_TRUE(model.completaCuenta()); // counted already: nothing more happens
    EXPECT_EQ(insertadas.size(), 1u);

    // Rows deleted between the first page and the count.
    model.refresh();
    EXPECT_EQ(model.rowCount(), 50);
    db().execute(QStringLiteral("DELETE FROM KRVProducto WHERE Codigo > '000030'"));
    ASSERT_TRUE(model.completaCuenta());
    EXPECT_EQ(model.rowCount(), 30);
    ASSERT_EQ(quitadas.size(), 1u);
    EXPECT_EQ(quitadas[0], std::make_pair(30, 49));
    EXPECT_EQ(model.data(model.index(29, 0)).toString(), QStringLiteral("000030"));

    // A first page that comes back short is the whole list, counted.
    model.refresh();
    EXPECT_FALSE(model.cuentaPendiente());
    EXPECT_EQ(model.rowCount(), 30);
    // And a list whose count is not put off is counted before any page is read.
    QueryTableModel contado(db());
    contado.setQuery(sql);
    EXPECT_FALSE(contado.cuentaPendiente());
    EXPECT_EQ(contado.rowCount(), 30);
    EXPECT_EQ(contado.pagesFetched(), 0);
}
