/*
 * Checks the product rules against a test database. New rows take catalog defaults and a six-digit
 * code from the shared counter in KRVFolio. A blank name or model refuses the post, and access
 * positions gate adding and deleting. Stock movements update the last cost kept in QALProducto.
 * Each test opens a Dataset on KRVProducto with ProductoRules attached, so append, setValue and
 * post run through the rules, and the expectations read both the dataset fields and the stored
 * rows.
 */
#include "core/catalogs/ProductoRules.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {
class ProductoTest : public DbTest {
  protected:
    // Seeds the product counter at 41 and the parameters row before CargaParametros reads them
    // into the context; the 16 percent VAT and PESOS currency that new products take match this
    // row.
    void SetUp() override {
        DbTest::SetUp();
        // When the base fixture has marked the test skipped, returns before touching the database.
        if (IsSkipped()) return;
        db().execute(QStringLiteral("INSERT INTO KRVFolio (Sistema, FolioProducto) VALUES ('KRV', 41)"));
        db().execute(QStringLiteral(
            "INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase) VALUES ('KRV', 16, 'PESOS')"));
        CargaParametros(*ctx);
        // Drops any messages raised while loading parameters, so a test's first message is its
        // own.
        ui.clear();
        // Positions 20 through 23 are the default; PositionsGuardAddAndDelete narrows this to 20
        // alone.
        grant(QStringLiteral("20-23"));
        ctx->usuario.Usuario = QStringLiteral("ANA LOPEZ");
    }
    // Replaces the user's access level with the one parsed from a positions text such as "20-23"
    // or "20".
    void grant(const QString& positions) {
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
    }
};
} // namespace

