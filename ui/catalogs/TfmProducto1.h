#pragma once

#include "core/data/Dataset.h"
#include "core/data/EdicionRegistro.h"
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
class ListCursor;
class MarcoEdicion;
class Navigator;

// "Detalle de Producto": one product of the catalog's list, edited under the product rules.
// Its navigator walks the catalog list; the product record is read fresh at each stop.
class TfmProducto1 : public DialogoDetalle {
    Q_OBJECT
  public:
    TfmProducto1(AppContext& ctx, ListCursor* list, QWidget* parent = nullptr);
    ~TfmProducto1() override;

    // Shows the product with that code; false when it does not exist.
    bool muestra(const QString& code);
    // Starts a new product; false when refused.
    bool nuevo();
    bool graba(); // post; false after telling the user why it failed
    void borra(); // delete after confirmation
    Dataset& producto() { return ds_; }
    Navigator* navigator() const { return navigator_; }

  private:
    void refresh();

    AppContext& ctx_;
    ListCursor* list_;
    Dataset ds_;
    EdicionRegistro ed_;
    FieldBinder* binder_;
    MarcoEdicion* marco_;
    Navigator* navigator_;
    QLineEdit* edBuscar_;
    QLineEdit* edCodigo_;
    QLineEdit* edNombre_;
};

} // namespace krv3
