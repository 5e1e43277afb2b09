#pragma once

#include <QDialog>
#include <QVariantMap>

namespace krv3 {

class AppContext;
class ListGrid;
class ProveedorBusqueda;

// "Selecciona Proveedor (Activos)": the modal picker of active suppliers that orders,
// receptions and contracts use. A caller may restrict it to one office before showing it;
// after OK it reads the chosen row.
class TfmSelecProv : public QDialog {
    Q_OBJECT
  public:
    explicit TfmSelecProv(AppContext& ctx, QWidget* parent = nullptr);

    // Lists only that office's suppliers ("Selecciona Proveedor. Oficina: " + office).
    void setOficina(const QString& oficina);
    QString oficina() const { return oficina_; }

    // Oficina, Clave, Empresa, Contacto, TipoProveedor, Telefono, Ciudad, Estado and Pais of the
    // chosen row; empty when the list is empty.
    QVariantMap seleccion() const;
    ListGrid* grid() const { return grid_; }
    ProveedorBusqueda* busqueda() const { return busqueda_; }
    void buildList();
    void accept() override; // "Selecciona": an empty list keeps the picker open

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    AppContext& ctx_;
    ListGrid* grid_;
    ProveedorBusqueda* busqueda_;
    QString oficina_;
};

} // namespace krv3
