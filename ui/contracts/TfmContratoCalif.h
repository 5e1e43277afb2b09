#pragma once

#include "core/contracts/ActualizaContratos.h"
#include "core/contracts/ContratoRules.h"
#include "ui/common/VentanaCalificaciones.h"

class QCheckBox;

namespace krv3 {

// "Calificaciones de Encuestas a Contrato": one contract's qualification surveys. Every post or
// delete of a survey recomputes the contract's survey flag, last date and average (by the survey
// rules); the two flags can also be turned over by hand.
class TfmContratoCalif : public VentanaCalificaciones {
    Q_OBJECT
  public:
    TfmContratoCalif(AppContext& ctx, const ClaveContrato& clave, QWidget* parent = nullptr);
    ~TfmContratoCalif() override;

    bool encontrado() const { return contrato_.recordCount() > 0; }
    bool marcaEncuesta();   // "Marcar/Desmarcar campo Encuesta"
    bool marcaEncuestaTM(); // "Marcar/Desmarcar campo EncuestaTM (Termino Medio)"

    Dataset& contrato() { return contrato_; }
    QCheckBox* encuesta() const { return cbEncuesta_; }
    QCheckBox* encuestaTM() const { return cbEncuestaTM_; }
    QLabel* promedio() const { return lbCalif_; }

  protected:
    void muestraEncabezado() override;
    void releeMaestro() override;
    bool puedeAgregar() const override { return encontrado(); }
    bool asignaClave() override;

  private:
    bool marca(MarcaEncuesta campo);

    ClaveContrato clave_;
    Dataset contrato_;
    QLabel* lbProveedor_;
    QLabel* lbCalif_;
    QCheckBox* cbEncuesta_;
    QCheckBox* cbEncuestaTM_;
};

} // namespace krv3
