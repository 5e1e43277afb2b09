/*
 * Describes a purchase order as one document: KRVOCC with its computed EsPedido, then the lines
 * and three distribution levels.
 */
#include "core/orders/DocumentoOrden.h"

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

DescripcionDocumento DocumentoOrden() {
    const QStringList orden = {L("Cia"), L("Oficina"), L("NumOC")};
    const QStringList saldo = {L("SaldoPendiente")};
    DescripcionDocumento d;
    d.tabla = L("KRVOCC");
    d.calculados = {L("EsPedido")};
    // Each detail names its table, its parent table, the key linking them and its calculated
    // columns; each lower distribution level adds the code of the level above to the key.
    d.detalles = {
        {L("KRVOCD"),
         L("KRVOCC"),
         orden,
         {L("CostoUCDesc"), L("SubTotal1"), L("TotalIva"), L("CostoCIva"), L("CostoCIvaCDesc"), L("RetencionIva"),
          L("RetencionISR"), L("Total")}},
        {L("KRVOCCuenta"), L("KRVOCC"), orden, saldo},
        {L("KRVOCSubCuenta"), L("KRVOCCuenta"), orden + QStringList{L("Cuenta")}, saldo},
        {L("KRVOCSubSubCuenta"), L("KRVOCSubCuenta"), orden + QStringList{L("Cuenta"), L("SubCuenta")}, saldo},
    };
    return d;
}

} // namespace krv3
