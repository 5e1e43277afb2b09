#pragma once

#include "core/contracts/TotalesContrato.h"
#include "core/data/Dataset.h"
#include "ui/common/DatasetTableModel.h"
#include "ui/common/Navigator.h"
#include "ui/common/TfmBase.h"
#include "ui/contracts/HabilitacionContrato.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace krv3 {

class AppContext;
class DatasetGrid;
class EdicionRegistro;
class FieldBinder;
class ListCursor;
class ListGrid;
class MarcoEdicion;
class TfmContratoAD;

// "Detalle de Contrato": the contract on which the list stands, its works, its distribution over
// each work's account tree, its change orders, bonds and signatures, and read only the receptions
// charged to it. The contract rules validate and recompute whatever is typed here.
class TfmContratoD : public TfmBase {
    Q_OBJECT
  public:
    enum Tab { TabObras, TabCuentas, TabAnticipos, TabEstimaciones, TabOrdenesCambio, TabFirmas, TabFianzas };

    TfmContratoD(AppContext& ctx, ListCursor* lista, QWidget* parent = nullptr);
    ~TfmContratoD() override;

    // Shows the contract; false when it is not in the table.
    bool muestra(const ClaveContrato& c);
    // Starts a new contract in the office (right 61); numero empty draws the automatic number on
    // the first post, otherwise that number is stored as typed. False when refused.
    bool nuevo(const QString& oficina, const QString& numero);
    // The navigator's insert: right 61, the number asked without right 67, then nuevo().
    bool agrega();
    // "Asignar Número de Contrato" for a user without automatic numbering: the number typed, an
    // empty text for a user who has it, nothing when cancelled.
    static std::optional<QString> pideNumero(AppContext& ctx, QWidget* parent,
                                             const std::function<bool(QDialog&)>& ejecuta = {});
    // Posts the header; false after telling why.
    bool graba();
    void mueve(Navigator::Button b); // first, prior, next, last through the list of contracts
    // The current contract's key (empty Cia while none is shown).
    ClaveContrato clave() const;

    // Supplier entry: the typed key looked up in the contract's office. alSalir: leaving the
    // field, where a number is tried again padded to the supplier digits.
    void aplicaProveedor(bool alSalir);
    void seleccionaProveedor(); // "Selecciona Proveedor"
    // Works and distribution: n 0 work, 1 account, 2 sub-account, 3 sub-sub-account.
    bool insertaNivel(int n);
    void borraNivel(int n);
    bool grabaNivel(int n);
    // Change orders: the dialog on a new row of the current sub-sub-account, or on the current
    // change order; nullptr when refused.
    TfmContratoAD* agregaOrdenCambio();
    TfmContratoAD* abreOrdenCambio();
    TfmContratoAD* ventanaOrdenCambio() const { return ad_; }
    void borraContrato();
    void asignaAbierto();            // Asignar Estatus a "ABIERTO"
    void recalculaComprometido();    // "Re-Calcular Monto Comprometido"
    void recalculaComprometidoTodos();
    void recalculaEjercido();        // "Re-Calcular Monto Ejercido"
    void actualizaEstatusPresupuesto();
    void disponibleContrato();       // "Disponible de Contrato" (F6)
    void documentos();               // "Documentos Asociados de Contrato"
    void anexos();                   // "Anexos Requeridos de Contrato"
    void consultaSaldo();            // "Consulta de Presupuesto Disponible de Obra"
    void reportesEspeciales();       // "&Reportes Especiales"
    void exporta();                  // "&Exportación de Datos" of the current tab's grid

    // How the pickers and dialogs are run: modally unless told (tests answer them in place).
    void setEjecutaDialogo(std::function<bool(QDialog&)> f) { ejecuta_ = std::move(f); }

    Dataset& contrato() { return contratos_; }
    Dataset& nivel(int n); // 0 works, 1 accounts, 2 sub-accounts, 3 sub-sub-accounts
    Dataset& ordenesCambio() { return cambios_; }
    Navigator* navigator() const { return navigator_; }
    DatasetGrid* gridNivel(int n) const { return grids_[n]; }
    DatasetGrid* gridOrdenesCambio() const { return gridCambios_; }
    ListGrid* gridAnticipos() const { return gridAnticipos_; }
    ListGrid* gridEstimaciones() const { return gridEstimaciones_; }
    QTabWidget* tabs() const { return tabs_; }
    QTabWidget* tabsCuentas() const { return tabsCuentas_; }
    QWidget* datosGenerales() const;
    QLineEdit* proveedor() const { return edProveedor_; }
    QPushButton* agregarOrdenCambio() const { return btOrdenCambio_; }
    QAction* accionAbierto() const { return acAbierto_; }
    const HabilitacionContrato& habilitacion() const { return hab_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void construye();
    void construyeEncabezado(QWidget* parent);
    void construyeTabs();
    void construyeMenus();
    QWidget* construyeNivel(int n);
    DatasetGrid* gridLectura(Dataset& ds, const char* name, std::vector<DatasetTableModel::Columna> columnas,
                             QWidget* page);
    QStringList lista(const QString& sql, const Binds& b = {});
    void abreDetalles();
    void evalua();
    void refresca();
    bool ejecuta(QDialog& d);
    bool hayContrato() const;
    bool enInsercion(); // "El Contrato Aún no está grabado..." while the header is new
    bool editaEncabezado();
    bool grabaEncabezado(QString* campo);
    bool listoParaProceso(); // a stored contract, its pending header changes saved
    void relee();
    TfmContratoAD* dialogoCambios();
    int nivelConsulta() const;
    DatasetGrid* gridActual() const;

    AppContext& ctx_;
    Dataset contratos_, obras_, cuentas_, subCuentas_, subSubCuentas_, cambios_;
    std::unique_ptr<EdicionRegistro> ed_;
    MarcoEdicion* marco_ = nullptr;
    FieldBinder* binder_ = nullptr;
    std::vector<std::function<void()>> loaders_;
    HabilitacionContrato hab_;

    Navigator* navigator_ = nullptr;
    QGroupBox* general_ = nullptr;
    QGroupBox* observaciones_ = nullptr;
    QMenu* procesos_ = nullptr;
    QMenu* menuCuentas_ = nullptr;
    QMenu* menuExporta_ = nullptr;
    QLabel* lbObra_ = nullptr;
    QLabel* lbNombres_[2] = {};
    QLineEdit* edNombre_ = nullptr;
    QComboBox* cbResponsable_ = nullptr;
    QComboBox* cbTipoObra_ = nullptr;
    std::vector<QComboBox*> personas_;
    TfmContratoAD* ad_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTabWidget* tabsCuentas_ = nullptr;
    DatasetGrid* grids_[4] = {};
    DatasetGrid* gridCambios_ = nullptr;
    ListGrid* gridAnticipos_ = nullptr;
    ListGrid* gridEstimaciones_ = nullptr;
    QComboBox* cbOficina_ = nullptr;
    QLineEdit* edProveedor_ = nullptr;
    QPushButton* btOrdenCambio_ = nullptr;
    QAction* acAbierto_ = nullptr;
    bool aplicandoProveedor_ = false;
    std::function<bool(QDialog&)> ejecuta_;
};

} // namespace krv3
