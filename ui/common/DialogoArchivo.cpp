#include "ui/common/DialogoArchivo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QTemporaryDir>

namespace krv3 {

namespace {

// Icons and type names from the file name alone. The stock provider guesses a file's type from
// its first bytes when the name says nothing (a database's -wal and -shm), which opens it.
class IconosPorNombre : public QFileIconProvider {
  public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return QStringLiteral("Unidad");
        if (info.isDir()) return QStringLiteral("Carpeta");
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

// The same path for a file whether named directly or through a link. Only stats, never opens.
QString normalizada(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QSet<QString> protegidos() {
    QSet<QString> set;
    for (const QString& path : archivosDeBaseDeDatos()) {
        set.insert(QFileInfo(path).absoluteFilePath());
        set.insert(normalizada(path));
    }
    return set;
}

// Leaves the database's files out of every view of the dialog.
class OcultaBaseDeDatos : public QSortFilterProxyModel {
  public:
    OcultaBaseDeDatos(QSet<QString> ocultos, QObject* parent)
        : QSortFilterProxyModel(parent), ocultos_(std::move(ocultos)) {}

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || ocultos_.isEmpty()) return true;
        const QString path = files->filePath(files->index(row, 0, parent));
        return !ocultos_.contains(path) && !ocultos_.contains(normalizada(path));
    }

  private:
    QSet<QString> ocultos_;
};

// The dialog starts listing the folder it is built on at once, with the stock icon provider;
// it is built on an empty folder and sent to the real one only once it is safe.
QString carpetaVacia() {
    static QTemporaryDir vacia;
    return vacia.isValid() ? vacia.path() : QDir::rootPath();
}

// Shared by every dialog and never destroyed: a dialog's file model keeps using it from its
// worker thread until the model itself is gone.
IconosPorNombre& iconos() {
    static auto* provider = new IconosPorNombre;
    return *provider;
}

// Makes a dialog safe to show: name-only icons, the database's files hidden.
void protege(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&iconos());
    dialog.setProxyModel(new OcultaBaseDeDatos(protegidos(), &dialog));
}

// A file dialog lists its folder's entries as the event loop runs; their icons and types are
// taken then, on the window thread. Polishing comes before that, when the dialog is shown.
class GuardiaDialogos : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog && dialog->iconProvider() != &iconos()) protege(*dialog);
        }
        return false;
    }
};

} // namespace

void protegeDialogosDeArchivo() {
    static bool instalada = false;
    if (instalada || !QCoreApplication::instance()) return;
    instalada = true;
    // A desktop's own dialog (GTK, KDE portal) would guess types from content in this process.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::instance()->installEventFilter(new GuardiaDialogos(QCoreApplication::instance()));
}

QStringList archivosDeBaseDeDatos() {
    QStringList files;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen()) continue;
        const QString file = db.databaseName();
        if (file.isEmpty() || file == QLatin1String(":memory:") || file.startsWith(QLatin1String("file:")))
            continue;
        const QString absolute = QFileInfo(file).absoluteFilePath();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            files << absolute + QLatin1String(suffix);
    }
    files.removeDuplicates();
    return files;
}

bool esArchivoDeBaseDeDatos(const QString& path) {
    if (path.isEmpty()) return false;
    const QSet<QString> set = protegidos();
    return set.contains(QFileInfo(path).absoluteFilePath()) || set.contains(normalizada(path));
}

DialogoArchivo::DialogoArchivo(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filters)
    : QFileDialog(parent, title, carpetaVacia(), filters) {
    setOption(QFileDialog::DontUseNativeDialog);
    protege(*this);
    const QFileInfo start(folder.isEmpty() ? QDir::currentPath() : folder);
    if (!folder.isEmpty() && !start.isDir() && start.absoluteDir().exists()) {
        setDirectory(start.absolutePath());
        selectFile(start.fileName());
    } else {
        setDirectory(start.isDir() ? start.absoluteFilePath() : QDir::currentPath());
    }
}

DialogoArchivo::~DialogoArchivo() = default;

void DialogoArchivo::accept() {
    for (const QString& file : selectedFiles()) {
        if (!esArchivoDeBaseDeDatos(file)) continue;
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("El archivo %1 es de la base de datos abierta; elija otro.")
                                 .arg(QDir::toNativeSeparators(file)));
        return;
    }
    QFileDialog::accept();
}

QString eligeArchivoAbrir(QWidget* parent, const QString& title, const QString& folder,
                          const QString& filters) {
    DialogoArchivo dialog(parent, title, folder, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

QStringList eligeArchivosAbrir(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filters, bool* ok) {
    DialogoArchivo dialog(parent, title, folder, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok) *ok = accepted;
    return accepted ? dialog.selectedFiles() : QStringList();
}

QString eligeArchivoGuardar(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filters, QString* selectedFilter) {
    DialogoArchivo dialog(parent, title, folder, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted) return QString();
    if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

} // namespace krv3
