/*
 * Describes a reception as a tree of tables: the KRVRecC header, its KRVRecD lines and KRVRecObra
 * works, then the account, sub-account and sub-sub-account rows.
 */
#include "core/receptions/DocumentoRecepcion.h"

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

DescripcionDocumento DocumentoRecepcion() {
    const QStringList recepcion = {L("Cia"), L("Oficina"), L("NumRec")};
    DescripcionDocumento d;
    d.tabla = L("KRVRecC");
    // Each entry names its table, its parent and its key columns. Each level's key is its parent's
    // key plus one code: Obra, then Cuenta, then SubCuenta.
    d.detalles = {
        {L("KRVRecD"),
         L("KRVRecC"),
         recepcion,
         {L("CostoUCDesc"), L("CostoCIva"), L("CostoCIvaCDesc"), L("SubTotal1"), L("TotalIva"), L("RetencionISR"),
          L("RetencionIva"), L("Total")}},
        {L("KRVRecObra"), L("KRVRecC"), recepcion, {}},
        {L("KRVRecCuenta"), L("KRVRecObra"), recepcion + QStringList{L("Obra")}, {}},
        {L("KRVRecSubCuenta"), L("KRVRecCuenta"), recepcion + QStringList{L("Obra"), L("Cuenta")}, {}},
        {L("KRVRecSubSubCuenta"), L("KRVRecSubCuenta"),
         recepcion + QStringList{L("Obra"), L("Cuenta"), L("SubCuenta")}, {}},
    };
    return d;
}

} // namespace krv3
