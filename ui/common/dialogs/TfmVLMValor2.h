#pragma once

#include "ui/common/dialogs/GenericDialog.h"

namespace krv3 {

// Asks for one text under a bold label ("Busca Producto" / "Código"). Unless empty texts
// are allowed, OK with an empty box keeps the dialog open without a word. With the
// letters-and-digits-only option every other typed character is swallowed with a beep.
class TfmVLMValor2 : public GenericDialog {
    Q_OBJECT
  public:
    explicit TfmVLMValor2(UiPort& ui, QWidget* parent = nullptr);

    // The label's text; the box takes it as its accessible name.
    void setEtiqueta(const QString& text);
    QString etiqueta() const;
    void setTexto(const QString& text);
    QString texto() const;
    void setPermiteVacio(bool allow) { permiteVacio_ = allow; }
    bool permiteVacio() const { return permiteVacio_; }
    void setSoloLetrasYDigitos(bool only) { soloLetrasYDigitos_ = only; }
    bool soloLetrasYDigitos() const { return soloLetrasYDigitos_; }

    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* lbEtiqueta_;
    QLineEdit* edValor_;
    bool permiteVacio_ = false;
    bool soloLetrasYDigitos_ = false;
};

} // namespace krv3
