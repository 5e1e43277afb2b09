#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace krv3 {

class AppContext;
class ListGrid;

// "Ordenes de Compra Colocadas": the picker of processed orders neither fully received nor
// cancelled, with their lines below; an index chooser orders the list and the search box seeks
// the nearest row by the index's key field. After OK the caller reads the chosen order's key.
class TfmSelecOC : public QDialog {
    Q_OBJECT
  public:
    explicit TfmSelecOC(AppContext& ctx, QWidget* parent = nullptr);

    ListGrid* grid() const { return grid_; }
    ListGrid* lineas() const { return lineas_; }
    QComboBox* indice() const { return indice_; }
    QLineEdit* busqueda() const { return busqueda_; }
    // The chosen order: Cia, Oficina, NumOC (empty when the list is empty).
    QString cia() const;
    QString oficina() const;
    int numOC() const;
    void accept() override; // "&Selecciona": an empty list keeps the picker open

  private:
    void buildList();
    void buildLineas();
    void busca(const QString& texto);

    AppContext& ctx_;
    ListGrid* grid_;
    ListGrid* lineas_;
    QComboBox* indice_;
    QLineEdit* busqueda_;
};

} // namespace krv3
