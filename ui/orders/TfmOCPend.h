#pragma once

#include <QDialog>

namespace krv3 {

class AppContext;
class ListGrid;

// "Ord.Compra Pendientes de Recibir": the processed orders not (or partly) received, the pending
// lines of the current one, and every pending line of any order by product.
class TfmOCPend : public QDialog {
    Q_OBJECT
  public:
    explicit TfmOCPend(AppContext& ctx, QWidget* parent = nullptr);

    ListGrid* ordenes() const { return ordenes_; }
    ListGrid* lineas() const { return lineas_; }
    ListGrid* todas() const { return todas_; }
    void searchByNumber(); // "Búsqueda de Ord.Compra por Número"
    bool buscaOrden(const QString& numeroTecleado);

  private:
    void buildLineas();

    AppContext& ctx_;
    ListGrid* ordenes_;
    ListGrid* lineas_;
    ListGrid* todas_;
};

} // namespace krv3
