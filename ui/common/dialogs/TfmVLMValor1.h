#pragma once

#include "ui/common/dialogs/GenericDialog.h"

namespace krv3 {

// Asks for one text without a label ("Asignar Número de Contrato"). Unless empty texts are
// allowed, OK with an empty box keeps the dialog open without a word.
class TfmVLMValor1 : public GenericDialog {
    Q_OBJECT
  public:
    explicit TfmVLMValor1(UiPort& ui, QWidget* parent = nullptr);

    void setTexto(const QString& text);
    QString texto() const;
    void setPermiteVacio(bool allow) { permiteVacio_ = allow; }
    bool permiteVacio() const { return permiteVacio_; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* edValor_;
    bool permiteVacio_ = false;
};

} // namespace krv3
