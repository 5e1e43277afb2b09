/*
 * Checks that the program's file dialogs neither show nor disturb the open SQLite database. One
 * helper runs the sqlite3 command-line tool as a second writer. Another waits for a modal file
 * dialog to list a folder, runs a callback on it, then rejects it. The fixture runs only on the
 * SQLite engine, makes the database's folder the working folder and drops the marker file
 * lista.xlsx there. The tests then check three things: the lock survives every dialog,
 * esArchivoDeBaseDeDatos recognises the database and its side files, and typing such a name in a
 * save dialog is refused.
 */
#include "ui/common/DialogoArchivo.h"
#include "tests/gui/GuiFixture.h"
#include "ui/common/ExportaDatos.h"
#include "ui/reports/MailShell.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardItemModel>
#include <QTimer>

#include <functional>

using namespace krv3;

namespace {

// Outcome of the other writer. code stays -1 and err stays empty when the process did not finish;
// otherwise they hold its exit code and standard error.
struct Escritura {
    int code = -1;
    QString err;
};

// Another program writes into the database, waiting a short while for its lock as any SQLite
// client does.
Escritura escribeOtroPrograma(const QString& file) {
    QProcess p;
    // .timeout 300 makes sqlite3 retry a locked database for up to 300 ms. A lock held only
    // briefly therefore does not count as a failure, while one held throughout ends in "database
    // is locked".
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-cmd"), QStringLiteral(".timeout 300"), file,
             QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('99', 'OTRO PROGRAMA');")});
    // If the process is still running after 30 s, the default Escritura is returned.
    if (!p.waitForFinished(30000)) return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// Collects the names shown in the dialog's list view under its current root. Returns an empty list
// when there is no view named listView or it has no model.
QStringList listados(QFileDialog& dialog) {
    QStringList names;
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view || !view->model()) return names;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r)
        names << view->model()->index(r, 0, root).data().toString();
    return names;
}

// Runs `abre`, which shows a modal file dialog, and once the dialog has listed `folder` (every
// file's icon and type taken) hands it to `mientras`, then closes it.
void conDialogoAbierto(const std::function<void()>& abre, const QString& folder,
                       const std::function<void(QFileDialog&)>& mientras) {
    // abre blocks inside the dialog's modal loop, so the dialog is found by a 20 ms timer that
    // fires inside that loop. visto makes the callback act on the first dialog only and tells the
    // caller whether one appeared at all.
    bool visto = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || visto) return;
        visto = true;
        timer.stop();
        dialog->setDirectory(folder);
        // Rows reach the views only after their file's icon and type were taken.
        const QString marca = QStringLiteral("lista.xlsx"); // shown under every filter of these dialogs
        // Waits at most 500 × 10 ms, about 5 s, for the marker file to show up in the listing.
        for (int i = 0; i < 500 && !listados(*dialog).contains(marca); ++i)
            QTest::qWait(10);
        EXPECT_TRUE(listados(*dialog).contains(marca)) << "the dialog never listed " << folder.toStdString();
        QTest::qWait(300);
        mientras(*dialog);
        // Rejecting the dialog ends its modal loop, which lets abre return.
        dialog->reject();
    });
    timer.start();
    abre();
    EXPECT_TRUE(visto) << "no file dialog was shown";
}

} // namespace

