#include "core/app/DemoSeed.h"
#include "core/app/ListaModulos.h"
#include "core/common/Money.h"
#include "tests/support/TestDatabase.h"

#include <QSet>

using namespace krv3;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
class DemoOrdenesTest : public DbTest {};
} // namespace

// The demo holds orders of every status, in pesos and dollars, on the office tower and on a
// contract, and the tower's committed amount is what its processed, not cancelled orders still
// have open.
TEST_F(DemoOrdenesTest, TheDemoOrdersCoverEveryStatusAndFeedTheWork) {
    // The modules up to the orders: the receptions demo adds receptions of its own.
    seedDemoModulos(db(), S("PLYHUD5072"), tdb->folder() + S("/documentos"),
                    {S("catalogs"), S("works"), S("contracts"), S("orders")});
    const QStringList estatus = db().column(S("SELECT DISTINCT Estatus FROM KRVOCC"));
    EXPECT_EQ(QSet<QString>(estatus.begin(), estatus.end()),
              (QSet<QString>{S("NP"), S("No Recibido"), S("Parc.Recibido"), S("Tot.Recibido"), S("Cancelada")}));
    for (const char* moneda : {"PESOS", "DOLARES"})
        EXPECT_GT(db().scalar(S("SELECT COUNT(*) FROM KRVOCC WHERE Procesada = 1 AND Moneda = ?"), {S(moneda)}).toInt(), 0)
            << moneda;
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVOCC WHERE Liga = 'CONTRATO' AND Contrato = 'CI-26-001-PA' AND "
                            "Procesada = 1"))
                  .toInt(),
              1);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVRecC WHERE Procesada = 1")).toInt(), 2);

    const Money comprometido =
        Money::fromVariant(db().scalar(S("SELECT Comprometido FROM KRVObra WHERE Oficina = '01' AND Obra = '0001'")));
    const Money esperado = Money::fromVariant(db().scalar(
        S("SELECT SUM(CASE WHEN B.Monto - B.Ejercido - B.MontoCancelado - B.MontoAhorrado > 0 THEN B.Monto - B.Ejercido "
          "- B.MontoCancelado - B.MontoAhorrado ELSE 0 END) FROM KRVOCSubSubCuenta B JOIN KRVOCC C ON C.Cia = B.Cia AND "
          "C.Oficina = B.Oficina AND C.NumOC = B.NumOC WHERE C.Oficina = '01' AND C.Obra = '0001' AND C.Procesada = 1 "
          "AND C.Estatus <> 'Cancelada'")));
    EXPECT_GT(comprometido, Money());
    EXPECT_EQ(comprometido.roundedToCents(), esperado.roundedToCents());
    // The next order of each office takes the next number.
    EXPECT_EQ(db().scalar(S("SELECT FolioOrdenCompra FROM KRVOficina WHERE Clave = '01'")).toInt(),
              db().scalar(S("SELECT MAX(NumOC) FROM KRVOCC WHERE Oficina = '01'")).toInt());
    // Every consistency check finds the demo as its refreshes left it.
    for (const Verificacion& v : verificaciones()) {
        const std::vector<Diferencia> d = v.revisa(db(), false);
        EXPECT_TRUE(d.empty()) << v.nombre.toStdString() << ": "
                               << (d.empty() ? std::string()
                                             : (d.front().tabla + S(" ") + d.front().clave + S(" ") + d.front().columna +
                                                S(" ") + d.front().guardado + S(" / ") + d.front().calculado)
                                                   .toStdString());
    }
}
