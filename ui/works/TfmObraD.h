#pragma once

#include "core/data/Dataset.h"
#include "core/data/EdicionRegistro.h"
#include "core/works/DetallesObra.h"
#include "core/works/ObraRules.h"
#include "core/works/PermisosObra.h"
#include "ui/common/Navigator.h"
#include "ui/common/TfmBase.h"

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace krv3 {

class AppContext;
class ColumnasProxy;
class DatasetGrid;
class FieldBinder;
class ListCursor;
class MarcoEdicion;
class QueryTableModel;

// "Detalle de Obra": one work of the list with its header, its three-level account tree and
// the dated budget entries of each leaf, its contracts, receptions and control sheets. The
// record rules of works, accounts and entries apply to everything typed here; the editor adds
// the column permissions, authorization, reactivation and deletion of a closed work.
class TfmObraD : public TfmBase {
    Q_OBJECT
  public:
    enum Tab {
        TabCuenta,
        TabSubCuenta,
        TabSubSubCuenta,
        TabPresupuesto,
        TabContratos,
        TabFacturas,
        TabFichas,
        TabProyeccion,
        TabProyeccionEjercido
    };

    TfmObraD(AppContext& ctx, ListCursor* lista, QWidget* parent = nullptr);
    ~TfmObraD() override;

    // Shows the work; false when it is not in the table.
    bool muestra(const QString& oficina, const QString& obra);
    // Starts a new work in the office handed over by the list; false when refused.
    bool nueva(const QString& oficina);
    // Posts the work's header; a row typed in the account tree stays in edit. False after telling why.
    bool graba();
    bool grabaPendientes();          // the header, then every level of the tree
    void autoriza();                 // "Autorizar"
    void reactiva();                 // "Re-Activar Estatus de Obra"
    void borraObra();                // "Borrar Obra Estatus TERMINADA"
    void recalcula(bool ejercido);   // "Re-Calcular Monto Comprometido" / "Re-Calcular Monto Ejercido"
    void mueve(Navigator::Button b); // first, prior, next, last through the list of works
    // "Re-Calcular Estatus Presupuesto  de Contratos Asociados": the number refreshed, -1 when not run.
    int recalculaContratos();

    // The account levels (0-2) and the budget entries (3): insert and delete under their rules.
    void insertaNivel(int nivel);
    void borraNivel(int nivel);
    bool grabaNivel(int nivel);

    Dataset& obra() { return obras_; }
    Dataset& nivel(int n);
    DatasetGrid* grid(int n) const { return grids_[n]; }
    QTabWidget* tabs() const { return tabs_; }
    Navigator* navigator() const { return navigator_; }
    QPushButton* autorizar() const { return btAutorizar_; }
    QWidget* encabezado() const { return header_; }
    const PermisosObra& permisos() const { return permisos_; }
    QueryTableModel* contratos() const { return contratos_; }
    QueryTableModel* recepciones() const { return recepciones_; }
    QueryTableModel* fichas() const { return fichas_; }
    QMenu* procesos() const { return procesos_; }
    // The "Contratos", "Facturas" and "Fichas" grids (tabs TabContratos to TabFichas).
    QTableView* vista(int tab) const { return vistas_[tab - TabContratos]; }
    ColumnasProxy* columnas(int tab) const { return consultas_[tab - TabContratos]; }
    // "Fichas": a new sheet under the work's rules, shown in its window; false when refused.
    bool agregaFicha();
    void abreFicha(int row); // the sheet of that row of the grid, in its window
    Dataset& fichasObra() { return fichasObra_; }
    Navigator* navegadorFichas() const { return navFichas_; }
    // Called with the sheet window before it is shown (tests drive it from here).
    void setAlAbrirFicha(std::function<void(QDialog&)> f) { alAbrirFicha_ = std::move(f); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void construyeEncabezado(QWidget* parent);
    QWidget* construyeNivel(int nivel);
    QWidget* construyeConsulta(int tab, const QString& titulo);
    void abreFichas();
    void muestraFicha();
    void construyeMenus();
    void refresca(); // header, labels and grids from the datasets
    void evalua();   // enabling and column permissions of the current work
    void abreDetalles();
    using Posiciones = std::vector<QVariantList>; // the key of each level's current row
    Posiciones guardaPosiciones();
    void restauraPosiciones(const Posiciones& claves);
    void refrescaTotales(); // re-reads the four levels after a roll-up, keeping the positions
    void abreContratos();
    void abreRecepciones();
    void alCambiarTab(int index);
    bool grabaEncabezado(QString* campo);
    Dataset* padre(int nivel);

    AppContext& ctx_;
    // Each opened with the rules its table registered.
    Dataset obras_, cuentas_, subCuentas_, subSubCuentas_, presupuestos_;
    Dataset fichasObra_;
    EdicionRegistro ed_;
    MarcoEdicion* marco_ = nullptr;
    PermisosObra permisos_;
    QString oficinaNueva_;

    FieldBinder* binder_ = nullptr;
    std::vector<std::function<void()>> loaders_; // header values outside the binder
    Navigator* navigator_ = nullptr;
    QPushButton* btAutorizar_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* observaciones_ = nullptr;
    QComboBox* cbOficina_ = nullptr;
    QComboBox* cbTipoObra_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    DatasetGrid* grids_[4] = {};
    QLabel* nombres_[3] = {}; // parents' names above the sub-account, leaf and entry grids
    QueryTableModel* contratos_ = nullptr;
    QueryTableModel* recepciones_ = nullptr;
    QueryTableModel* fichas_ = nullptr;
    QLabel* lbTotContratos_ = nullptr;
    QWidget* acumulados_ = nullptr;
    QList<QWidget*> acumuladosPotencial_; // shown for construction works only
    QMenu* procesos_ = nullptr;
    QMenu* importacion_ = nullptr;
    bool cambiandoTab_ = false;
    ColumnasProxy* consultas_[3] = {};
    QTableView* vistas_[3] = {};
    Navigator* navFichas_ = nullptr;
    std::vector<QAction*> analisisOC_; // shown only for works not "CONSTRUCCION"
    std::function<void(QDialog&)> alAbrirFicha_;
};

} // namespace krv3
