#pragma once

#include "core/payments/ListaPagos.h"
#include "core/payments/FiltroPagos.h"
#include "ui/common/TfmBase.h"

#include <QPointer>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;

namespace krv3 {

class AppContext;
class LiberaLocks;
class ListGrid;
class TfmFiltroPago;

// "Pagos a Proveedores": the payment rows of every reception, all of them ("Todos") or by
// status ("Filtros Predefinidos"), with the date range, orders, searches, sums and ageing
// reports; a row opens its reception's payments.
class TfmPagos1 : public TfmBase {
    Q_OBJECT
  public:
    TfmPagos1(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);
    ~TfmPagos1() override;

    QTabWidget* pestanas() const { return pestanas_; }
    QTabBar* subPestanas() const { return sub_; }
    ListGrid* gridTodos() const { return gTodos_; }
    ListGrid* gridPredefinidos() const { return gFP_; }
    ListGrid* gridActivo() const;
    QLabel* lbDesde() const { return lbDesde_; }
    QLabel* lbHasta() const { return lbHasta_; }
    QPushButton* antiguedad() const { return btAntiguedad_; }
    QPushButton* abreCierra() const { return btAbre_; }
    bool todosAbierta() const { return todosAbierta_; }
    const FiltroListaPagos& filtro() const { return filtro_; }

    // The search panel.
    QWidget* panelBusqueda() const { return panel_; }
    QComboBox* tipoBusqueda() const { return cbBusqueda_; }
    QLineEdit* textoBusqueda() const { return edBusqueda_; }
    QTableWidget* resultados() const { return resultados_; }
    QLabel* estadoBusqueda() const { return lbBusqueda_; }

    bool buildList();
    void setRango(const QDate& desde, const QDate& hasta);
    void setTipoObra(const QString& tipo);
    void abreCierraTodos();
    void rangoFechas(bool anterior);
    // Enter or double click: the payments of the active list's reception, modally.
    void abreRecepcion();
    // The searches of "C&onsultas"; false when nothing was found.
    bool buscaRecepcion(const QString& oficina, const QString& numero);
    bool buscaPago(const QString& numero);
    bool buscaFactura(const QString& factura);
    void busquedaEspecial(); // toggles the search panel ("Todos" only)
    bool ejecutaBusqueda();  // Enter in the search field
    void abreResultado();    // Enter or double click on a result row
    void sumatoria();
    void muestraSql();
    void reportes();
    void antiguedadSaldos();
    void pagosPorDia();

    // The filter window's criteria over one list (FiltroListaPagos::Todos or ::Predefinidos).
    const std::optional<FiltroLibrePago>& filtroLibre(int lista) const { return libre_[lista]; }
    void setFiltroLibre(int lista, const std::optional<FiltroLibrePago>& f);
    // "Filtro": the filter window of that list, opened once and kept beside the list.
    TfmFiltroPago* abreFiltro(int lista);

    // The range last accepted in any payments window during the program's run.
    static std::pair<QDate, QDate>& rangoAnterior();
    // Tests look at the reception's payments window instead of running it modally.
    static void setMuestraPagos(std::function<void(QDialog&)> f);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void actualizaEtiquetas();
    void irAlFinal(ListGrid* g);
    bool listaCerrada();
    bool imprimeLista(const QString& archivo, const QString& pregunta);

    AppContext& ctx_;
    LiberaLocks* locks_;
    FiltroListaPagos filtro_;
    QDate hoy_;
    bool todosAbierta_ = false;
    QTabWidget* pestanas_;
    QTabBar* sub_;
    ListGrid* gTodos_;
    ListGrid* gFP_;
    QLabel* lbDesde_;
    QLabel* lbHasta_;
    QLabel* lbDesdeT_;
    QLabel* lbHastaT_;
    QPushButton* btAntiguedad_;
    QPushButton* btAbre_;
    QAction* acRango_;
    QAction* acAnterior_;
    QWidget* panel_;
    QComboBox* cbBusqueda_;
    QLineEdit* edBusqueda_;
    QTableWidget* resultados_;
    QLabel* lbBusqueda_;
    std::optional<FiltroLibrePago> libre_[2];
    QPointer<TfmFiltroPago> ventanasFiltro_[2];
};

} // namespace krv3
