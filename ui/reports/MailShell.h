#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace krv3 {

// The desktop services the mail windows use: choosing files and the shell's "open".
// Tests replace it with a scripted one.
class MailShell {
  public:
    virtual ~MailShell() = default;
    // Several existing files; ok=false when the dialog was cancelled.
    virtual QStringList eligeArchivos(QWidget* parent, bool* ok);
    // The shell's "open" action for a local file; false when it could not be started.
    virtual bool abre(const QString& path);

    // The one the windows use unless told otherwise.
    static MailShell& escritorio();
};

} // namespace krv3
