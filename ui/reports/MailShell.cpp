/*
 * The desktop's own mail shell: a multi-file open dialog and the system's open action.
 */
#include "ui/reports/MailShell.h"

#include "ui/common/DialogoArchivo.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace krv3 {

QStringList MailShell::eligeArchivos(QWidget* parent, bool* ok) {
    return eligeArchivosAbrir(parent, QStringLiteral("Archivos Adjuntos"), QString(),
                              QStringLiteral("Todos los archivos (*)"), ok);
}

bool MailShell::abre(const QString& path) {
    // Missing or empty paths return false without asking the desktop.
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

MailShell& MailShell::escritorio() {
    // Created on first use and shared by every caller.
    static MailShell shell;
    return shell;
}

} // namespace krv3
