#include "ui/reports/MailShell.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace krv3 {

QStringList MailShell::eligeArchivos(QWidget* parent, bool* ok) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok) *ok = accepted;
    return accepted ? dialog.selectedFiles() : QStringList();
}

bool MailShell::abre(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

MailShell& MailShell::escritorio() {
    static MailShell shell;
    return shell;
}

} // namespace krv3
