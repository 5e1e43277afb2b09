#pragma once

#include "core/orders/ClaveOrden.h"
#include "core/receptions/ClaveRecepcion.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "ui/documents/EditorDocumento.h"
#include "ui/receptions/HabilitacionRecC.h"

class QAction;
class QPushButton;

namespace krv3 {

class TfmRecC3;
class TfmRecCProd;

// "Detalle de Recepción de O.C.": the supplier invoice on which the list stands, its lines and
// its distribution over works and their accounts. The reception rules validate and recompute
// whatever is typed here; processing, cancelling and the budget checks are the reception's own
// operations. The window only captures, asks and shows.
class TfmRecCDet : public EditorDocumento {
    Q_OBJECT
  public:
    enum Tab { TabProductos, TabObras, TabCuentas, TabPoliza };

    TfmRecCDet(AppContext& ctx, ListCursor* lista, QWidget* parent = nullptr);
    ~TfmRecCDet() override;

    // Shows the reception; false when it is not in the table.
    bool muestra(const ClaveRecepcion& rec);
    // Starts a new, empty reception (right 137); false when refused.
    bool nueva() override;
    // A new reception against a processed order: its header from the order, its lines from what
    // is still pending of the order's lines, its distribution from the order's; stored and shown.
    bool nuevaDeOrden(const ClaveOrden& oc);

    // The current reception's key (empty Cia while none is shown).
    ClaveRecepcion clave() const;

    // Supplier entry (aplicaProveedor): a typed number is tried again padded to the supplier digits.
    void seleccionaProveedor() override; // "Selección de Proveedor"
    void seleccionaObra() override;      // "Selecciona Obra o Contrato", as "Liga" says
    // Lines: the line window on a new line or on the current one; nullptr when refused.
    TfmRecCProd* agregaLinea();
    TfmRecCProd* abreLinea();
    TfmRecCProd* ventanaLinea() const;
    // Distribution: 0 works, 1 accounts, 2 sub-accounts, 3 sub-sub-accounts; a row through the
    // pickers; false when refused.
    bool insertaNivel(int n) override;
    void procesa(FormaProceso forma); // "Co&ntado" / "C&rédito"
    void cancelaRecepcion();          // "&Cancela Recepción"
    void borraRecepcion();            // header navigator delete
    void pagos();                     // "P&agos": the payments of the reception
    void disponibleContrato();        // "Disponible de Contrato"
    void reportesEspeciales();        // "&Reportes Especiales"

    Dataset& recepcion() { return doc_; }
    QPushButton* contado() const { return btContado_; }
    QPushButton* credito() const { return btCredito_; }
    QPushButton* botonPagos() const { return btPagos_; }
    const HabilitacionRecC& habilitacion() const { return hab_; }

  protected:
    void refresca() override;
    DialogoLinea* creaLinea() override;
    QString rellenaProveedor(const QString& clave) const override;
    void limpiaProveedor() override;
    void tomaProveedor(const QSqlQuery& q) override;

  private:
    void construyeEncabezado(QWidget* parent);
    void evalua(); // enabling by state and rights
    bool ramaCompleta() const;

    Dataset obras_, cuentas_, subCuentas_, subSubCuentas_;
    HabilitacionRecC hab_;

    QPushButton* btContado_ = nullptr;
    QPushButton* btCredito_ = nullptr;
    QPushButton* btPagos_ = nullptr;
    QWidget* poliza_ = nullptr;
    QComboBox* cbCia_ = nullptr;
    QWidget* ckRevisada_ = nullptr;
    std::vector<QAction*> especiales_; // the "Procesos Especiales" items that correct receptions
    std::vector<QAction*> maestras_;   // maintenance items shown with the master password
    QAction* acPendientes_ = nullptr;
};

} // namespace krv3
