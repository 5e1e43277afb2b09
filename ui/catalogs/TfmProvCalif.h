#pragma once

#include "core/catalogs/ProveedorRules.h"
#include "core/data/Dataset.h"
#include "core/data/DatasetCursor.h"
#include "core/data/EdicionRegistro.h"
#include "ui/common/DialogoDetalle.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace krv3 {

class CampoFecha;
class CampoNumero;

class AppContext;
class MarcoEdicion;
class Navigator;

// "Calificaciones de Encuestas a Proveedores": one supplier's surveys. The survey posted
// last gives the supplier its rating and survey date (by the survey rules).
class TfmProvCalif : public DialogoDetalle {
    Q_OBJECT
  public:
    TfmProvCalif(AppContext& ctx, Dataset& proveedor, QWidget* parent = nullptr);
    ~TfmProvCalif() override;

    bool nueva(); // navigator's insert
    bool graba(); // navigator's post
    void cancela();
    void exporta(); // "&Exportación de Datos" (position 255)
    Dataset& encuestas() { return ds_; }
    CampoFecha* fecha() const { return edFecha_; }
    CampoNumero* calificacion() const { return edCalificacion_; }
    QLineEdit* observaciones() const { return edObservaciones_; }
    QTableWidget* tabla() const { return table_; }
    Navigator* navigator() const { return navigator_; }

  private:
    void refresh();
    void loadFields();
    // What the fields show, written into the survey and stored; campo names a refused field.
    bool escribeYGraba(QString* campo);

    AppContext& ctx_;
    Dataset& prov_;
    ProveedorCalificacionRules rules_;
    Dataset ds_;
    DatasetCursor filas_;
    EdicionRegistro ed_;
    MarcoEdicion* marco_ = nullptr;
    QLabel* lbCalif_;
    QTableWidget* table_;
    Navigator* navigator_;
    CampoFecha* edFecha_;
    CampoNumero* edCalificacion_;
    QLineEdit* edObservaciones_;
};

} // namespace krv3
