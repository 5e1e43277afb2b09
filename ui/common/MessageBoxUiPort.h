#pragma once

#include "core/data/UiPort.h"

#include <QPointer>
#include <QWidget>

class QProgressDialog;

namespace krv3 {

// The desktop program's answer to rules and services: message boxes, a progress dialog,
// a wait that keeps repainting, the platform beep.
class MessageBoxUiPort : public UiPort {
  public:
    explicit MessageBoxUiPort(QWidget* parent = nullptr) : parent_(parent) {}
    ~MessageBoxUiPort() override;

    void message(const QString& text) override;
    void error(const QString& text) override;
    void errorBox(const QString& caption, const QString& text) override;
    bool confirm(const QString& text, const QString& caption = QString()) override;
    bool confirmGuardar(const QString& text, const QString& caption = QString()) override;
    void beep() override;
    void progressStart(const QString& title, int total) override;
    bool progress(int done, const QString& status) override;
    void progressEnd() override;
    int choose(const QString& title, const QStringList& options) override;
    void wait(int milliseconds) override;
    void busy(bool on) override;

  private:
    QPointer<QWidget> parent_;
    QProgressDialog* progress_ = nullptr;
};

} // namespace krv3
