#pragma once

#include "core/common/Money.h"
#include "core/payments/PagosRecepcion.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace krv3 {

class AppContext;
class CampoFecha;
class CampoNumero;

// "Pagos a Proveedores": what a scheduled or post-dated payment is paid with. OK asks
// "¿ Acepta Pago ?"; an amount above the invoice's balance is put back to the balance and the
// dialog stays open.
class TfmRecCPagos1 : public QDialog {
    Q_OBJECT
  public:
    TfmRecCPagos1(AppContext& ctx, Money saldo, QWidget* parent = nullptr);

    // The payment as the reception proposes it.
    void setDatos(const DatosProceso& d);
    // What was typed; valid after accept().
    DatosProceso datos() const;

    CampoNumero* monto() const { return edMonto_; }
    CampoFecha* fecha() const { return edFecha_; }
    QComboBox* formaPago() const { return cbForma_; }
    QComboBox* banco() const { return cbBanco_; }
    QLineEdit* referencia() const { return edReferencia_; }
    CampoNumero* paridad() const { return edParidad_; }

    static QStringList formasPago();
    void accept() override;

  private:
    void formaCambiada();

    AppContext& ctx_;
    Money saldo_;
    CampoNumero* edSaldo_;
    CampoNumero* edMonto_;
    CampoFecha* edFecha_;
    QComboBox* cbForma_;
    QComboBox* cbBanco_;
    QLabel* lbBanco_;
    QLineEdit* edReferencia_;
    QLabel* lbReferencia_;
    CampoNumero* edParidad_;
};

// "Preparación de Pago" (or "Preparación de Pago Postfechado"): the date, reference and
// exchange rate of a scheduled payment.
class TfmRecCPagos2 : public QDialog {
    Q_OBJECT
  public:
    TfmRecCPagos2(AppContext& ctx, bool postfechado, QWidget* parent = nullptr);

    void setPago(int numRec, int pago, const QString& proveedor, const QDate& fecha, const QString& referencia,
                 double paridad);
    CampoFecha* fecha() const { return edFecha_; }
    QLineEdit* referencia() const { return edReferencia_; }
    CampoNumero* paridad() const { return edParidad_; }
    QDate fechaCapturada() const;
    double paridadCapturada() const;
    void accept() override;

  private:
    AppContext& ctx_;
    QLineEdit* edRec_;
    QLineEdit* edPago_;
    QLineEdit* edProveedor_;
    CampoFecha* edFecha_;
    QLineEdit* edReferencia_;
    CampoNumero* edParidad_;
};

} // namespace krv3
