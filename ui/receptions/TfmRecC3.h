#pragma once

#include "core/common/Money.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "ui/common/dialogs/GenericDialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace krv3 {

// "Pago de Contado": how a reception processed to cash is paid. The total is shown; the form of
// payment is required; bank and reference belong only to the forms paid through a bank.
class TfmRecC3 : public GenericDialog {
    Q_OBJECT
  public:
    TfmRecC3(UiPort& ui, const QStringList& bancos, QWidget* parent = nullptr);

    void setTotal(Money total);
    // Preselects the supplier's usual form when it is one of the list.
    void setFormaPago(const QString& forma);
    void setFecha(const QDate& fecha);
    DatosContado datos() const;

    QComboBox* formaPago() const { return cbForma_; }
    QComboBox* banco() const { return cbBanco_; }
    QLineEdit* referencia() const { return edReferencia_; }
    QLabel* total() const { return lbTotal_; }

    void accept() override;

  private:
    void muestraBanco();
    QLabel* lbTotal_ = nullptr;
    QComboBox* cbForma_ = nullptr;
    QComboBox* cbBanco_ = nullptr;
    QLineEdit* edReferencia_ = nullptr;
    QLabel* lbBanco_ = nullptr;
    QLabel* lbReferencia_ = nullptr;
    QDateEdit* deFecha_ = nullptr;
};

} // namespace krv3
