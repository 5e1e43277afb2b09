#include "core/app/ListaModulos.h"
#include "core/catalogs/ProductoRules.h"
#include "core/catalogs/ProveedorRules.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/data/RegistroReglas.h"
#include "core/data/SchemaCatalog.h"
#include "core/session/Usuarios.h"
#include "core/works/DetallesObra.h"
#include "core/works/ObraRules.h"
#include "tests/support/TestDatabase.h"

#include <functional>

using namespace krv3;

namespace {

class RegistroReglasTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        db().execute(QStringLiteral("INSERT INTO KRVFolio (Sistema, FolioProducto) VALUES ('KRV', 7)"));
        db().execute(QStringLiteral(
            "INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase) VALUES ('KRV', 16, 'PESOS')"));
        CargaParametros(*ctx);
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(QStringLiteral("all"), &ok);
        ctx->usuario.Usuario = QStringLiteral("ANA LOPEZ");
        ui.clear();
    }
};

template <class R> bool es(Rules* r) { return dynamic_cast<R*>(r) != nullptr; }

} // namespace

// A dataset opened by table carries the rules the table's module registered, of the right kind.
TEST_F(RegistroReglasTest, ADatasetOpenedByTableCarriesItsModulesRules) {
    const struct {
        const char* tabla;
        std::function<bool(Rules*)> suyas;
    } cases[] = {
        {"KRVProducto", es<ProductoRules>},
        {"KRVProveedor", es<ProveedorRules>},
        {"KRVObra", es<ObraRules>},
        {"KRVObraCuenta", es<CuentaObraRules>},
        {"KRVObraSubCuenta", es<CuentaObraRules>},
        {"KRVObraSubSubCuenta", es<CuentaObraRules>},
        {"KRVObraPresupuesto", es<PresupuestoObraRules>},
        {"KRVObraFicha", es<FichaObraRules>},
        {"KRVObraPresupuestoA", es<PresupuestoAnualObraRules>},
        {"KRVObraDoc", es<ObraDocRules>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabla);
        Dataset ds(*ctx, QString::fromLatin1(c.tabla));
        ASSERT_NE(ds.rules(), nullptr);
        EXPECT_TRUE(c.suyas(ds.rules()));
    }
    // Two datasets never share one rules object.
    Dataset a(*ctx, QStringLiteral("KRVObra")), b(*ctx, QStringLiteral("KRVObra"));
    EXPECT_NE(a.rules(), b.rules());
    // A lookup table is rule-free.
    EXPECT_EQ(Dataset(*ctx, QStringLiteral("KRVOficina")).rules(), nullptr);
}

// The rules act though the test gave none: defaults on a new product and the required-field
// refusal naming the field.
TEST_F(RegistroReglasTest, TheRegisteredRulesActOnADatasetGivenNoRules) {
    Dataset prod(*ctx, QStringLiteral("KRVProducto"));
    prod.open(QStringLiteral("1 = 0"));
    prod.append();
    EXPECT_EQ(prod.text(QStringLiteral("Codigo")), QStringLiteral("NA"));
    EXPECT_EQ(prod.text(QStringLiteral("Moneda")), QStringLiteral("PESOS"));
    EXPECT_EQ(prod.text(QStringLiteral("Capturo")), QStringLiteral("ANA LOPEZ"));
    prod.setValue(QStringLiteral("Modelo"), QStringLiteral("GRIS"));
    QString campo;
    try {
        prod.post();
    } catch (const Abort& a) {
        campo = a.campo();
    }
    EXPECT_EQ(campo, QStringLiteral("Nombre"));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Falta Alimentar el Nombre del Producto. No Factible...")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProducto")).toInt(), 0);

    prod.setValue(QStringLiteral("Nombre"), QStringLiteral("CEMENTO"));
    prod.post();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Codigo FROM KRVProducto")).toString(), QStringLiteral("000008"));
}

// Every table a module registers exists, and none of them opens without rules unless the opener
// says so by passing them (nullptr included).
TEST_F(RegistroReglasTest, ARuledTableIsRefusedWithoutRules) {
    const QStringList tablas = RegistroReglas::global().tablas();
    for (const char* t : {"KRVPRODUCTO", "KRVPROVEEDOR", "KRVPROVEEDORCALIFICACION", "KRVPROVEEDORDOC", "KRVOBRA",
                          "KRVOBRADOC", "KRVREP"})
        EXPECT_TRUE(tablas.contains(QString::fromLatin1(t))) << t;
    for (const QString& t : tablas) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_NO_THROW(SchemaCatalog::instance().require(t));
        try {
            Dataset ds(db(), t);
            ADD_FAILURE() << "opened without its rules";
        } catch (const DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("no se abre sin ellas")));
        }
        EXPECT_NO_THROW(Dataset(db(), t, nullptr));
    }
    EXPECT_NO_THROW(Dataset(db(), QStringLiteral("KRVOficina")));
}

// Rules that follow their opener (a supplier's surveys, a report module's catalog) are not made
// up by the registry: opening those tables by name is refused.
TEST_F(RegistroReglasTest, TablesWhoseRulesComeFromTheOpenerAreNotOpenedByName) {
    for (const char* t : {"KRVProveedorCalificacion", "KRVProveedorDoc", "KRVRep"}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(Dataset(*ctx, QString::fromLatin1(t)), DbError);
    }
}

// Until the modules registered, nothing is opened by table: a program that forgot to load them
// must not edit ruled tables rule-free.
TEST_F(RegistroReglasTest, NothingIsCreatedBeforeTheModulesRegistered) {
    RegistroReglas r;
    r.registra(QStringLiteral("KRVProducto"), [](AppContext&) { return std::unique_ptr<Rules>(new Rules); });
    EXPECT_TRUE(r.tieneReglas(QStringLiteral("krvproducto")));
    EXPECT_FALSE(r.tieneReglas(QStringLiteral("KRVOficina")));
    EXPECT_THROW(r.crea(*ctx, QStringLiteral("KRVProducto")), DbError);
    EXPECT_THROW(r.crea(*ctx, QStringLiteral("KRVOficina")), DbError);
    r.setCompleto(true);
    EXPECT_NE(r.crea(*ctx, QStringLiteral("KRVProducto")), nullptr);
    EXPECT_EQ(r.crea(*ctx, QStringLiteral("KRVOficina")), nullptr);
}
