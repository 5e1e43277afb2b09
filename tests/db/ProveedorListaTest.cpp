/*
 * Checks the supplier list query in three stages. First come the SQL text and bound values that
 * AplicaFiltroProveedor adds to the catalog's ListQuery for each filter and order, built without a
 * database. Next, the same queries run on the engine over the demo suppliers plus one extra. Last
 * come the demo seed's supplier counts, office counters and balances. Typed filter values reach
 * the engine only as bound parameters, and every list order ends in Oficina,Clave.
 */
#include "core/catalogs/ProveedorLista.h"
#include "core/catalogs/ProveedorRules.h"
#include "core/app/DemoSeed.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/SqlEsperado.h"
#include "tests/support/TestDatabase.h"


using namespace krv3;

// ---------------------------------------------------------------------------------------
// List statements, built headless

namespace {

// One statement case: the filter, the order index, the expected condition text, the bound values
// as strings and the expected ORDER BY columns.
struct Caso {
    const char* nombre;
    FiltroProveedor filtro;
    int orden;
    const char* where; // after the head, before " ORDER BY"
    QStringList binds;
    const char* orderBy;
};

// The catalog head with its ten orders, the starting point for every statement built here.
ListQuery catalogo() {
    ListQuery q(CabeceraCatalogoProveedor());
    q.setOrdenes(OrdenesCatalogoProveedor());
    return q;
}

} // namespace

// The filter's fields are, in order: the typed number, the name, the RFC, whether only active
// suppliers count, and the office. Activo comes first, the office before the name, and the name
// before the RFC. A name or RFC becomes a prefix match with trailing blanks dropped ("ACEROS  "
// binds "ACEROS%"), and a typed number loses its blanks ("1' --" binds "1'--").
TEST(ProveedorListaSql, ConditionsOrdersAndBoundValues) {
    const Caso casos[] = {
        {"nothing typed, all suppliers", {}, 0, "", {}, "Oficina,Clave"},
        {"active only",
         {QString(), QString(), QString(), true, QString()},
         1,
         " WHERE Activo = 1",
         {},
         "Empresa,Oficina,Clave"},
        {"typed number padded to the digits",
         {QStringLiteral("7"), QString(), QString(), true, QString()},
         0,
         " WHERE Activo = 1 AND Clave = ?",
         {QStringLiteral("0007")},
         "Oficina,Clave"},
        {"a number longer than the digits stays",
         {QStringLiteral("123456"), {}, {}, false, {}},
         5,
         " WHERE Clave = ?",
         {QStringLiteral("123456")},
         "SaldoPesos,Oficina,Clave"},
        {"name and RFC, trailing blanks dropped",
         {QString(), QStringLiteral("ACEROS  "), QStringLiteral("AV "), false, QString()},
         9,
         " WHERE Empresa LIKE ? AND RFC LIKE ?",
         {QStringLiteral("ACEROS%"), QStringLiteral("AV%")},
         "Servicio,Oficina,Clave"},
        {"hostile quote is a value, not SQL",
         {QString(), QStringLiteral("X' OR '1'='1"), QString(), true, QString()},
         3,
         " WHERE Activo = 1 AND Empresa LIKE ?",
         {QStringLiteral("X' OR '1'='1%")},
         "RFC,Oficina,Clave"},
        {"quote in the number too",
         {QStringLiteral("1' --"), QString(), QString(), false, QString()},
         4,
         " WHERE Clave = ?",
         {QStringLiteral("1'--")},
         "Telefono,Oficina,Clave"},
        {"picker's office",
         {QString(), QStringLiteral("CEM"), QString(), true, QStringLiteral("02")},
         2,
         " WHERE Activo = 1 AND Oficina = ? AND Empresa LIKE ?",
         {QStringLiteral("02"), QStringLiteral("CEM%")},
         "Contacto,Oficina,Clave"},
    };
    for (const Caso& c : casos) {
        ListQuery q = catalogo();
        q.setOrden(c.orden);
        // Typed numbers are padded to 4 digits: "7" binds "0007", while "123456" stays as typed.
        AplicaFiltroProveedor(q, c.filtro, 4);
        EXPECT_EQ(q.sql(),
                  comoSeEscribe(QStringLiteral("SELECT * FROM KRVProveedor") + QLatin1String(c.where) +
                                QStringLiteral(" ORDER BY ") + QLatin1String(c.orderBy)))
            << c.nombre;
        QStringList binds;
        for (const QVariant& v : q.binds())
            binds << v.toString();
        EXPECT_EQ(binds, c.binds) << c.nombre;
        // No single quote appears in the statement text; every typed quote travels in a bound
        // value.
        EXPECT_FALSE(q.sql().contains(QLatin1Char('\''))) << c.nombre;
    }
}

