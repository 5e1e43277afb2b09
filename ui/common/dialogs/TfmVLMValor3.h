#pragma once

#include "ui/common/dialogs/GenericDialog.h"

namespace krv3 {

// Asks for two texts, each under a bold label ("Busca O.C.": "Oficina", "O.C."). The
// dialog opens in the box chosen with setCampoInicial (1 by default) with its content
// selected. Unless empty texts are allowed, OK with an empty first box, else an empty
// second box, puts the focus there and keeps the dialog open without a word.
class TfmVLMValor3 : public GenericDialog {
    Q_OBJECT
  public:
    explicit TfmVLMValor3(UiPort& ui, QWidget* parent = nullptr);

    // The labels' texts; each box takes its label's text as its accessible name.
    void setEtiqueta1(const QString& text);
    void setEtiqueta2(const QString& text);
    QString etiqueta1() const;
    QString etiqueta2() const;
    void setTexto1(const QString& text);
    void setTexto2(const QString& text);
    QString texto1() const;
    QString texto2() const;
    // 1 or 2; any other number is taken as 1.
    void setCampoInicial(int field) { campoInicial_ = field == 2 ? 2 : 1; }
    int campoInicial() const { return campoInicial_; }
    void setPermiteVacio(bool allow) { permiteVacio_ = allow; }
    bool permiteVacio() const { return permiteVacio_; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* lbEtiqueta1_;
    QLabel* lbEtiqueta2_;
    QLineEdit* edValor1_;
    QLineEdit* edValor2_;
    int campoInicial_ = 1;
    bool permiteVacio_ = false;
};

} // namespace krv3
