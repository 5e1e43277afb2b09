#pragma once

#include "core/data/Dataset.h"
#include "core/data/EdicionRegistro.h"
#include "core/orders/ClaveOrden.h"
#include "core/receptions/ClaveRecepcion.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "ui/common/Navigator.h"
#include "ui/common/TfmBase.h"
#include "ui/receptions/HabilitacionRecC.h"

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace krv3 {

class AppContext;
class DatasetGrid;
class FieldBinder;
class ListCursor;
class MarcoEdicion;
class TfmRecC3;
class TfmRecCProd;

// "Detalle de Recepción de O.C.": the supplier invoice on which the list stands, its lines and
// its distribution over works and their accounts. The reception rules validate and recompute
// whatever is typed here; processing, cancelling and the budget checks are the reception's own
// operations. The window only captures, asks and shows.
class TfmRecCDet : public TfmBase {
    Q_OBJECT
  public:
    enum Tab { TabProductos, TabObras, TabCuentas, TabPoliza };

    TfmRecCDet(AppContext& ctx, ListCursor* lista, QWidget* parent = nullptr);
    ~TfmRecCDet() override;

    // Shows the reception; false when it is not in the table.
    bool muestra(const ClaveRecepcion& rec);
    // Starts a new, empty reception (right 137); false when refused.
    bool nueva();
    // A new reception against a processed order: its header from the order, its lines from what
    // is still pending of the order's lines, its distribution from the order's; stored and shown.
    bool nuevaDeOrden(const ClaveOrden& oc);
    // Posts the header; false after telling why.
    bool graba();
    void mueve(Navigator::Button b); // first, prior, next, last through the list of receptions

    // The current reception's key (empty Cia while none is shown).
    ClaveRecepcion clave() const;

    // Supplier entry: the typed key looked up in the office shown. alSalir: leaving the field,
    // where a number is tried again padded with zeros to the supplier digits.
    void aplicaProveedor(bool alSalir);
    void seleccionaProveedor(); // "Selección de Proveedor"
    void seleccionaObra();      // "Selecciona Obra o Contrato", as "Liga" says
    // Lines: the line window on a new line or on the current one; nullptr when refused.
    TfmRecCProd* agregaLinea();
    TfmRecCProd* abreLinea();
    TfmRecCProd* ventanaLinea() const { return linea_; }
    void borraLinea();
    // Distribution: 0 works, 1 accounts, 2 sub-accounts, 3 sub-sub-accounts; a row through the
    // pickers; false when refused.
    bool insertaNivel(int n);
    void borraNivel(int n);
    bool grabaNivel(int n);
    void procesa(FormaProceso forma); // "Co&ntado" / "C&rédito"
    void cancelaRecepcion();          // "&Cancela Recepción"
    void borraRecepcion();            // header navigator delete
    void pagos();                     // "P&agos"
    void disponibleContrato();        // "Disponible de Contrato"
    void reportesEspeciales();        // "&Reportes Especiales"

    // How the pickers and the value dialogs are run: modally unless told (tests answer them in place).
    void setEjecutaDialogo(std::function<bool(QDialog&)> f) { ejecuta_ = std::move(f); }
    // How the payments of the reception are shown; without it "P&agos" tells it is not available.
    void setAbrePagos(std::function<void(const ClaveRecepcion&)> f) { abrePagos_ = std::move(f); }

    Dataset& recepcion() { return recepciones_; }
    Dataset& lineas() { return lineas_; }
    Dataset& nivel(int n);
    Navigator* navigator() const { return navigator_; }
    DatasetGrid* gridLineas() const { return gridLineas_; }
    DatasetGrid* gridNivel(int n) const { return grids_[n]; }
    QTabWidget* tabs() const { return tabs_; }
    QTabWidget* tabsCuentas() const { return tabsCuentas_; }
    QPushButton* contado() const { return btContado_; }
    QPushButton* credito() const { return btCredito_; }
    QPushButton* botonPagos() const { return btPagos_; }
    QWidget* encabezado() const { return header_; }
    const HabilitacionRecC& habilitacion() const { return hab_; }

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
    bool editaEncabezado();
    bool enInsercion(const QString& texto);
    bool editando();
    void releeRecepcion();
    bool ramaCompleta() const;
    TfmRecCProd* ventanaLineaNueva();

    AppContext& ctx_;
    Dataset recepciones_, lineas_, obras_, cuentas_, subCuentas_, subSubCuentas_;
    EdicionRegistro ed_;
    MarcoEdicion* marco_ = nullptr;
    FieldBinder* binder_ = nullptr;
    std::vector<std::function<void()>> loaders_;
    HabilitacionRecC hab_;

    Navigator* navigator_ = nullptr;
    QPushButton* btContado_ = nullptr;
    QPushButton* btCredito_ = nullptr;
    QPushButton* btPagos_ = nullptr;
    QWidget* header_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTabWidget* tabsCuentas_ = nullptr;
    QWidget* poliza_ = nullptr;
    DatasetGrid* gridLineas_ = nullptr;
    DatasetGrid* grids_[4] = {};
    QComboBox* cbLiga_ = nullptr;
    QComboBox* cbOficina_ = nullptr;
    QComboBox* cbCia_ = nullptr;
    QComboBox* cbComprador_ = nullptr;
    QComboBox* cbTipoCompra_ = nullptr;
    QLineEdit* edProveedor_ = nullptr;
    QWidget* ckRevisada_ = nullptr;
    QLabel* lbNombres_[3] = {};
    std::vector<QWidget*> memos_;
    std::vector<QAction*> especiales_; // the "Procesos Especiales" items that correct receptions
    std::vector<QAction*> maestras_;   // maintenance items shown with the master password
    QAction* acPendientes_ = nullptr;
    bool aplicandoProveedor_ = false;
    TfmRecCProd* linea_ = nullptr;
    std::function<bool(QDialog&)> ejecuta_;
    std::function<void(const ClaveRecepcion&)> abrePagos_;
};

} // namespace krv3
