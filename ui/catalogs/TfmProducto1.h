#pragma once

#include "core/catalogs/ProductoRules.h"
#include "core/data/Dataset.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace krv3 {

class AppContext;
class FieldBinder;
class ListGrid;
class Navigator;

// "Detalle de Producto": one product of the catalog's list, edited under the product rules.
// Its navigator walks the catalog list; the product record is read fresh at each stop.
class TfmProducto1 : public QDialog {
    Q_OBJECT
  public:
    TfmProducto1(AppContext& ctx, ListGrid* list, QWidget* parent = nullptr);
    ~TfmProducto1() override;

    // Shows the product with that code; false when it does not exist.
    bool muestra(const QString& code);
    // Starts a new product; false when refused.
    bool nuevo();
    bool graba(); // post; false after telling the user why it failed
    void borra(); // delete after confirmation
    Dataset& producto() { return ds_; }
    Navigator* navigator() const { return navigator_; }

    void reject() override; // closing asks to save pending changes

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void moveInList(int row);
    void refresh();
    bool askToSave();

    AppContext& ctx_;
    ListGrid* list_;
    ProductoRules rules_;
    Dataset ds_;
    FieldBinder* binder_;
    Navigator* navigator_;
    QLineEdit* edBuscar_;
    QLineEdit* edCodigo_;
    QLineEdit* edNombre_;
    bool closing_ = false;
};

} // namespace krv3
