#pragma once

#include "ui/common/VentanaDocumentos.h"

namespace krv3 {

// "Documentos Asociados a Proveedor": the files attached to one supplier.
class TfmProvDoc : public VentanaDocumentos {
    Q_OBJECT
  public:
    TfmProvDoc(AppContext& ctx, Dataset& proveedor, QWidget* parent = nullptr);
    ~TfmProvDoc() override;
};

} // namespace krv3