TEST(ProveedorListaSql, TenCatalogOrdersAndTwoPickerOrders) {
    const auto ordenes = OrdenesCatalogoProveedor();
    ASSERT_EQ(ordenes.size(), 10u);
    const QStringList etiquetas = {"Clave",           "Empresa",     "Contacto",          "RFC",
                                   "Teléfono",        "Saldo Pesos", "Tipo de Proveedor", "Tipo de Documento",
                                   "Código Especial", "Servicio"};
    // Every catalog order ends in Oficina,Clave, so rows with equal leading columns still come out
    // in a fixed order.
    for (size_t i = 0; i < ordenes.size(); ++i) {
        EXPECT_EQ(ordenes[i].etiqueta, etiquetas.at(qsizetype(i)));
        EXPECT_TRUE(ordenes[i].columnas.endsWith(QLatin1String("Oficina,Clave"))) << i;
    }
    const auto picker = OrdenesSelecProveedor();
    ASSERT_EQ(picker.size(), 2u);
    EXPECT_EQ(picker[OrdenSelecProveedorEmpresa].columnas, QStringLiteral("Empresa,Oficina,Clave"));
}

// Padding trims blanks first (" 42 " gives 0042), never cuts a longer number, and blanks alone
// give an empty key.
TEST(ProveedorListaSql, TypedNumberPadding) {
    EXPECT_EQ(ClaveProveedor(QStringLiteral("7"), 4), QStringLiteral("0007"));
    EXPECT_EQ(ClaveProveedor(QStringLiteral(" 42 "), 4), QStringLiteral("0042"));
    EXPECT_EQ(ClaveProveedor(QStringLiteral("7"), 6), QStringLiteral("000007"));
    EXPECT_EQ(ClaveProveedor(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(ClaveProveedor(QStringLiteral("  "), 4), QString());
}

// ---------------------------------------------------------------------------------------
// The same statements on the engine, over the demo suppliers

class ProveedorListaDbTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // Loads the demo data with its documents folder under the test database's folder. Then
        // adds supplier 0077 in office 01, whose name holds an apostrophe written doubled inside
        // the literal.
        seedDemo(db(), QStringLiteral("PLYHUD5072"), tdb->folder() + QStringLiteral("/documentos"));
        db().execute(QStringLiteral("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Activo) VALUES "
                                    "('01', '0077', 'FERRETERIA O''BRIEN', 1)"));
    }
    // Builds the list statement in the engine's dialect, runs it with its bound values and returns
    // "Oficina-Clave" for each row in result order.
    QStringList run(const FiltroProveedor& f, int orden = 0) {
        ListQuery q = catalogo();
        q.setDialect(db().dialect());
        q.setOrden(orden);
        AplicaFiltroProveedor(q, f, 4);
        QStringList keys;
        QSqlQuery r = db().exec(q.sql(), q.binds());
        while (r.next())
            keys << r.value(QStringLiteral("Oficina")).toString() + QLatin1Char('-') +
                        r.value(QStringLiteral("Clave")).toString();
        return keys;
    }
};

