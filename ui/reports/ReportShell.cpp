#include "ui/reports/ReportShell.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace krv3 {

QString ReportShell::eligeArchivo(QWidget* parent, const QString& title, const QString& folder,
                                  const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString ReportShell::eligeArchivoGuardar(QWidget* parent, const QString& title, const QString& folder,
                                         const QString& filters, QString* selectedFilter) {
    return QFileDialog::getSaveFileName(parent, title, folder, filters, selectedFilter);
}

bool ReportShell::configuraImpresora(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

ReportShell& ReportShell::escritorio() {
    static ReportShell shell;
    return shell;
}

} // namespace krv3
