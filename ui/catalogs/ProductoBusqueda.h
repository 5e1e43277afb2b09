#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace krv3 {

class AppContext;
struct FiltroProducto;

// The product search fields the catalog and the selector share: "Código", "Nombre",
// "Modelo" and the optional "Tipo de Producto". Every change asks for a new list.
class ProductoBusqueda : public QWidget {
    Q_OBJECT
  public:
    ProductoBusqueda(AppContext& ctx, QWidget* parent = nullptr);

    // Puts what is typed and chosen into the list's filter.
    void llena(FiltroProducto& f) const;
    void limpia();
    void setCodigo(const QString& code); // clears the other fields

    QLineEdit* codigo() const { return edCodigo_; }
    QLineEdit* nombre() const { return edNombre_; }
    QLineEdit* modelo() const { return edModelo_; }
    QCheckBox* conTipo() const { return ckTipo_; }
    QComboBox* tipo() const { return cbTipo_; }

  signals:
    void changed();
    void enterPressed();

  private:
    QLineEdit* edCodigo_;
    QLineEdit* edNombre_;
    QLineEdit* edModelo_;
    QCheckBox* ckTipo_;
    QComboBox* cbTipo_;
};

} // namespace krv3
