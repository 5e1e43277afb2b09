#pragma once

#include <QMainWindow>

class QLabel;
class QPushButton;

namespace krv3 {

// The common frame of module and detail windows: a top panel with the window's title and a
// close button "&C", a client area below. It remembers the state the window had before its
// last change (so a minimised window can return to it).
class TfmBase : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfmBase(QWidget* parent = nullptr);

    QWidget* topPanel() const { return top_; }
    QWidget* clientPanel() const { return client_; }
    Qt::WindowStates previousState() const { return previous_; }
    bool shownFlag() const { return shown_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* top_;
    QWidget* client_;
    QPushButton* close_;
    Qt::WindowStates previous_ = Qt::WindowNoState;
    bool shown_ = false;
};

} // namespace krv3
