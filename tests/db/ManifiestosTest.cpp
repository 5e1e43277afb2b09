/*
 * Checks that the module manifests drive both the demo seed and the program's registries.
 * seedDemoModulos inserts the common company rows plus the demo rows of only the named modules,
 * and seedDemo seeds every module. verificaciones, ReportProviders::busca, comandoRegistrado and
 * infoModulo must return what the manifests declare.
 */
#include "core/app/DemoSeed.h"
#include "core/app/ListaModulos.h"
#include "core/data/ReportProviders.h"
#include "core/session/Modulos.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

class ManifiestosTest : public DbTest {
  protected:
    int count(const char* table) {
        // The table name is pasted into the SQL text; here it only ever comes from literals.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    void seed(const QStringList& modulos) {
        seedDemoModulos(db(), QStringLiteral("PLYHUD5072"), tdb->folder() + QStringLiteral("/documentos"), modulos);
    }
};

// The tables whose demo rows each module brings.
const struct {
    const char* modulo;
    std::vector<const char*> tablas;
} Filas[] = {
    {"catalogs", {"KRVProducto", "KRVProveedor"}},
    {"works", {"KRVObra", "KRVObraSubSubCuenta"}},
    {"contracts", {"KRVContrato", "KRVContratoSubSubCuenta"}},
    {"orders", {"KRVOCC", "KRVOCSubSubCuenta"}},
    {"session", {"KRVUsuario"}},
    {"reports", {"KRVRep"}},
};

} // namespace

// Seeding one module brings its rows and no other module's; the company comes every time.
TEST_F(ManifiestosTest, AChosenModuleSeedsItsOwnRowsOnly) {
    for (const auto& elegido : Filas) {
        SCOPED_TRACE(elegido.modulo);
        // The database is rebuilt for each module so that rows from the previous iteration do not
        // count. A skipped fixture ends the test.
        DbTest::TearDown();
        DbTest::SetUp();
        if (IsSkipped()) return;
        seed({QString::fromLatin1(elegido.modulo)});
        // The two offices and the one parameter row come whatever module is chosen.
        EXPECT_EQ(count("KRVOficina"), 2);
        EXPECT_EQ(count("KRVParam"), 1);
        for (const auto& m : Filas)
            for (const char* t : m.tablas) {
                // Entries are compared by address to tell the chosen module from the rest.
                if (&m == &elegido)
                    EXPECT_GT(count(t), 0) << t;
                else
                    EXPECT_EQ(count(t), 0) << t;
            }
    }
}

TEST_F(ManifiestosTest, NoModuleLeavesJustTheCompany) {
    seed({});
    EXPECT_EQ(count("KRVOficina"), 2);
    // Cities are among the company rows, so they appear even with no module.
    EXPECT_GT(count("KRVCiudad"), 0);
    for (const auto& m : Filas)
        for (const char* t : m.tablas)
            EXPECT_EQ(count(t), 0) << t;
}

TEST_F(ManifiestosTest, TheFullDemoIsEveryModule) {
    EXPECT_EQ(nombresModulos(), (QStringList{QStringLiteral("catalogs"), QStringLiteral("works"),
                                             QStringLiteral("contracts"), QStringLiteral("orders"), QStringLiteral("receptions"), QStringLiteral("payments"), QStringLiteral("session"), QStringLiteral("reports")}));
    seedDemo(db(), QStringLiteral("PLYHUD5072"), tdb->folder() + QStringLiteral("/documentos"));
    for (const auto& m : Filas)
        for (const char* t : m.tablas)
            EXPECT_GT(count(t), 0) << t;
}

// The checks, report providers and commands the manifests declare are what the program runs.
TEST(Manifiestos, ChecksProvidersAndCommandsComeFromTheManifests) {
    QStringList checks;
    for (const Verificacion& v : verificaciones())
        checks << v.nombre;
    EXPECT_EQ(checks, (QStringList{QStringLiteral("Folios"), QStringLiteral("Saldos de Proveedores"),
                                   QStringLiteral("Presupuestos"), QStringLiteral("Contratos"),
                                   QStringLiteral("Ordenes de Compra"), QStringLiteral("Recepciones"),
                                   QStringLiteral("Pagos de Recepciones"), QStringLiteral("Acumulados")}));

    // Each (sistema, modulo) pair must find a provider; the unknown pair 6/99 must give nullptr.
    for (auto [sistema, modulo] : {std::pair{1, 0}, {1, 1}, {6, 9}, {6, 10}, {6, 12}, {6, 21}, {6, 22}})
        EXPECT_NE(ReportProviders::busca(sistema, modulo), nullptr) << sistema << "/" << modulo;
    EXPECT_EQ(ReportProviders::busca(6, 99), nullptr);

    const struct {
        Modulo modulo;
        bool registrado;
        int posicion;
        const char* menu;
    } cases[] = {
        {Modulo::Proveedores, true, 30, nullptr}, {Modulo::Obras, true, 40, nullptr},
        {Modulo::Productos, true, 20, "Catálogos"}, {Modulo::Contratos, false, 60, nullptr},
        {Modulo::OrdenesCompra, false, 111, nullptr}, {Modulo::Pagos, false, 151, nullptr},
    };
    // A null menu is compared as an empty string; only Productos names a menu here.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.modulo));
        EXPECT_EQ(comandoRegistrado(c.modulo), c.registrado);
        EXPECT_EQ(infoModulo(c.modulo).modulo, int(c.modulo));
        EXPECT_EQ(infoModulo(c.modulo).posicion, c.posicion);
        EXPECT_EQ(QString::fromUtf8(infoModulo(c.modulo).menu ? infoModulo(c.modulo).menu : ""),
                  QString::fromUtf8(c.menu ? c.menu : ""));
    }
}
