/*
 * Stores a purchase order given as JSON through DocumentoJson::agrega with DocumentoOrden, then
 * reads it back with DocumentoJson::lee. The order has a header, one product line and a
 * three-level distribution: accounts, sub-accounts and leaves, each sent as its own array that
 * names its parents by code. Setup stores parameters with 16 % VAT and digit widths 6, 3 and 2 for
 * the three levels, plus office 01 with its order counter at 0; CargaParametros loads them into
 * the context, and the user gets positions 111 and 112.
 */
#include "core/data/CargaParametros.h"
#include "core/orders/DocumentoOrden.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class DocumentoOrdenTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // The digit widths make code "100" pad to "000100" and sub-account "1" to "001", as the
        // queries below expect.
        db().execute(S("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, CiaDefault, OficinaDefault, "
                       "SICDigitosCuenta, SICDigitosSubCuenta, SICDigitosSubSubCuenta) VALUES ('KRV', 16, 'PESOS', "
                       "'CIA1', '01', 6, 3, 2)"));
        // With the counter at 0 the first order gets number 1, the last part of the key returned
        // by agrega.
        db().execute(S("INSERT INTO KRVOficina (Clave, Nombre, FolioOrdenCompra) VALUES ('01', 'CENTRO', 0)"));
        CargaParametros(*ctx);
        ctx->usuario.Usuario = S("ANA LOPEZ");
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(S("111,112"), &ok);
    }
};

} // namespace

// A distribution over several accounts, each with its sub-accounts and leaves: every row is
// stored under the parents it names, whichever parent was stored last.
TEST_F(DocumentoOrdenTest, EveryDistributionRowIsStoredUnderTheParentsItNames) {
    // Two accounts with two sub-accounts each and two leaves each give 8 leaves of 145.00, so 4 x
    // 145 = 580 per account and 1160 in all.
    QJsonArray cuentas, subs, hojas;
    for (const char* c : {"100", "200"}) {
        cuentas.append(QJsonObject{{S("Cuenta"), S(c)}, {S("Nombre"), S("CUENTA")}});
        for (const char* sc : {"1", "2"}) {
            subs.append(QJsonObject{{S("Cuenta"), S(c)}, {S("SubCuenta"), S(sc)}, {S("Nombre"), S("SUB")}});
            for (const char* h : {"1", "2"})
                hojas.append(QJsonObject{{S("Cuenta"), S(c)},
                                         {S("SubCuenta"), S(sc)},
                                         {S("SubSubCuenta"), S(h)},
                                         {S("Nombre"), S("HOJA")},
                                         {S("Monto"), S("145.00")}});
        }
    }
    const QJsonObject doc{{S("Cia"), S("CIA1")},
                          {S("Oficina"), S("01")},
                          {S("Proveedor"), S("0001")},
                          {S("Obra"), S("0001")},
                          {S("KRVOCD"), QJsonArray{QJsonObject{{S("Producto"), S("000001")},
                                                               {S("Nombre"), S("VARILLA")},
                                                               {S("Cantidad"), 10},
                                                               {S("Costo"), S("100.00")},
                                                               {S("PorcIva"), 16}}}},
                          {S("KRVOCCuenta"), cuentas},
                          {S("KRVOCSubCuenta"), subs},
                          {S("KRVOCSubSubCuenta"), hojas}};
    // The error text and any message recorded by ui are printed if the store fails.
    const DocumentoJson::Resultado r = DocumentoJson::agrega(*ctx, DocumentoOrden(), doc);
    ASSERT_TRUE(r.ok) << r.error.toStdString() << ui.messages.join(S(" | ")).toStdString();
    // The key is company, office and the order number taken from the office counter.
    EXPECT_EQ(r.clave, (QVariantList{S("CIA1"), S("01"), 1}));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVOCSubSubCuenta")).toInt(), 8);
    // Each leaf under its own account and sub-account, codes padded, the levels rolled up.
    for (const char* c : {"000100", "000200"})
        for (const char* sc : {"001", "002"})
            EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVOCSubSubCuenta WHERE Cuenta = ? AND SubCuenta = ?"),
                                  {S(c), S(sc)})
                          .toInt(),
                      2)
                << c << "-" << sc;
    // Each account's Monto is the sum of its four leaves, 4 x 145.00 = 580.
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT Monto FROM KRVOCCuenta WHERE Cuenta = '000100'"))), m("580"));
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT MontoCuentas FROM KRVOCC"))), m("1160"));
    // The order total is 10 x 100.00 plus 16 % VAT = 1160, equal to the distributed 1160.
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT Total FROM KRVOCC"))), m("1160"));
    // The document reads back with its calculated amounts.
    const QJsonObject leido = DocumentoJson::lee(*ctx, DocumentoOrden(), r.clave);
    EXPECT_EQ(leido.value(S("KRVOCSubSubCuenta")).toArray().size(), 8);
    // The line's Total is not sent in the JSON; lee returns it calculated, 10 x 100.00 x 1.16 =
    // 1160.
    EXPECT_DOUBLE_EQ(leido.value(S("KRVOCD")).toArray().at(0).toObject().value(S("Total")).toDouble(), 1160);
    // On a new order the first leaf's pending balance is its full 145.00.
    EXPECT_DOUBLE_EQ(leido.value(S("KRVOCSubSubCuenta")).toArray().at(0).toObject().value(S("SaldoPendiente")).toDouble(),
                     145);
}
