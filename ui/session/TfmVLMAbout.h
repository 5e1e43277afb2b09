#pragma once

#include <QDialog>

namespace krv3 {

// "Acerca del Sistema": who makes the program and how to reach them.
class TfmVLMAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfmVLMAbout(QWidget* parent = nullptr);
};

} // namespace krv3
