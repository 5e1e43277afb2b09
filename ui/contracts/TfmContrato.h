#pragma once

#include "core/contracts/ListaContratos.h"
#include "core/contracts/TotalesContrato.h"
#include "ui/common/TfmBase.h"

#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;

namespace krv3 {

class AppContext;
class LiberaLocks;
class ListGrid;
class TfmContratoD;

// Access positions of the contract list besides the module's own.
namespace AccesoListaContratos {
inline constexpr int Agregar = 61;
inline constexpr int Reportes = 63;
inline constexpr int Cuentas = 65;
inline constexpr int Importar = 65;
inline constexpr int Ajustes = 66;
inline constexpr int NumeroAutomatico = 67;
inline constexpr int Procesos = 68;
inline constexpr int OrdenesCambio = 69;
inline constexpr int Encuestas = 71;
inline constexpr int AnalisisEncuestas = 72;
} // namespace AccesoListaContratos

// "Contratos Registrados": the contracts with their status tabs, office and work-type filters,
// search boxes and orders; opens the contract editor, the surveys of a contract and the two
// survey analyses, and refreshes the amounts of every listed contract.
class TfmContrato : public TfmBase {
    Q_OBJECT
  public:
    TfmContrato(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);
    ~TfmContrato() override;

    ListGrid* grid() const { return grid_; }
    QTabBar* tabs() const { return tabs_; }
    // Prov., Nombre de Proveedor, Obra, Contrato
    QLineEdit* caja(int i) const { return cajas_[i]; }
    QLabel* lbOficina() const { return lbOficina_; }
    QLabel* lbTipo() const { return lbTipo_; }
    QPushButton* agregar() const { return btAgregar_; }
    QMenu* procesos() const { return procesos_; }
    QMenu* importacion() const { return importacion_; }
    QAction* accionImportacion() const { return importaExcel_; }
    QAction* accionAnalisis(int seleccion) const { return analisis_[seleccion]; }
    QMenu* menuAnalisis() const { return menuAnalisis_; }
    TfmContratoD* editor() const;
    const FiltroListaContratos& filtro() const { return filtro_; }

    bool buildList();
    void setOficina(const QString& oficina); // empty: every office
    void setTipoObra(const QString& tipo);   // empty: every work type
    void seleccionaOficina();                // "Selección de Oficina"
    void seleccionaTipoObra();               // "Seleccionar Tipo de Obra"
    void seleccionaObra();                   // "Selecciona Obra"
    void openDetail();
    void addContract(); // "Agregar Contrato Nuevo"
    // The new contract itself, with the number typed (empty: drawn on the first post).
    bool nuevoContrato(const QString& numero);
    void searchByNumber(); // "Búsqueda de Contrato por Número"
    // The search by office and number itself; false when the contract is not in the list.
    bool buscaContrato(const QString& oficina, const QString& contrato);
    void muestraSql(); // "Análisis de SQL Usado"
    // "Actualizar en Contratos Estatus vs Presupuesto"; the number refreshed, -1 when not asked.
    int actualizaEstatus();
    void calificaciones();      // "Calificaciones de Encuestas"
    void analisis(int seleccion); // the two survey analyses
    void copiaContrato();
    void copiaProveedor();
    void reportesEspeciales();

    // How the modal windows and dialogs it opens are run (tests answer them in place).
    void setEjecutaDialogo(std::function<int(QDialog&)> f) { ejecuta_ = std::move(f); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TfmContratoD* editorVisible();
    void leeCajas();
    void irAlFinal();
    void muestraEditor(TfmContratoD* d);
    std::optional<ClaveContrato> claveActual() const;
    int ejecuta(QDialog& d);

    AppContext& ctx_;
    LiberaLocks* locks_;
    FiltroListaContratos filtro_;
    ListGrid* grid_;
    QTabBar* tabs_;
    QLineEdit* cajas_[4];
    QLabel* lbOficina_;
    QLabel* lbTipo_;
    QPushButton* btAgregar_;
    QMenu* procesos_;
    QMenu* importacion_;
    QMenu* menuAnalisis_;
    QAction* importaExcel_;
    QAction* analisis_[2];
    QPointer<TfmContratoD> editor_;
    std::function<int(QDialog&)> ejecuta_;
};

} // namespace krv3