class DialogoArchivoTest : public GuiTest {
  protected:
    // The file dialogs read no module rows.
    QStringList demoModules() const override { return {}; }
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        if (testEngine() != Engine::SQLite) GTEST_SKIP() << "file locks are the embedded engine's";
        protegeDialogosDeArchivo(); // as the program does at start
        file = QFileInfo(tdb->settings().database).absoluteFilePath();
        folder = QFileInfo(file).absolutePath();
        previo = QDir::currentPath();
        QDir::setCurrent(folder); // the dialogs open where the program runs
        // This is the marker that conDialogoAbierto waits for. Putting it next to the database
        // makes the listing checks meaningful.
        QFile other(folder + QStringLiteral("/lista.xlsx"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("un archivo cualquiera");
    }
    void TearDown() override {
        // previo is empty only when SetUp stopped before saving it, in which case the working
        // folder was never changed.
        if (!previo.isEmpty()) QDir::setCurrent(previo);
        GuiTest::TearDown();
    }
    QString file, folder, previo;
};

TEST_F(DialogoArchivoTest, ListingTheDatabaseFolderKeepsTheDatabaseLocked) {
    // The write makes SQLite create the -wal and -shm side files, asserted next, so the later
    // checks that dialogs hide them look for files that really exist.
    db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES ('98', 'ANTES')"));
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-shm")));

    // The open transaction holds the write lock until the commit at the end. The other program's
    // insert must fail before, during and after each dialog.
    Transaction t(db());
    db().execute(QStringLiteral("UPDATE KRVOficina SET Nombre = 'ESCRIBIENDO' WHERE Clave = '98'"));
    // Baseline: the lock must already block an outside writer before any dialog opens.
    const Escritura antes = escribeOtroPrograma(file);
    ASSERT_NE(antes.code, 0) << "the program's write transaction must hold the lock to begin with";
    ASSERT_TRUE(antes.err.contains(QLatin1String("database is locked"))) << antes.err.toStdString();

    QStandardItemModel grid(1, 1);
    grid.setItem(0, 0, new QStandardItem(QStringLiteral("x")));
    QWidget parent;
    // Each case opens a different kind of file dialog on the same folder.
    struct Caso {
        const char* nombre;
        std::function<void()> abre;
    } casos[] = {
        {"exportación", [&] { exportaDatos(&parent, *ctx, grid, QStringLiteral("Lista")); }},
        {"adjuntos",
         [&] {
             bool ok = true;
             MailShell::escritorio().eligeArchivos(&parent, &ok);
             EXPECT_FALSE(ok);
         }},
        {"reporte", [&] { eligeArchivoAbrir(&parent, QStringLiteral("Selecciona Reporte"), folder); }},
        // Qt's own dialogs build theirs (the print dialog's "print to file" browser does this).
        {"de Qt",
         [&] { QFileDialog::getSaveFileName(&parent, QStringLiteral("Imprimir a archivo"), folder); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escritura durante;
        conDialogoAbierto(c.abre, folder, [&](QFileDialog& dialog) {
            const QStringList names = listados(dialog);
            EXPECT_TRUE(names.contains(QStringLiteral("lista.xlsx")))
                << names.join(QLatin1Char(' ')).toStdString();
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                EXPECT_FALSE(names.contains(QFileInfo(file).fileName() + suffix)) << suffix.toStdString();
            // This write runs from inside the callback, while the dialog is still open and showing
            // the folder.
            durante = escribeOtroPrograma(file);
        });
        EXPECT_NE(durante.code, 0) << "another program wrote while the dialog was open";
        EXPECT_TRUE(durante.err.contains(QLatin1String("database is locked"))) << durante.err.toStdString();
        // After the dialog has closed, the lock must still hold.
        const Escritura despues = escribeOtroPrograma(file);
        EXPECT_NE(despues.code, 0) << "another program wrote after the dialog closed";
    }
    // After the commit, the outside row '99' must be absent and the update to '98' kept: no
    // outside write got in, and the program's own transaction survived.
    t.commit();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina WHERE Clave = '99'")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Nombre FROM KRVOficina WHERE Clave = '98'")).toString(),
              QStringLiteral("ESCRIBIENDO"));
}

TEST_F(DialogoArchivoTest, TheDatabaseFilesCannotBeChosen) {
    // A symbolic link to the database; the case list expects the link to be protected like the
    // file itself.
    QFile::link(file, folder + QStringLiteral("/enlace.sqlite"));
    struct Caso {
        QString path;
        bool protegido;
    } casos[] = {
        {file, true},
        {file + QStringLiteral("-wal"), true},
        {file + QStringLiteral("-shm"), true},
        {file + QStringLiteral("-journal"), true},
        {folder + QStringLiteral("/enlace.sqlite"), true}, // the same file through a link
        {folder + QStringLiteral("/otro.txt"), false},
        {file + QStringLiteral(".xlsx"), false},
        {QString(), false},
    };
    // The empty path is among the cases and must not count as a database file.
    for (const Caso& c : casos)
        EXPECT_EQ(esArchivoDeBaseDeDatos(c.path), c.protegido) << c.path.toStdString();
}

TEST_F(DialogoArchivoTest, TypingTheDatabaseNameIsRefusedWithAMessage) {
    QWidget parent;
    QString aviso;
    bool abierto = false;
    // chosen starts as non-empty text, so the empty result checked at the end can only come from
    // eligeArchivoGuardar's return.
    const QString elegido = [&] {
        QString chosen = QStringLiteral("sin llamar");
        conDialogoAbierto(
            [&] {
                chosen = eligeArchivoGuardar(&parent, QStringLiteral("Exportación de Datos"), folder,
                                             QStringLiteral("Todos (*)"));
            },
            folder,
            [&](QFileDialog& dialog) {
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // Types the name of the database's -wal side file into the dialog's name box.
                name->setText(QFileInfo(file).fileName() + QStringLiteral("-wal"));
                // accept opens a modal message box that blocks, so this timer is queued first. It
                // fires inside the box's loop, records the box's text and closes it.
                QTimer::singleShot(100, [&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        aviso = box->text();
                        box->accept();
                    }
                });
                // DirectConnection runs accept before returning, so the visibility read on the
                // next line sees the state after the refusal.
                QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection); // the Save button
                // A dialog that is still visible means it refused to close with that name.
                abierto = dialog.isVisible();
            });
        return chosen;
    }();
    EXPECT_TRUE(aviso.contains(QLatin1String("base de datos abierta"))) << aviso.toStdString();
    EXPECT_TRUE(abierto) << "the dialog stays open for another choice";
    EXPECT_EQ(elegido, QString());
}
