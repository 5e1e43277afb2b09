#pragma once

#include "core/contracts/TotalesContrato.h"
#include "ui/common/VentanaDocumentos.h"

namespace krv3 {

// "Documentos Asociados de Contrato": the files attached to one contract, kept in the documents
// folder as "Cont-" + contract + "-" + two digits + the file's extension.
class TfmContratoDoc : public VentanaDocumentos {
    Q_OBJECT
  public:
    TfmContratoDoc(AppContext& ctx, const ClaveContrato& clave, QWidget* parent = nullptr);
    ~TfmContratoDoc() override;

    // Opens the window modally on the contract (position 64; a contract that does not exist is
    // told).
    static void abre(AppContext& ctx, const ClaveContrato& clave, QWidget* parent);
    using VentanaDocumentos::abre; // and the current document, as in every documents window

    bool contratoEncontrado() const { return contrato_.recordCount() > 0; }
    const ClaveContrato& clave() const { return clave_; }

  private:
    ClaveContrato clave_;
    Dataset contrato_;
};

} // namespace krv3
