#pragma once

#include "core/orders/ListaOrdenes.h"
#include "ui/common/TfmBase.h"

#include <QPointer>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;

namespace krv3 {

class AppContext;
class LiberaLocks;
class ListCursor;
class ListGrid;
class TfmFiltroOC;
class TfmOCDet;

// "Módulo de Ordenes de Compra (Montos Comprometidos de Obras)": the list of purchase orders
// with its status tabs, date range, company and work-type filters, search boxes and orders;
// opens the order editor, the free filter and the pending orders.
class TfmOC : public TfmBase {
    Q_OBJECT
  public:
    TfmOC(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);
    ~TfmOC() override;

    ListGrid* grid() const { return grid_; }
    QTabBar* tabs() const { return tabs_; }
    // Contrato, Prov., Nombre de Proveedor, Obra, Referencia
    QLineEdit* caja(int i) const { return cajas_[i]; }
    QLabel* lbDesde() const { return lbDesde_; }
    QLabel* lbHasta() const { return lbHasta_; }
    QLabel* lbCia() const { return lbCia_; }
    QLabel* lbTipo() const { return lbTipo_; }
    QPushButton* agregar() const { return btAgregar_; }
    QMenu* importacion() const { return importacion_; }
    TfmOCDet* editor() const;
    const FiltroListaOrdenes& filtro() const { return filtro_; }

    bool buildList();
    void setRango(const QDate& desde, const QDate& hasta);
    void setCia(const QString& cia);       // empty: every company
    void setTipoObra(const QString& tipo); // empty: every work type
    // Only this supplier's orders (the supplier window's "Ordenes de Compra de Proveedor").
    void setProveedor(const QString& oficina, const QString& clave, const QString& empresa);
    // The free filter's conditions on top of the list's own; none: removed.
    void setFiltroLibre(const std::optional<FiltroLibreOC>& f);
    const std::optional<FiltroLibreOC>& filtroLibre() const { return libre_; }

    void rangoFechas(bool anterior); // "Rango de &Fechas" / "Rango de Fechas &Anterior"
    void seleccionaCia();
    void seleccionaTipoObra();
    void openDetail();
    void addOrder();       // "Agregar Ord.Compra Nueva"
    void searchByNumber(); // "Búsqueda de Ord.Compra por Número"
    // The search by office and number itself; false when the order is not in the list.
    bool buscaOrden(const QString& oficina, const QString& numeroTecleado);
    void muestraSql(); // "Análisis de SQL Usado"
    void abreFiltro(); // "Filtro Especial"
    void abrePendientes(); // "O.C.&Pendientes"
    TfmFiltroOC* ventanaFiltro() const;

    // The range last accepted in any date-range dialog of the program.
    static std::pair<QDate, QDate>& rangoAnterior();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    TfmOCDet* editorVisible();
    void leeCajas();
    void irAlFinal();

    AppContext& ctx_;
    LiberaLocks* locks_;
    FiltroListaOrdenes filtro_;
    std::optional<FiltroLibreOC> libre_;
    ListGrid* grid_;
    QTabBar* tabs_;
    QLineEdit* cajas_[5];
    QLabel* lbDesde_;
    QLabel* lbHasta_;
    QLabel* lbCia_;
    QLabel* lbTipo_;
    QPushButton* btAgregar_;
    QMenu* importacion_;
    QPointer<TfmOCDet> editor_;
    QPointer<TfmFiltroOC> filtroVentana_;
};

// "Ordenes de Compra de Proveedor" of the supplier window: the order list, opened through the main
// window when there is one (or brought forward), restricted to the supplier of the list's current
// row. Returns the list, or nullptr when the supplier list is empty or the list was refused.
TfmOC* abreOrdenesProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores);

} // namespace krv3
