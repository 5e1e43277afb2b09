#pragma once

#include "core/catalogs/ProductoRules.h"
#include "core/data/Dataset.h"
#include "ui/common/DialogoDetalle.h"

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
class TfmProducto1 : public DialogoDetalle {
    Q_OBJECT
  public:
    TfmProducto1(AppContext& ctx, ListGrid* list, QWidget* parent = nullptr);
    ~TfmProducto1() override;

    // Shows the product with that code; false when it does not exist.
    bool muestra(const QString& code);
    // Starts a new product; false when refused.
    bool nuevo();
    bool graba() override; // post; false after telling the user why it failed
    void borra();          // delete after confirmation
    Dataset& producto() { return ds_; }
    Navigator* navigator() const { return navigator_; }

  private:
    void moveInList(int row);
    void refresh() override;
    Dataset& registro() override { return ds_; }

    AppContext& ctx_;
    ListGrid* list_;
    Dataset ds_;
    FieldBinder* binder_;
    Navigator* navigator_;
    QLineEdit* edBuscar_;
    QLineEdit* edCodigo_;
    QLineEdit* edNombre_;
};

} // namespace krv3
