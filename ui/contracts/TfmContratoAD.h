#pragma once

#include "core/data/EdicionRegistro.h"
#include "ui/common/DialogoDetalle.h"

class QLineEdit;

namespace krv3 {

class AppContext;
class CampoNumero;
class Dataset;
class FieldBinder;
class MarcoEdicion;
class Navigator;

// "Ordenes de Cambio para Contrato": one change order of the contract (new or stored), on the
// contract editor's change-order rows. Its date, amounts and remark are typed here; the change
// order's rules set its type and number and recompute the contract after each post or delete.
class TfmContratoAD : public DialogoDetalle {
    Q_OBJECT
  public:
    TfmContratoAD(AppContext& ctx, Dataset& cambios, QWidget* parent = nullptr);
    ~TfmContratoAD() override;

    bool graba();  // the navigator's post; false after telling why
    void borra();  // the navigator's delete, after its question; the dialog then closes
    void cancela();

    Navigator* navigator() const { return navigator_; }
    CampoNumero* montoAgregado() const { return edMonto_; }
    CampoNumero* dolares() const { return edDolares_; }
    CampoNumero* tipoCambio() const { return edTipoCambio_; }
    QLineEdit* comentario() const { return edComentario_; }
    FieldBinder* binder() const { return binder_; }

  private:
    void refresca();

    AppContext& ctx_;
    Dataset& ds_;
    EdicionRegistro ed_;
    MarcoEdicion* marco_ = nullptr;
    FieldBinder* binder_ = nullptr;
    Navigator* navigator_ = nullptr;
    CampoNumero* edMonto_ = nullptr;
    CampoNumero* edDolares_ = nullptr;
    CampoNumero* edTipoCambio_ = nullptr;
    QLineEdit* edComentario_ = nullptr;
};

} // namespace krv3
