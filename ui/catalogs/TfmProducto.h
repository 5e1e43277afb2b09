#pragma once

#include "ui/common/TfmBase.h"

class QTabBar;

namespace krv3 {

class AppContext;
class LiberaLocks;
class ListGrid;
class ProductoBusqueda;

// "Catálogo de Productos y Servicios": the product list with its searches, tabs and orders;
// opens the detail of a product and adds new ones.
class TfmProducto : public TfmBase {
    Q_OBJECT
  public:
    TfmProducto(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);

    ListGrid* grid() const { return grid_; }
    ProductoBusqueda* busqueda() const { return busqueda_; }
    QTabBar* tabs() const { return tabs_; }

    void buildList();
    void openDetail();
    void addProduct();
    void searchByCode(); // "&Busca Producto por Código"

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void copyToClipboard(const QString& field);

    AppContext& ctx_;
    LiberaLocks* locks_;
    ListGrid* grid_;
    ProductoBusqueda* busqueda_;
    QTabBar* tabs_;
    bool shownBefore_ = false;
};

} // namespace krv3
