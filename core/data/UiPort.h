#pragma once

#include <QString>
#include <QStringList>

namespace krv3 {

// How rules and services speak to the person at the screen. They never touch widgets:
// the desktop program answers with message boxes, tests with a scripted port.
class UiPort {
  public:
    virtual ~UiPort() = default;

    virtual void message(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // An error in a box of its own caption (with the error icon on the desktop).
    virtual void errorBox(const QString& caption, const QString& text) {
        (void)caption;
        error(text);
    }
    // True for OK, false for Cancel; the caption titles the question's window.
    virtual bool confirm(const QString& text, const QString& caption = QString()) = 0;
    // The question whose OK keeps what the user typed ("¿ Desea Grabar Cambios ?"): OK is
    // the default answer, so Enter never throws the typing away. Plain confirm() defaults to
    // Cancel, as its questions (deleting, processing) must not go ahead by a stray Enter.
    virtual bool confirmGuardar(const QString& text, const QString& caption = QString()) {
        return confirm(text, caption);
    }
    virtual void beep() = 0;
    // Long work: start, step, finish. progress() returns false when the user asked to stop.
    virtual void progressStart(const QString& title, int total) { (void)title, (void)total; }
    virtual bool progress(int done, const QString& status) {
        (void)done, (void)status;
        return true;
    }
    virtual void progressEnd() {}
    // One of several options; -1 when cancelled.
    virtual int choose(const QString& title, const QStringList& options) = 0;
    // Wait that keeps the screen alive (message processing in the desktop program).
    virtual void wait(int milliseconds) = 0;
    // Shows a busy cursor while a refresh runs.
    virtual void busy(bool on) { (void)on; }
};

// A port that shows nothing: for batch tools and places where no one is watching.
class SilentUiPort : public UiPort {
  public:
    void message(const QString&) override {}
    void error(const QString&) override {}
    bool confirm(const QString&, const QString& = QString()) override { return false; }
    void beep() override {}
    int choose(const QString&, const QStringList&) override { return -1; }
    void wait(int) override {}
};

} // namespace krv3
