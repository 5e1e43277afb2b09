#pragma once

#include "core/data/Dataset.h"
#include "core/data/EdicionRegistro.h"
#include "core/orders/ClaveOrden.h"
#include "ui/common/Navigator.h"
#include "ui/common/TfmBase.h"
#include "ui/orders/HabilitacionOC.h"

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace krv3 {

class AppContext;
class DatasetGrid;
class FieldBinder;
class ListCursor;
class MarcoEdicion;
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
class TfmOCDet : public TfmBase {
    Q_OBJECT
  public:
    enum Tab { TabProductos, TabCuentas };

    TfmOCDet(AppContext& ctx, ListCursor* lista, QWidget* parent = nullptr);
    ~TfmOCDet() override;

    // Shows the order; false when it is not in the table.
    bool muestra(const ClaveOrden& oc);
    // Starts a new order (right 112); false when refused.
    bool nueva();
    // Posts the header; false after telling why.
    bool graba();
    void mueve(Navigator::Button b); // first, prior, next, last through the list of orders

    // The current order's key (empty Cia while none is shown).
    ClaveOrden clave() const;

    // Supplier entry: the typed key looked up in the order's office. alSalir: leaving the
    // field, where a number is tried again padded with zeros to six digits.
    void aplicaProveedor(bool alSalir);
    void seleccionaProveedor();   // the supplier picker ("Selecciona Proveedor", F7)
    void seleccionaObra();        // the work or contract picker, as "Liga" says
    // Lines: the line window on a new line or on the current one; nullptr when refused.
    TfmOCProd* agregaLinea();
    TfmOCProd* abreLinea();
    TfmOCProd* ventanaLinea() const { return linea_; }
    void borraLinea();
    // Distribution: a row at a level through the account pickers; false when refused.
    bool insertaNivel(int n);
    void borraNivel(int n);
    bool grabaNivel(int n);
    void liberaSaldo(bool cancela); // "Cancelar" / "Ahorrar" on the current sub-sub-account row
    void procesa();                 // "P&rocesar"
    void procesaPendientes();       // "Procesar Ordenes de Compras Pendientes"
    void cancelaOrden();            // "&Cancela Ord.Compra"
    void borraOrden();              // header navigator delete
    void imprime();                 // "Imprimir"
    void enviaCorreo();             // mails the printed order to the supplier

    // How the pickers and the value dialogs are run: modally unless told (tests answer them in place).
    void setEjecutaDialogo(std::function<bool(QDialog&)> f) { ejecuta_ = std::move(f); }
    // How the print preview and the mail window are shown: modally unless told.
    void setMuestraVista(std::function<void(TfmVistaPreliminar&)> f) { muestraVista_ = std::move(f); }
    void setMuestraCorreo(std::function<void(TfmMailForm&)> f) { muestraCorreo_ = std::move(f); }

    Dataset& orden() { return ordenes_; }
    Dataset& lineas() { return lineas_; }
    Dataset& nivel(int n); // 0 account, 1 sub-account, 2 sub-sub-account
    Navigator* navigator() const { return navigator_; }
    DatasetGrid* gridLineas() const { return gridLineas_; }
    DatasetGrid* gridNivel(int n) const { return grids_[n]; }
    QTabWidget* tabs() const { return tabs_; }
    QTabWidget* tabsCuentas() const { return tabsCuentas_; }
    QPushButton* procesar() const { return btProcesar_; }
    QWidget* encabezado() const { return header_; }
    const HabilitacionOC& habilitacion() const { return hab_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void construyeEncabezado(QWidget* parent);
    QWidget* construyeLineas();
    QWidget* construyeNivel(int n);
    void abreDetalles();
    void refresca();
    void evalua(); // enabling by state and rights
    bool grabaEncabezado(QString* campo);
    bool ejecuta(QDialog& d);
    bool editaEncabezado(); // puts the header in edit (or appends one); false when refused
    bool enInsercion();     // "La Ord.Compra aún no está grabada..." while the header is new
    bool editando();        // "La Ord.Compra está siendo editada. No Factible..."
    void releeOrden();      // the header, lines and distribution as stored, keeping positions
    TfmOCProd* ventanaLineaNueva();
    // The printed order as laid out now; false after telling why not.
    bool documentoOrden(ReportDocument* doc, ReportDefinition* def, ReportSources* fuentes);

    AppContext& ctx_;
    Dataset ordenes_, lineas_, cuentas_, subCuentas_, subSubCuentas_;
    EdicionRegistro ed_;
    MarcoEdicion* marco_ = nullptr;
    FieldBinder* binder_ = nullptr;
    std::vector<std::function<void()>> loaders_;
    HabilitacionOC hab_;

    Navigator* navigator_ = nullptr;
    QPushButton* btImprimir_ = nullptr;
    QPushButton* btProcesar_ = nullptr;
    QPushButton* btAsignar_ = nullptr;
    QLabel* lbProgreso_ = nullptr;
    QWidget* header_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTabWidget* tabsCuentas_ = nullptr;
    DatasetGrid* gridLineas_ = nullptr;
    DatasetGrid* grids_[3] = {};
    QAction* acPendientes_ = nullptr;
    QComboBox* cbLiga_ = nullptr;
    QComboBox* cbOficina_ = nullptr;
    QComboBox* cbComprador_ = nullptr;
    QComboBox* cbTipoCompra_ = nullptr;
    QComboBox* cbArea_ = nullptr;
    QLineEdit* edProveedor_ = nullptr;
    QLabel* lbNombres_[2] = {};
    std::vector<QWidget*> memos_;
    QPushButton* btCancelarSaldo_ = nullptr;
    QPushButton* btAhorrarSaldo_ = nullptr;
    QPushButton* btAsignarSS_ = nullptr;
    bool aplicandoProveedor_ = false;
    TfmOCProd* linea_ = nullptr;
    std::function<bool(QDialog&)> ejecuta_;
    std::function<void(TfmVistaPreliminar&)> muestraVista_;
    std::function<void(TfmMailForm&)> muestraCorreo_;
};

} // namespace krv3
