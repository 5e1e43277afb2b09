#pragma once

#include "core/payments/FiltroPagos.h"
#include "ui/documents/TfmFiltroDocumentos.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace krv3 {

class TfmPagos1;

// "Filtro de Pagos": check boxes reveal criteria over the list of all payments; every change
// shows the filter expression. "Aplicar" narrows the list with the criteria (bound) while
// "Filtra" is checked, and lifts the filter otherwise. Stays open beside the list; closing it
// lifts the filter.
class TfmFiltroPago : public TfmFiltroDocumentos {
    Q_OBJECT
  public:
    TfmFiltroPago(AppContext& ctx, TfmPagos1* lista, QWidget* parent = nullptr);
    ~TfmFiltroPago() override;

    enum Grupo { Cia, Oficina, Recepcion, Pago, Proveedor, Factura, Fecha, Estatus, FormaPago, FechaFactura,
                 Moneda, Grupos };
    QCheckBox* check(Grupo g) const { return checks_[g]; }
    QComboBox* cia() const { return cia_; }
    QComboBox* oficina() const { return oficina_; }
    QLineEdit* desde(Grupo g) const { return desde_[g]; } // Recepcion, Pago, Proveedor, Factura
    QLineEdit* hasta(Grupo g) const { return hasta_[g]; }
    QDateEdit* fechaDesde(Grupo g) const { return g == Fecha ? fechaDesde_ : facturaDesde_; }
    QDateEdit* fechaHasta(Grupo g) const { return g == Fecha ? fechaHasta_ : facturaHasta_; }
    QComboBox* estatus() const { return estatus_; }
    QComboBox* formaPago() const { return formaPago_; }
    QComboBox* moneda() const { return moneda_; }

    FiltroLibrePago filtro() const;
    void actualiza() override; // rebuilds the expression
    void aplica() override;
    void limpia() override;

  protected:
    // The predefined lists' window: its own caption and currencies.
    TfmFiltroPago(AppContext& ctx, TfmPagos1* lista, bool predefinidos, QWidget* parent);
    void quitaFiltro() override;

  private:
    int cual() const; // the list this window filters

    QPointer<TfmPagos1> lista_;
    bool predefinidos_;
    QLineEdit* desde_[Grupos] = {};
    QLineEdit* hasta_[Grupos] = {};
    QComboBox* cia_;
    QComboBox* oficina_;
    QDateEdit* fechaDesde_;
    QDateEdit* fechaHasta_;
    QDateEdit* facturaDesde_;
    QDateEdit* facturaHasta_;
    QComboBox* estatus_;
    QComboBox* formaPago_;
    QComboBox* moneda_;
};

// "Filtro de Pagos. Filtros Predefinidos": the same criteria over the status tabs' list.
class TfmFiltroPagoFP : public TfmFiltroPago {
    Q_OBJECT
  public:
    TfmFiltroPagoFP(AppContext& ctx, TfmPagos1* lista, QWidget* parent = nullptr);
};

} // namespace krv3
