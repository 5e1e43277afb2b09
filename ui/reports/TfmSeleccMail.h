#pragma once

#include <QDialog>

class QRadioButton;

namespace krv3 {

// "Tipo de Envío": one message to the selected row or to every listed row.
class TfmSeleccMail : public QDialog {
    Q_OBJECT
  public:
    enum Opcion { RegistroSeleccionado = 0, GrupoDeRegistros = 1 };

    explicit TfmSeleccMail(QWidget* parent = nullptr);

    Opcion opcion() const;
    QRadioButton* item(int i) const { return items_[i]; }

  private:
    QRadioButton* items_[2];
};

} // namespace krv3
