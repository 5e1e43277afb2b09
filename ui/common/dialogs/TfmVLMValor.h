#pragma once

#include "ui/common/dialogs/GenericDialog.h"

namespace krv3 {

// Asks for one number ("Costo C/Iva", "Tipo de Cambio Nuevo"). The text is read with a
// point as the decimal separator; on OK a text that is not a number shows "Error en
// Captura..." and the dialog stays open, otherwise valor() holds the number.
class TfmVLMValor : public GenericDialog {
    Q_OBJECT
  public:
    explicit TfmVLMValor(UiPort& ui, QWidget* parent = nullptr);

    void setTexto(const QString& text);
    QString texto() const;
    // Presets the box with the number written with a point and the given decimals.
    void setValor(double value, int decimals);
    // The number accepted by the last OK; 0 before that.
    double valor() const { return valor_; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* edValor_;
    double valor_ = 0.0;
};

} // namespace krv3
