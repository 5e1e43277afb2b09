#pragma once

#include "ui/common/VentanaCalificaciones.h"

namespace krv3 {

// "Calificaciones de Encuestas a Proveedores": one supplier's surveys. The survey posted
// last gives the supplier its rating and survey date (by the survey rules).
class TfmProvCalif : public VentanaCalificaciones {
    Q_OBJECT
  public:
    TfmProvCalif(AppContext& ctx, Dataset& proveedor, QWidget* parent = nullptr);
    ~TfmProvCalif() override;

  protected:
    void muestraEncabezado() override;

  private:
    Dataset& prov_;
    QLabel* lbCalif_;
};

} // namespace krv3
