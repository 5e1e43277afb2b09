#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

// The one way the program asks for a file name. An embedded database keeps its locks as POSIX
// locks of this process, and the system drops every one of them the moment the process closes
// any handle to the same file. A desktop file dialog opens each file it lists to guess its type
// (the database's -wal and -shm included), so merely showing the database's folder would let
// another program write into the database under us. This dialog never opens a file it lists:
// icons and types come from names alone, the open database and its companion files are not
// listed, and choosing one of them is refused.
namespace krv3 {

class DialogoArchivo : public QFileDialog {
    Q_OBJECT
  public:
    DialogoArchivo(QWidget* parent, const QString& title, const QString& folder, const QString& filters);
    ~DialogoArchivo() override;

  public slots:
    void accept() override;
};

// An existing file to open; empty when cancelled.
QString eligeArchivoAbrir(QWidget* parent, const QString& title, const QString& folder = QString(),
                          const QString& filters = QString());
// Several existing files; ok=false when cancelled.
QStringList eligeArchivosAbrir(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filters, bool* ok);
// A file to write; empty when cancelled. selectedFilter receives the filter chosen.
QString eligeArchivoGuardar(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filters, QString* selectedFilter = nullptr);

// Gives every other file dialog shown in the application (the print dialog's "print to file"
// browser builds its own) the same name-only icons and the same hidden database files, before
// it lists anything. Installed once, on the application object.
void protegeDialogosDeArchivo();

// The files of every embedded database this process has open, with their journal, -wal and -shm
// companions (absolute paths, whether they exist or not).
QStringList archivosDeBaseDeDatos();
// Whether a path names one of them (through links too).
bool esArchivoDeBaseDeDatos(const QString& path);

} // namespace krv3
