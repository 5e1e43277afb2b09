#pragma once

#include "core/receptions/ClaveRecepcion.h"
#include "core/receptions/ListaRecepciones.h"
#include "ui/documents/TfmListaDocumentos.h"

#include <functional>
#include <optional>

class QMenu;

namespace krv3 {

class ListCursor;
class TfmFiltroRecC;
class TfmRecCDet;
class TfmSelecOC;

// "Recepciones de Facturas de Proveedores de Productos y Servicios (Montos Ejercidos de Obras)":
// the list of receptions with its status tabs, date range, company and work-type filters, search
// boxes and orders; opens the reception editor, the free filter, the searches and the reports.
class TfmRecC : public TfmListaDocumentos {
    Q_OBJECT
  public:
    TfmRecC(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);
    ~TfmRecC() override;

    // caja(i): Contrato, Prov., Nombre de Proveedor, Factura, Obra
    QMenu* procesos() const { return procesos_; }
    QAction* accionDesdeOrden() const { return desdeOrden_; }
    QAction* accionNoRecibidas() const { return noRecibidas_; }
    QAction* accionMarcar() const { return marcar_; }
    const FiltroListaRecepciones& filtro() const { return filtro_; }

    bool buildList() override;
    // Only this supplier's receptions (the supplier window's "Recepciones de Proveedor").
    void setProveedor(const QString& oficina, const QString& clave, const QString& empresa);
    // The free filter's criteria on top of the list's own; none: removed.
    void setFiltroLibre(const std::optional<FiltroLibreRec>& f);
    const std::optional<FiltroLibreRec>& filtroLibre() const { return libre_; }

    void seleccionaObra(); // the "Obra" button: the work picker into the "Obra" box
    // The key of the current row; none when the list is empty.
    std::optional<ClaveRecepcion> claveActual() const;
    // Enter or double click: the reception of the current row, read again by its key. Not found:
    // "No Encontró Detalle de Recepción: <Cia>-<Oficina>-<NumRec>" and false.
    bool openDetail();
    void addReception();   // "Agregar Recepción Nueva"
    void searchByNumber(); // "Búsqueda de Recepción por Número"
    bool buscaRecepcion(const QString& oficina, const QString& numeroTecleado);
    void searchByInvoice(); // "Búsqueda de Recepción por Factura"
    bool buscaFactura(const QString& factura);
    void muestraSql(); // "Análisis de SQL Usado"
    void abreFiltro(); // "Filtro Especial"
    TfmFiltroRecC* ventanaFiltro() const;
    // "Prepara Facturación de &Ord.Compra Específica": the order picker, then the reception is
    // prepared from the chosen order.
    void preparaDesdeOrden();
    // "Marcar-Desmarcar para Rep.Control Presupuestal": flips ReporteCP of the current row.
    bool marcaReporteCP();
    void copiaProveedor();     // "Copiar Proveedor a Memoria "Clipboard""
    void copiaContrato();      // "Copiar Contrato a Memoria "Clipboard""
    void reportesEspeciales(); // "&Reportes Especiales"

    // The one reception editor the list opens (nullptr until opened).
    TfmRecCDet* editor() const;
    // How the order picker is shown (tests answer it themselves); default: modal.
    static std::function<bool(TfmSelecOC&)>& muestraSelecOC();

  protected:
    FiltroListaDocumentos& filtroDocumentos() override { return filtro_; }
    bool eventFilter(QObject* watched, QEvent* event) override; // double click on the dates

  private:
    void muestraEditor();
    void leeCajas();
    void ajustaComandos();

    FiltroListaRecepciones filtro_;
    std::optional<FiltroLibreRec> libre_;
    QMenu* procesos_;
    QAction* rango_;
    QAction* anterior_;
    QAction* desdeOrden_;
    QAction* noRecibidas_;
    QAction* marcar_;
    QPointer<TfmRecCDet> editor_;
};

// "Recepciones de Proveedor" of the supplier window: the reception list, opened through the main
// window when there is one (or brought forward), restricted to the supplier of the list's current
// row. Returns the list, or nullptr when the supplier list is empty or the list was refused.
TfmRecC* abreRecepcionesProveedor(QWidget* desde, AppContext& ctx, ListCursor& proveedores);

} // namespace krv3