TEST_F(ProductoTest, NewProductTakesDefaultsAndTheNextSixDigitCode) {
    ProductoRules rules(*ctx);
    Dataset prod(db(), QStringLiteral("KRVProducto"), &rules);
    // A condition that matches no row opens the table empty, so append starts without loading any
    // product.
    prod.open(QStringLiteral("1 = 0"));
    prod.append();
    // Before post the code is still the placeholder NA; the real code is assigned when the row is
    // posted.
    EXPECT_EQ(prod.text(QStringLiteral("Codigo")), QStringLiteral("NA"));
    EXPECT_EQ(prod.text(QStringLiteral("Moneda")), QStringLiteral("PESOS"));
    EXPECT_EQ(prod.integer(QStringLiteral("PorcIva")), 16);
    EXPECT_EQ(prod.text(QStringLiteral("TipoProducto")), QStringLiteral("NA"));
    EXPECT_EQ(prod.text(QStringLiteral("Capturo")), QStringLiteral("ANA LOPEZ"));
    prod.setValue(QStringLiteral("Nombre"), QStringLiteral("CEMENTO GRIS"));
    prod.setValue(QStringLiteral("Modelo"), QStringLiteral("GRIS 50 KG"));
    prod.post();
    // The counter held 41, so post takes the next value, 42, and pads it to six digits: 000042.
    EXPECT_EQ(prod.text(QStringLiteral("Codigo")), QStringLiteral("000042"));
    EXPECT_EQ(prod.text(QStringLiteral("CapturoCambio")), QStringLiteral("ANA LOPEZ"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT Nombre FROM KRVProducto WHERE Codigo = '000042'")).toString(),
        QStringLiteral("CEMENTO GRIS"));

    // A code typed by hand is kept and the counter is not consumed: it still reads 42 after this
    // second post.
    prod.append();
    prod.setValue(QStringLiteral("Codigo"), QStringLiteral("ESP-01"));
    prod.setValue(QStringLiteral("Nombre"), QStringLiteral("ESPECIAL"));
    prod.setValue(QStringLiteral("Modelo"), QStringLiteral("UNICO"));
    prod.post();
    EXPECT_EQ(prod.text(QStringLiteral("Codigo")), QStringLiteral("ESP-01"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FolioProducto FROM KRVFolio")).toInt(), 42);
}

TEST_F(ProductoTest, ACodeTakenMeanwhileIsRenumbered) {
    // Another row already holds 000042, the value that counter 41 would give, so post moves on to
    // 000043.
    db().execute(
        QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre) VALUES ('000042', 'DE OTRO USUARIO')"));
    ProductoRules rules(*ctx);
    Dataset prod(db(), QStringLiteral("KRVProducto"), &rules);
    prod.open(QStringLiteral("1 = 0"));
    prod.append();
    prod.setValue(QStringLiteral("Nombre"), QStringLiteral("VARILLA"));
    prod.setValue(QStringLiteral("Modelo"), QStringLiteral("3/8"));
    prod.post();
    EXPECT_EQ(prod.text(QStringLiteral("Codigo")), QStringLiteral("000043"));
}

TEST_F(ProductoTest, NoCounterNoSave) {
    // With the counter row gone, post aborts with the folio error and no product row is written.
    db().execute(QStringLiteral("DELETE FROM KRVFolio"));
    ProductoRules rules(*ctx);
    Dataset prod(db(), QStringLiteral("KRVProducto"), &rules);
    prod.open(QStringLiteral("1 = 0"));
    prod.append();
    prod.setValue(QStringLiteral("Nombre"), QStringLiteral("X"));
    prod.setValue(QStringLiteral("Modelo"), QStringLiteral("Y"));
    EXPECT_THROW(prod.post(), Abort);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProducto")).toInt(), 0);
    EXPECT_EQ(ui.messages.value(0), QStringLiteral("Error al Asignar Folio: 'FolioProducto'."));
}

TEST_F(ProductoTest, NameAndModelAreRequiredAndTheRefusalNamesTheField) {
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Modelo) VALUES ('000001', 'A', 'B')"));
    // Each case sets name and model on a new row (nuevo) or on the stored 000001 (edit), and gives
    // the field the Abort must carry and the single message shown. Blanks alone count as missing,
    // as the three-space model shows; when both are empty the name is reported.
    const struct {
        bool nuevo;
        const char* nombre;
        const char* modelo;
        const char* campo;
        const char* mensaje;
    } cases[] = {
        {true, "CEMENTO", "", "Modelo", "Falta Alimentar el Modelo del Producto. No Factible..."},
        {true, "CEMENTO", "   ", "Modelo", "Falta Alimentar el Modelo del Producto. No Factible..."},
        {true, "", "GRIS", "Nombre", "Falta Alimentar el Nombre del Producto. No Factible..."},
        {true, "", "", "Nombre", "Falta Alimentar el Nombre del Producto. No Factible..."},
        {false, "A", "", "Modelo", "Falta Alimentar el Modelo del Producto. No Factible..."},
    };
    for (const auto& c : cases) {
        ui.clear();
        ProductoRules rules(*ctx);
        Dataset prod(db(), QStringLiteral("KRVProducto"), &rules);
        // Opening on 000001 gives edit a stored row to change; append starts a new row either way.
        prod.open(QStringLiteral("Codigo = '000001'"));
        if (c.nuevo)
            prod.append();
        else
            prod.edit();
        prod.setValue(QStringLiteral("Nombre"), QString::fromUtf8(c.nombre));
        prod.setValue(QStringLiteral("Modelo"), QString::fromUtf8(c.modelo));
        // Stays empty if post does not throw, which then fails the field comparison.
        QString campo;
        try {
            prod.post();
        } catch (const Abort& a) {
            campo = a.campo();
        }
        EXPECT_EQ(campo, QString::fromLatin1(c.campo)) << c.nombre << "/" << c.modelo;
        EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_TRUE(prod.isEditing()); // what was typed stays for the user to complete
        // A refused post writes nothing: still one row, its model still B, and the counter still
        // at 41.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProducto")).toInt(), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT Modelo FROM KRVProducto")).toString(), QStringLiteral("B"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT FolioProducto FROM KRVFolio")).toInt(), 41);
    }
}

TEST_F(ProductoTest, PositionsGuardAddAndDelete) {
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre) VALUES ('000001', 'A')"));
    // Only position 20 remains; the messages show that adding needs 21 and deleting needs 22.
    grant(QStringLiteral("20"));
    ProductoRules rules(*ctx);
    Dataset prod(db(), QStringLiteral("KRVProducto"), &rules);
    prod.open();
    EXPECT_THROW(prod.append(), Abort);
    // A refused append leaves the dataset browsing, not inserting.
    EXPECT_EQ(prod.state(), Dataset::State::Browse);
    EXPECT_THROW(prod.remove(), Abort);
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Nivel de Acceso 21 Restringido"),
                                        QStringLiteral("Nivel de Acceso 22 Restringido")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProducto")).toInt(), 1);
}

TEST_F(ProductoTest, EntryMovesTheSiblingLastCost) {
    // Two catalog products: 000001 is stocked, with last cost 120, and 000002 is a service, with
    // 50. QALProducto starts both at 1.
    db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, UltimoCosto, Servicio) VALUES "
                                "('000001', 'CEMENTO', 120, 0), ('000002', 'FLETE', 50, 1)"));
    db().execute(
        QStringLiteral("INSERT INTO QALProducto (Codigo, UltimoCosto) VALUES ('000001', 1), ('000002', 1)"));
    const QDate day(2026, 3, 15);
    // Cases run in order against the same rows, so each one sees what earlier cases left. The
    // first case's 85.50 is 100 less 10% (90), less 5% of that. The SALIDA case expects the 120
    // left by the case before it, and the service stays at the seeded 1.
    struct Case {
        const char* tipo;
        const char* codigo;
        double costo, dolares, d1, d2;
        const char* esperado;
        bool ok;
    } cases[] = {
        {"ENTRADA", "000001", 100, 0, 10, 5, "85.50", true},
        {"ENTRADA", "000001", 0, 0, 0, 0, "120.00", true},  // no cost given: the catalog's last cost
        {"SALIDA", "000001", 300, 0, 0, 0, "120.00", true}, // only entries move it
        {"ENTRADA", "000002", 999, 0, 0, 0, "1.00", true},  // services carry no stock
        {"ENTRADA", "999999", 10, 0, 0, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        ui.clear();
        const bool ok =
            RegistraMovimientoProducto(*ctx, {QString::fromLatin1(c.tipo), QString::fromLatin1(c.codigo),
                                              c.costo, c.dolares, c.d1, c.d2, day});
        EXPECT_EQ(ok, c.ok) << c.tipo << " " << c.codigo;
        if (c.esperado) {
            EXPECT_EQ(Money::fromVariant(
                          db().scalar(QStringLiteral("SELECT UltimoCosto FROM QALProducto WHERE Codigo = ?"),
                                      {QString::fromLatin1(c.codigo)})),
                      m(c.esperado))
                << c.tipo << " " << c.costo;
        }
    }
    // ui is cleared at the top of each case and the unknown code is the last case, so its message
    // is the one left.
    EXPECT_EQ(ui.messages.value(0),
              QStringLiteral("Error 1 al Registrar Movimiento ENTRADA. No Encontró el Producto: 999999"));

    // A dollar cost goes to UltimoCostoDolares: 7.25 given, 7.25 stored.
    EXPECT_TRUE(RegistraMovimientoProducto(
        *ctx, {QStringLiteral("ENTRADA"), QStringLiteral("000001"), 100, 7.25, 0, 0, day}));
    EXPECT_EQ(Money::fromVariant(db().scalar(
                  QStringLiteral("SELECT UltimoCostoDolares FROM QALProducto WHERE Codigo = '000001'"))),
              m("7.25"));
}
