#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace krv3 {

// The desktop services the report windows use: file dialogs and the print dialog. Tests
// replace it with a scripted one so no dialog ever waits for a person.
class ReportShell {
  public:
    virtual ~ReportShell() = default;
    // An existing file to open; empty when cancelled.
    virtual QString eligeArchivo(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter);
    // A file to write; empty when cancelled. selectedFilter receives the filter chosen.
    virtual QString eligeArchivoGuardar(QWidget* parent, const QString& title, const QString& folder,
                                        const QString& filters, QString* selectedFilter);
    // The print dialog over the printer; false when cancelled.
    virtual bool configuraImpresora(QWidget* parent, QPrinter& printer);

    // The one the windows use unless told otherwise.
    static ReportShell& escritorio();
};

} // namespace krv3
