#pragma once

#include "core/payments/FiltroPagos.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace krv3 {

class AppContext;
class TfmPagos1;

// "Filtro de Pagos": check boxes reveal criteria over the list of all payments; every change
// shows the filter expression. "Aplicar" narrows the list with the criteria (bound) while
// "Filtra" is checked, and lifts the filter otherwise. Stays open beside the list; closing it
// lifts the filter.
class TfmFiltroPago : public QWidget {
    Q_OBJECT
  public:
    TfmFiltroPago(AppContext& ctx, TfmPagos1* lista, QWidget* parent = nullptr);
    ~TfmFiltroPago() override;

    enum Grupo { Cia, Oficina, Recepcion, Pago, Proveedor, Factura, Fecha, Estatus, FormaPago, FechaFactura,
                 Moneda, Grupos };
    QCheckBox* check(Grupo g) const { return checks_[g]; }
    QCheckBox* filtra() const { return filtra_; }
    QComboBox* cia() const { return cia_; }
    QComboBox* oficina() const { return oficina_; }
    QLineEdit* desde(Grupo g) const { return desde_[g]; } // Recepcion, Pago, Proveedor, Factura
    QLineEdit* hasta(Grupo g) const { return hasta_[g]; }
    QDateEdit* fechaDesde(Grupo g) const { return g == Fecha ? fechaDesde_ : facturaDesde_; }
    QDateEdit* fechaHasta(Grupo g) const { return g == Fecha ? fechaHasta_ : facturaHasta_; }
    QComboBox* estatus() const { return estatus_; }
    QComboBox* formaPago() const { return formaPago_; }
    QComboBox* moneda() const { return moneda_; }
    QPlainTextEdit* memoFiltro() const { return memoFiltro_; }

    FiltroLibrePago filtro() const;
    void actualiza(); // rebuilds the expression
    void aplica();    // "Aplicar"
    void limpia();    // "Limpiar"

  protected:
    // The predefined lists' window: its own caption and currencies.
    TfmFiltroPago(AppContext& ctx, TfmPagos1* lista, bool predefinidos, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

  private:
    int cual() const; // the list this window filters

    AppContext& ctx_;
    QPointer<TfmPagos1> lista_;
    bool predefinidos_;
    QCheckBox* checks_[Grupos];
    QWidget* grupos_[Grupos];
    QLineEdit* desde_[Grupos] = {};
    QLineEdit* hasta_[Grupos] = {};
    QCheckBox* filtra_;
    QComboBox* cia_;
    QComboBox* oficina_;
    QDateEdit* fechaDesde_;
    QDateEdit* fechaHasta_;
    QDateEdit* facturaDesde_;
    QDateEdit* facturaHasta_;
    QComboBox* estatus_;
    QComboBox* formaPago_;
    QComboBox* moneda_;
    QPlainTextEdit* memoFiltro_;
};

// "Filtro de Pagos. Filtros Predefinidos": the same criteria over the status tabs' list.
class TfmFiltroPagoFP : public TfmFiltroPago {
    Q_OBJECT
  public:
    TfmFiltroPagoFP(AppContext& ctx, TfmPagos1* lista, QWidget* parent = nullptr);
};

} // namespace krv3
