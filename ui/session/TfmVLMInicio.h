#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace krv3 {

// "Cargando Sistema": shown while the program starts.
class TfmVLMInicio : public QDialog {
    Q_OBJECT
  public:
    explicit TfmVLMInicio(QWidget* parent = nullptr);
    void listo(); // "Listo..." with a full bar, then it closes

  private:
    QLabel* lbEstado_;
    QProgressBar* progress_;
};

} // namespace krv3