TEST_F(ProveedorListaDbTest, FiltersFindTheRightSuppliers) {
    // 13 rows: the 12 demo suppliers plus the one added in SetUp.
    EXPECT_EQ(run({}).size(), 13);
    FiltroProveedor activos;
    activos.soloActivos = true;
    EXPECT_EQ(run(activos).size(), 12); // the demo's inactive supplier is left out
    // "7" pads to 0007, held only in office 01; "2" pads to 0002, held in both offices.
    EXPECT_EQ(run({QStringLiteral("7"), {}, {}, false, {}}), QStringList{QStringLiteral("01-0007")});
    EXPECT_EQ(run({QStringLiteral("2"), {}, {}, false, {}}),
              (QStringList{QStringLiteral("01-0002"), QStringLiteral("02-0002")}));
    // A name prefix containing an apostrophe finds the supplier added in SetUp, because the quote
    // is bound rather than spliced into the text.
    EXPECT_EQ(run({{}, QStringLiteral("FERRETERIA O'B"), {}, false, {}}),
              QStringList{QStringLiteral("01-0077")});
    // Texts full of quotes are matched as literal values, and no supplier holds them.
    EXPECT_TRUE(run({{}, QStringLiteral("' OR '1'='1"), {}, false, {}}).isEmpty());
    EXPECT_TRUE(run({QStringLiteral("' OR ''='"), {}, {}, false, {}}).isEmpty());
    // The office filter narrows the same name: it is found in office 02 and not in 01.
    EXPECT_EQ(run({{}, QStringLiteral("BLOCKERA"), {}, true, QStringLiteral("02")}),
              QStringList{QStringLiteral("02-0001")});
    EXPECT_TRUE(run({{}, QStringLiteral("BLOCKERA"), {}, true, QStringLiteral("01")}).isEmpty());
}

TEST_F(ProveedorListaDbTest, EveryOrderRunsOnTheEngine) {
    // Each of the ten orders runs and returns all 13 rows; only their order differs.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(run({}, i).size(), 13) << i;
    const QStringList byName = run({}, 1);
    EXPECT_EQ(byName.first(), QStringLiteral("01-0001")); // ACEROS Y VARILLAS DEL NORTE
}

// ---------------------------------------------------------------------------------------
// Demo suppliers

TEST_F(ProveedorListaDbTest, DemoSuppliersBalancesEqualTheirLedger) {
    // With the extra supplier removed only demo rows remain, so verificaSaldosProveedores and the
    // counts below see the seed alone.
    db().execute(QStringLiteral("DELETE FROM KRVProveedor WHERE Clave = '0077'"));
    EXPECT_TRUE(verificaSaldosProveedores(db(), false).empty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedor")).toInt(), 12);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedor WHERE Activo = 0")).toInt(), 1);
    // One demo supplier has no email at all and another has an empty one, so both cases are
    // present.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedor WHERE Email IS NULL")).toInt(),
              1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedor WHERE Email = ''")).toInt(), 1);
    // The demo movements span three currencies and hold at least 30 rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT Moneda) FROM KRVProveedorMS")).toInt(), 3);
    EXPECT_GE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorMS")).toInt(), 30);
    // Each office's counter stands on its last supplier: the next one does not collide.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FolioProveedor FROM KRVOficina WHERE Clave = '01'")).toInt(),
              10);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FolioProveedor FROM KRVOficina WHERE Clave = '02'")).toInt(),
              2);
    // 64,000 pesos received; 3,200 dollars received and half of them paid.
    EXPECT_EQ(Money::fromVariant(db().scalar(QStringLiteral(
                  "SELECT SaldoDolares FROM KRVProveedor WHERE Oficina = '01' AND Clave = '0004'"))),
              m("1600"));
    EXPECT_EQ(Money::fromVariant(db().scalar(QStringLiteral(
                  "SELECT SaldoEuros FROM KRVProveedor WHERE Oficina = '01' AND Clave = '0009'"))),
              m("10150"));
}
