#pragma once

#include "core/receptions/EjercicioDirecto.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace krv3 {

class AppContext;

// "Asignar como Ejercido": the amount, payment form, bank, invoice, date and supplier of the
// direct exercise of an order. It stores nothing: the exercise takes what it collects. OK is
// accepted only with a total above zero and a payment form.
class TfmOC3 : public QDialog {
    Q_OBJECT
  public:
    TfmOC3(AppContext& ctx, const PropuestaEjercicio& propuesta, QWidget* parent = nullptr);

    DatosEjercicio datos() const;
    // How the supplier picker is run: modally unless told.
    void setEjecutaDialogo(std::function<bool(QDialog&)> f) { ejecuta_ = std::move(f); }

    QLineEdit* total() const { return edTotal_; }
    QComboBox* formaPago() const { return cbForma_; }
    QComboBox* banco() const { return cbBanco_; }
    QLineEdit* referencia() const { return edReferencia_; }
    QPushButton* ok() const { return btOk_; }

    void acepta(); // OK: the checks, then accept
    void seleccionaProveedor();

  private:
    void muestraBanco();

    AppContext& ctx_;
    QString oficina_;
    QLineEdit* edTotal_ = nullptr;
    QComboBox* cbForma_ = nullptr;
    QLabel* lbBanco_ = nullptr;
    QComboBox* cbBanco_ = nullptr;
    QLineEdit* edReferencia_ = nullptr;
    QDateEdit* edFecha_ = nullptr;
    QLineEdit* edProveedor_ = nullptr;
    QPushButton* btOk_ = nullptr;
    std::function<bool(QDialog&)> ejecuta_;
};

} // namespace krv3
