/*
 * The desktop's own report shell: file choices go to the shared dialog helpers and printer setup
 * to Qt's print dialog.
 */
#include "ui/reports/ReportShell.h"

#include "ui/common/DialogoArchivo.h"

#include <QPrintDialog>
#include <QPrinter>

namespace krv3 {

QString ReportShell::eligeArchivo(QWidget* parent, const QString& title, const QString& folder,
                                  const QString& filter) {
    return eligeArchivoAbrir(parent, title, folder, filter);
}

QString ReportShell::eligeArchivoGuardar(QWidget* parent, const QString& title, const QString& folder,
                                         const QString& filters, QString* selectedFilter) {
    // Qualified so the call reaches the free function rather than this member of the same name.
    return krv3::eligeArchivoGuardar(parent, title, folder, filters, selectedFilter);
}

bool ReportShell::configuraImpresora(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    // The dialog writes its settings into the printer passed in, so an accepted printer is ready
    // to use.
    return dialog.exec() == QDialog::Accepted;
}

ReportShell& ReportShell::escritorio() {
    // Created on first use and shared by every caller.
    static ReportShell shell;
    return shell;
}

} // namespace krv3
