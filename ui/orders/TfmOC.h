#pragma once

#include "core/orders/ListaOrdenes.h"
#include "ui/documents/TfmListaDocumentos.h"

#include <optional>

class QMenu;

namespace krv3 {

class ListCursor;
class TfmFiltroOC;
class TfmOCDet;

// "Módulo de Ordenes de Compra (Montos Comprometidos de Obras)": the list of purchase orders
// with its status tabs, date range, company and work-type filters, search boxes and orders;
// opens the order editor, the free filter and the pending orders.
class TfmOC : public TfmListaDocumentos {
    Q_OBJECT
  public:
    TfmOC(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);
    ~TfmOC() override;

    // caja(i): Contrato, Prov., Nombre de Proveedor, Obra, Referencia
    QMenu* importacion() const { return importacion_; }
    TfmOCDet* editor() const;
    const FiltroListaOrdenes& filtro() const { return filtro_; }

    bool buildList() override;
    // Only this supplier's orders (the supplier window's "Ordenes de Compra de Proveedor").
    void setProveedor(const QString& oficina, const QString& clave, const QString& empresa);
    // The free filter's conditions on top of the list's own; none: removed.
    void setFiltroLibre(const std::optional<FiltroLibreOC>& f);
    const std::optional<FiltroLibreOC>& filtroLibre() const { return libre_; }

    void openDetail();
    void addOrder();       // "Agregar Ord.Compra Nueva"
    void searchByNumber(); // "Búsqueda de Ord.Compra por Número"
    // The search by office and number itself; false when the order is not in the list.
    bool buscaOrden(const QString& oficina, const QString& numeroTecleado);
    void muestraSql(); // "Análisis de SQL Usado"
    void abreFiltro(); // "Filtro Especial"
    void abrePendientes(); // "O.C.&Pendientes"
    TfmFiltroOC* ventanaFiltro() const;

  protected:
    FiltroListaDocumentos& filtroDocumentos() override { return filtro_; }

  private:
    void leeCajas();

    FiltroListaOrdenes filtro_;
    std::optional<FiltroLibreOC> libre_;
    QMenu* importacion_;
    QPointer<TfmOCDet> editor_;
};

// "Ordenes de Compra de Proveedor" of the supplier window: the order list, opened through the main
// window when there is one (or brought forward), restricted to the supplier of the list's current
// row. Returns the list, or nullptr when the supplier list is empty or the list was refused.
TfmOC* abreOrdenesProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores);

} // namespace krv3
