#pragma once

#include "core/contracts/ContratoRules.h"
#include "core/contracts/ActualizaContratos.h"
#include "core/data/Dataset.h"
#include "core/data/DatasetCursor.h"
#include "core/data/EdicionRegistro.h"
#include "ui/common/DialogoDetalle.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace krv3 {

class AppContext;
class CampoFecha;
class CampoNumero;
class MarcoEdicion;
class Navigator;

// "Calificaciones de Encuestas a Contrato": one contract's qualification surveys. Every post or
// delete of a survey recomputes the contract's survey flag, last date and average (by the survey
// rules); the two flags can also be turned over by hand.
class TfmContratoCalif : public DialogoDetalle {
    Q_OBJECT
  public:
    TfmContratoCalif(AppContext& ctx, const ClaveContrato& clave, QWidget* parent = nullptr);
    ~TfmContratoCalif() override;

    bool encontrado() const { return contrato_.recordCount() > 0; }
    bool nueva(); // navigator's insert
    bool graba(); // navigator's post
    void cancela();
    bool marcaEncuesta();   // "Marcar/Desmarcar campo Encuesta"
    bool marcaEncuestaTM(); // "Marcar/Desmarcar campo EncuestaTM (Termino Medio)"
    void exporta();         // "&Exportación de Datos" (position 255)

    Dataset& contrato() { return contrato_; }
    Dataset& encuestas() { return ds_; }
    CampoFecha* fecha() const { return edFecha_; }
    CampoNumero* calificacion() const { return edCalificacion_; }
    QLineEdit* observaciones() const { return edObservaciones_; }
    QTableWidget* tabla() const { return table_; }
    QCheckBox* encuesta() const { return cbEncuesta_; }
    QCheckBox* encuestaTM() const { return cbEncuestaTM_; }
    QLabel* promedio() const { return lbCalif_; }
    Navigator* navigator() const { return navigator_; }

  private:
    void refresh();
    void loadFields();
    void releeContrato();
    bool marca(MarcaEncuesta campo);
    bool escribeYGraba(QString* campo);

    AppContext& ctx_;
    ClaveContrato clave_;
    Dataset contrato_;
    Dataset ds_;
    DatasetCursor filas_;
    EdicionRegistro ed_;
    MarcoEdicion* marco_ = nullptr;
    QLabel* lbProveedor_;
    QLabel* lbCalif_;
    QCheckBox* cbEncuesta_;
    QCheckBox* cbEncuestaTM_;
    QTableWidget* table_;
    Navigator* navigator_;
    CampoFecha* edFecha_;
    CampoNumero* edCalificacion_;
    QLineEdit* edObservaciones_;
};

} // namespace krv3
