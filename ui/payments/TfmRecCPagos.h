#pragma once

#include "core/receptions/ClaveRecepcion.h"

#include <QDialog>

namespace krv3 {

class AppContext;

// "Pagos de Facturas de Proveedores": one reception with its payments and the operations on
// them (process, modify, post-date, cancel, re-schedule, payment request).
class TfmRecCPagos : public QDialog {
    Q_OBJECT
  public:
    TfmRecCPagos(AppContext& ctx, const ClaveRecepcion& rec, QWidget* parent = nullptr);
    ~TfmRecCPagos() override;

    const ClaveRecepcion& clave() const { return rec_; }

  private:
    AppContext& ctx_;
    ClaveRecepcion rec_;
};

} // namespace krv3
