#pragma once

#include "core/catalogs/ProveedorLista.h"
#include "ui/common/TfmBase.h"

#include <vector>

class QAction;
class QPushButton;

namespace krv3 {

class AppContext;
class ListGrid;
class ProveedorBusqueda;

// "Catálogo de Proveedores": the supplier list with its searches and ten orders; opens the
// detail, the ledger and the surveys of the current supplier. Without position 36 it lists
// active suppliers only.
class TfmProv : public TfmBase {
    Q_OBJECT
  public:
    explicit TfmProv(AppContext& ctx, QWidget* parent = nullptr);
    ~TfmProv() override;

    ListGrid* grid() const { return grid_; }
    ProveedorBusqueda* busqueda() const { return busqueda_; }
    bool soloActivos() const { return soloActivos_; }

    void buildList();
    void openDetail();  // Enter or double click
    void addSupplier(); // "Agregar Proveedor Nuevo" (position 31)
    void openLedger();  // "Movimientos Registrados de Proveedor"
    void openSurveys(); // "Calificaciones de Encuestas" (position 35)

    // The mail commands: "Envío de Email a Proveedor" and "Envío de Email Global".
    QAction* emailProveedorAction() const { return acEmail_; }
    QAction* emailGlobalAction() const { return acEmailGlobal_; }
    QPushButton* emailButton() const { return bbEmail_; }
    QAction* reportesAction() const { return acReportes_; }
    // Their common checks: refused ("Nivel de Acceso 31 y 32 Restringidos") when positions 31
    // and 32 are both refused; a single send also needs a supplier in the list ("No Existe
    // Información de Proveedores...").
    bool permiteEmail(bool individual) const;
    // Every row of the list as it stands (searches, filter and order applied), in list order.
    std::vector<DestinatarioProveedor> destinatarios() const;
    // The current row; an empty key when the list is empty.
    DestinatarioProveedor destinatarioActual() const;

  signals:
    // Asked once the access checks passed: the report window of a module over the data of
    // origen (the catalog's module 9, and modules 10 and 12 forwarded from the detail and the
    // ledger), and the single (global false) or global supplier mail.
    void reportesSolicitados(QWidget* origen, int modulo, const QString& tabla);
    void emailSolicitado(bool global);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool accesoDetalle() const;
    bool posicionaTabla(class Dataset& ds); // the supplier table on the list's current key

    AppContext& ctx_;
    ListGrid* grid_;
    ProveedorBusqueda* busqueda_;
    QAction* acEmail_;
    QAction* acEmailGlobal_;
    QAction* acReportes_;
    QPushButton* bbEmail_;
    bool soloActivos_;
    bool shownBefore_ = false;
};

} // namespace krv3
