/*
 * Describes a contract as one document: the KRVContrato header with its calculated columns, and
 * the detail tables that hang from it. Each detail names its table, the table above it, the key
 * columns that join the two and a list of columns. The three account levels chain through
 * KRVContratoObra down to the leaves.
 */
#include "core/contracts/DocumentoContrato.h"

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Header columns listed as calculated, covering peso and dollar amounts, availability and
// percentages; the same list becomes the document's calculados.
QStringList CalculadosContrato() {
    return {L("MontoSIva"),
            L("MontoDolaresSIva"),
            L("AnticipoMonto"),
            L("RetencionMonto"),
            L("IvaMonto"),
            L("IVAMontoDolares"),
            L("AnticipoMontoDolares"),
            L("RetencionMontoDolares"),
            L("Disponible"),
            L("ComprometidoSRet"),
            L("EjercidoSRet"),
            L("DisponibleSRet"),
            L("Disponible2"),
            L("MontoDolaresRevisado"),
            L("MontoDolaresRestante"),
            L("EstatusDisponible"),
            L("DisponibleDolares"),
            L("RetencionIVADolares"),
            L("RetencionISRDolares"),
            L("AmortizadoFGDolares"),
            L("RetencionFGDolares"),
            L("MontoDolaresComprometidoSRet"),
            L("PorcEjercido"),
            L("PorcDisponible"),
            L("PorcEjercidoSRet"),
            L("PorcDisponibleSRet"),
            L("PorcDolaresEjercido"),
            L("PorcDolaresRestante")};
}

DescripcionDocumento DocumentoContrato() {
    // The header key; each account level appends one more code, so a leaf row joins its
    // sub-account on Cia, Oficina, Contrato, Obra, Cuenta and SubCuenta.
    const QStringList contrato = {L("Cia"), L("Oficina"), L("Contrato")};
    const QStringList disponible = {L("Disponible")};
    DescripcionDocumento d;
    d.tabla = L("KRVContrato");
    d.calculados = CalculadosContrato();
    // Change orders, documents, annexes and surveys attach straight to the header by the contract
    // key alone, each with an empty column list.
    d.detalles = {
        {L("KRVContratoObra"),
         L("KRVContrato"),
         contrato,
         {L("MontoRevisado"), L("Disponible"), L("ComprometidoSRet"), L("EjercidoSRet"),
          L("DisponibleSRet")}},
        {L("KRVContratoCuenta"), L("KRVContratoObra"), contrato + QStringList{L("Obra")}, disponible},
        {L("KRVContratoSubCuenta"), L("KRVContratoCuenta"), contrato + QStringList{L("Obra"), L("Cuenta")},
         disponible},
        {L("KRVContratoSubSubCuenta"), L("KRVContratoSubCuenta"),
         contrato + QStringList{L("Obra"), L("Cuenta"), L("SubCuenta")}, disponible},
        {L("KRVContratoSubSubCuentaA"), L("KRVContrato"), contrato, {}},
        {L("KRVContratoDoc"), L("KRVContrato"), contrato, {}},
        {L("KRVContratoAnexo"), L("KRVContrato"), contrato, {}},
        {L("KRVContratoCalificacion"), L("KRVContrato"), contrato, {}},
    };
    return d;
}

} // namespace krv3
