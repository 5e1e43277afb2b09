/*
 * Defines how a contract's attached documents are keyed and named for the shared attachment
 * procedure.
 */
#include "core/contracts/DocumentosContrato.h"

#include "core/contracts/ContratoRules.h"
#include "core/data/Dataset.h"

namespace krv3 {

const TipoDocumentoAdjunto& TipoDocumentoContrato() {
    // Built once on first use and returned by reference; the name comes from the row's Contrato
    // and Documento, plus the extension passed in.
    static const TipoDocumentoAdjunto tipo{
        QStringLiteral("KRVContratoDoc"),
        {QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("Contrato")},
        [](const Dataset& docs, const QString& extension) {
            return NombreDocumentoContrato(docs.text(QStringLiteral("Contrato")),
                                           docs.integer(QStringLiteral("Documento"))) +
                   extension;
        }};
    return tipo;
}

} // namespace krv3
