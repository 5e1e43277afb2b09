#pragma once

#include <QDialog>

class QCloseEvent;

namespace krv3 {

class MarcoEdicion;

// A dialog that edits a record: leaving it, by the close button, Escape or the window frame,
// goes through its editing frame's save question.
class DialogoDetalle : public QDialog {
    Q_OBJECT
  public:
    explicit DialogoDetalle(QWidget* parent = nullptr) : QDialog(parent) {}
    void reject() override;

  protected:
    // The frame that asks; set once the window's editing object exists.
    void setMarco(MarcoEdicion* marco) { marco_ = marco; }
    void closeEvent(QCloseEvent* event) override;

  private:
    MarcoEdicion* marco_ = nullptr;
};

} // namespace krv3
