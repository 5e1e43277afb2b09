/*
 * Implements the UiPort calls with Qt's modal dialogs, parented to an optional widget, using the
 * application's display name when no caption is given. At most one progress dialog exists at a
 * time and is owned through progress_. progressStart replaces any earlier one, progress updates it
 * and pumps events, and progressEnd deletes it; the destructor deletes one left open.
 */
#include "ui/common/MessageBoxUiPort.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace krv3 {

MessageBoxUiPort::~MessageBoxUiPort() {
    delete progress_;
}

void MessageBoxUiPort::message(const QString& text) {
    QMessageBox::information(parent_, QApplication::applicationDisplayName(), text);
}

void MessageBoxUiPort::error(const QString& text) {
    QMessageBox::warning(parent_, QApplication::applicationDisplayName(), text);
}

void MessageBoxUiPort::errorBox(const QString& caption, const QString& text) {
    QMessageBox::critical(parent_, caption, text);
}

bool MessageBoxUiPort::confirm(const QString& text, const QString& caption) {
    // Cancel is the default button, so Enter declines; confirmGuardar differs only in defaulting
    // to Ok.
    return QMessageBox::question(
               parent_, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

bool MessageBoxUiPort::confirmGuardar(const QString& text, const QString& caption) {
    return QMessageBox::question(
               parent_, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

void MessageBoxUiPort::beep() {
    QApplication::beep();
}

void MessageBoxUiPort::progressStart(const QString& title, int total) {
    delete progress_;
    progress_ = new QProgressDialog(title, QObject::tr("Cancelar"), 0, total, parent_);
    progress_->setWindowModality(Qt::WindowModal);
    // The dialog only appears when the work lasts past 300 ms.
    progress_->setMinimumDuration(300);
}

bool MessageBoxUiPort::progress(int done, const QString& status) {
    // Without a progressStart, progress reports are dropped and never report a cancel.
    if (!progress_) return true;
    progress_->setValue(done);
    if (!status.isEmpty()) progress_->setLabelText(status);
    // Pumping events here lets the dialog repaint and receive the Cancel click while the caller's
    // loop runs.
    QApplication::processEvents();
    return !progress_->wasCanceled();
}

void MessageBoxUiPort::progressEnd() {
    delete progress_;
    progress_ = nullptr;
}

int MessageBoxUiPort::choose(const QString& title, const QStringList& options) {
    bool ok = false;
    const QString picked = QInputDialog::getItem(parent_, title, title, options, 0, false, &ok);
    // Returns -1 when the dialog is dismissed; when options repeat a text, the first matching
    // index is returned.
    return ok ? int(options.indexOf(picked)) : -1;
}

void MessageBoxUiPort::wait(int milliseconds) {
    // Keeps repainting and answering the user while a retry waits.
    QEventLoop loop;
    // The timer is tied to the local loop, so exec() returns after the delay while other events
    // keep being handled, and those may re-enter the program's code.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void MessageBoxUiPort::busy(bool on) {
    // Override cursors stack, so every busy(true) needs its own busy(false).
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace krv3
