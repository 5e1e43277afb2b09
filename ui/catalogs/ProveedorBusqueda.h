#pragma once

#include "core/catalogs/ProveedorLista.h"

#include <QWidget>

class QLineEdit;

namespace krv3 {

// The supplier search fields: "Clave", "Empresa" and, in the catalog, "RFC". Every change
// asks for a new list.
class ProveedorBusqueda : public QWidget {
    Q_OBJECT
  public:
    ProveedorBusqueda(bool conRfc, QWidget* parent = nullptr);

    // The typed values; the window adds what it alone decides (active only, office).
    FiltroProveedor filtro() const;
    void limpia();

    QLineEdit* clave() const { return edClave_; }
    QLineEdit* empresa() const { return edEmpresa_; }
    QLineEdit* rfc() const { return edRfc_; } // null in the picker

  signals:
    void changed();
    void enterPressed();

  private:
    QLineEdit* edClave_;
    QLineEdit* edEmpresa_;
    QLineEdit* edRfc_ = nullptr;
};

} // namespace krv3
