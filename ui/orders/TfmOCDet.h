#pragma once

#include "core/orders/ClaveOrden.h"
#include "ui/documents/EditorDocumento.h"
#include "ui/orders/HabilitacionOC.h"

class QAction;
class QLabel;
class QPushButton;

namespace krv3 {

class TfmMailForm;
class TfmOCProd;
class TfmVistaPreliminar;
class ReportSources;
struct ReportDefinition;
struct ReportDocument;

// "Detalle de Orden de Compra": the order on which the list stands, with its lines and its
// distribution over the work's (or contract's) accounts. The order rules validate and recompute
// whatever is typed here; processing, cancelling and releasing balances are the order's own
// operations. The window only captures, asks and shows.
class TfmOCDet : public EditorDocumento {
    Q_OBJECT
  public:
    enum Tab { TabProductos, TabCuentas };

    TfmOCDet(AppContext& ctx, ListCursor* lista, QWidget* parent = nullptr);
    ~TfmOCDet() override;

    // Shows the order; false when it is not in the table.
    bool muestra(const ClaveOrden& oc);
    // Starts a new order (right 112); false when refused.
    bool nueva() override;

    // The current order's key (empty Cia while none is shown).
    ClaveOrden clave() const;

    // Supplier entry (aplicaProveedor): a typed number is tried again padded to six digits.
    void seleccionaProveedor() override; // the supplier picker ("Selecciona Proveedor", F7)
    void seleccionaObra() override;      // the work or contract picker, as "Liga" says
    // Lines: the line window on a new line or on the current one; nullptr when refused.
    TfmOCProd* agregaLinea();
    TfmOCProd* abreLinea();
    TfmOCProd* ventanaLinea() const;
    // Distribution: a row at a level through the account pickers; false when refused.
    bool insertaNivel(int n) override;
    void liberaSaldo(bool cancela); // "Cancelar" / "Ahorrar" on the current sub-sub-account row
    void procesa();                 // "P&rocesar"
    // "Asignar Ejercido" (the whole order) or "Asignar Ejercido SubSub-Cuenta" (the current
    // sub-sub-account row, with the current line's product).
    void asignaEjercido(bool subSubCuenta);
    void procesaPendientes();       // "Procesar Ordenes de Compras Pendientes"
    void cancelaOrden();            // "&Cancela Ord.Compra"
    void borraOrden();              // header navigator delete
    void imprime();                 // "Imprimir"
    void enviaCorreo();             // mails the printed order to the supplier

    // How the print preview and the mail window are shown: modally unless told.
    void setMuestraVista(std::function<void(TfmVistaPreliminar&)> f) { muestraVista_ = std::move(f); }
    void setMuestraCorreo(std::function<void(TfmMailForm&)> f) { muestraCorreo_ = std::move(f); }

    Dataset& orden() { return doc_; } // its levels: 0 account, 1 sub-account, 2 sub-sub-account
    QPushButton* procesar() const { return btProcesar_; }
    QPushButton* asignarEjercido() const { return btAsignar_; }
    QPushButton* asignarEjercidoSubSub() const { return btAsignarSS_; }
    QLabel* progreso() const { return lbProgreso_; }
    const HabilitacionOC& habilitacion() const { return hab_; }

  protected:
    void refresca() override;
    DialogoLinea* creaLinea() override;
    QString rellenaProveedor(const QString& clave) const override;
    void limpiaProveedor() override;
    void tomaProveedor(const QSqlQuery& q) override;

  private:
    void construyeEncabezado(QWidget* parent);
    QWidget* construyeSubSubCuentas();
    void evalua(); // enabling by state and rights
    // The printed order as laid out now; false after telling why not.
    bool documentoOrden(ReportDocument* doc, ReportDefinition* def, ReportSources* fuentes);

    Dataset cuentas_, subCuentas_, subSubCuentas_;
    HabilitacionOC hab_;

    QPushButton* btImprimir_ = nullptr;
    QPushButton* btProcesar_ = nullptr;
    QPushButton* btAsignar_ = nullptr;
    QLabel* lbProgreso_ = nullptr;
    QAction* acPendientes_ = nullptr;
    QPushButton* btCancelarSaldo_ = nullptr;
    QPushButton* btAhorrarSaldo_ = nullptr;
    QPushButton* btAsignarSS_ = nullptr;
    std::function<void(TfmVistaPreliminar&)> muestraVista_;
    std::function<void(TfmMailForm&)> muestraCorreo_;
};

} // namespace krv3
