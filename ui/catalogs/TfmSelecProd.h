#pragma once

#include <QDialog>
#include <QVariantMap>

class QCheckBox;

namespace krv3 {

class AppContext;
class LiberaLocks;
class ListGrid;
class ProductoBusqueda;

// "Selección de Producto. ": the modal product picker of order and reception lines. After
// OK the caller reads the chosen row's Codigo, Nombre, Costo, Moneda, Unidad, TipoProducto,
// PorcIva, Servicio and Modelo.
class TfmSelecProd : public QDialog {
    Q_OBJECT
  public:
    TfmSelecProd(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);

    QVariantMap seleccion() const; // the chosen row, by column
    ListGrid* grid() const { return grid_; }
    ProductoBusqueda* busqueda() const { return busqueda_; }
    QCheckBox* servicios() const { return ckServicios_; }
    void buildList();
    void accept() override; // "Selecciona": an empty list keeps the picker open

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    AppContext& ctx_;
    LiberaLocks* locks_;
    ListGrid* grid_;
    ProductoBusqueda* busqueda_;
    QCheckBox* ckServicios_;
};

} // namespace krv3
