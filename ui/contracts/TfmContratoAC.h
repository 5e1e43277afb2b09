#pragma once

#include <QDialog>

class QLabel;

namespace krv3 {

class AppContext;
class ListGrid;

// "Análisis de Contratos CONSTRUCCION para aplicar Encuestas": the finished contracts of one of
// the two survey selections, largest revised amount first.
class TfmContratoAC : public QDialog {
    Q_OBJECT
  public:
    TfmContratoAC(AppContext& ctx, int seleccion, QWidget* parent = nullptr);

    ListGrid* grid() const { return grid_; }
    QLabel* lbOrden() const { return lbOrden_; }
    QLabel* lbRango() const { return lbRango_; }
    bool abre();
    void muestraSql();          // "Análisis de SQL Usado"
    void reportesEspeciales();  // "&Reportes Especiales"

  private:
    AppContext& ctx_;
    int seleccion_;
    ListGrid* grid_;
    QLabel* lbOrden_;
    QLabel* lbRango_;
};

} // namespace krv3
