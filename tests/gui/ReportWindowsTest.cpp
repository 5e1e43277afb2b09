/*
 * Drives the report windows through the GUI fixture: the module's report catalog window, the
 * preview window and the report designer, with file and print dialogs answered by a scripted
 * shell. Each test seeds its own KRVRep rows and, where it needs one, writes a report file into
 * the data folder, then opens a catalog window through the window helper, which wires in the
 * shell, the product source and callbacks that capture previews, mailed names and designer paths
 * instead of showing them. Results are checked on those captures, on the KRVUsuarioLog references
 * read back as audit texts, on the questions, messages and errors recorded by the fixture, and on
 * the files written. SetUp fixes the user type, company name and clock, and empties the audit log
 * and the system 6 catalog rows, so no test sees another's rows.
 */
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportFile.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportModulos.h"
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/catalogs/TfmProducto1.h"
#include "ui/common/ListGrid.h"
#include "ui/common/Navigator.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/DesignCanvas.h"
#include "ui/reports/ListaCampos.h"
#include "ui/reports/ReportPageView.h"
#include "ui/reports/ReportShell.h"
#include "ui/reports/TfmReporte.h"
#include "ui/reports/TfmVLMQrDesign.h"
#include "ui/reports/TfmVistaPreliminar.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QImage>
#include <QDropEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <deque>
#include <optional>

using namespace krv3;

namespace {

// File and print dialogs answered from a script.
class ScriptedReportShell : public ReportShell {
  public:
    // Answers queued in call order: each dialog takes the front one, so a test that expects two
    // dialogs queues two paths.
    std::deque<QString> picks; // empty: cancel
    // Every title asked for, in call order, recorded whether or not an answer was waiting, so a
    // cancelled dialog is still visible here.
    QStringList titles;
    // Starting folders recorded alongside the titles, one entry per dialog, used to check that
    // dialogs open in the data folder.
    QStringList folders;
    // Records the title and folder before looking at the queue, then hands out and removes the
    // front answer; the filter argument is ignored.
    QString eligeArchivo(QWidget*, const QString& title, const QString& folder, const QString&) override {
        titles << title;
        folders << folder;
        if (picks.empty()) return {};
        const QString p = picks.front();
        picks.pop_front();
        return p;
    }
    // The save dialog goes through the same queue and records as the open dialog, so save and open
    // picks interleave in one order; the out parameter is left untouched.
    QString eligeArchivoGuardar(QWidget*, const QString& title, const QString& folder, const QString&,
                                QString*) override {
        return eligeArchivo(nullptr, title, folder, {});
    }
    // The printer setup dialog is refused on every call, so any print that has to ask for a
    // printer behaves as if the user cancelled.
    bool configuraImpresora(QWidget*, QPrinter&) override { return false; }
};

// Page objects in a PDF Qt wrote.
int pdfPages(const QString& path) {
    // Returns -1 when the file cannot be opened, which no page count can equal.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    // Each page object's "/Type /Page" is followed by a line end, a slash or a space, while the
    // page tree's "/Type /Pages" continues with an "s"; counting only these four endings therefore
    // skips the tree node.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
               pdf.count("/Type /Page "));
}

// Collects the text of each Text draw item, page by page in document order, ignoring every other
// kind of item; duplicates stay, so a group header printed twice appears twice.
QStringList documentTexts(const ReportDocument& doc) {
    QStringList texts;
    for (const ReportPage& p : doc.pages)
        for (const ReportDrawItem& i : p.items)
            if (i.kind == ReportDrawItem::Kind::Text) texts << i.text;
    return texts;
}

// Fixture shared by every test here: it owns the scripted shell and the vectors the window
// callbacks fill, so a test reads what a window did after the call returns.
class ReportWindowsTest : public GuiTest {
  protected:
    // Runs before every test; the base setup comes first because everything below uses the context
    // and database it prepares.
    void SetUp() override {
        GuiTest::SetUp();
        // When the base fixture has skipped the test, nothing below runs.
        if (IsSkipped()) return;
        // Administrator by default, so catalog editing is allowed;
        // OnlyAdministratorsKeepTheCatalog switches it per pass.
        ctx->usuario.Tipo = QStringLiteral("ADMINISTRADOR");
        ctx->parametros.EmpresaNombre = QStringLiteral("CONSTRUCTORA DEMO");
        // The clock is put in mode 1 and fed a fixed PC time; the capture stamps, the PDF file
        // names and the preview's printed time all depend on that fixed value.
        ctx->reloj.setModo(1);
        ctx->reloj.setPcClock([] { return QDateTime(QDate(2019, 3, 5), QTime(10, 30)); });
        // Emptied so that auditTexts returns only rows written by the current test.
        db().execute(QStringLiteral("DELETE FROM KRVUsuarioLog"));
        // Each test lays out its own catalog entries.
        db().execute(QStringLiteral("DELETE FROM KRVRep WHERE Sistema = 6"));
    }
    // Inserts one catalog row with just the key, name and file columns; the name defaults to
    // "Prueba" when a test does not care about it.
    void catalog(int sistema, int modulo, int reporte, const QString& archivo,
                 const QString& nombre = QStringLiteral("Prueba")) {
        db().execute(
            QStringLiteral("INSERT INTO KRVRep (Sistema, Modulo, Reporte, ReporteNombre, ReporteArchivo) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {sistema, modulo, reporte, nombre, archivo});
    }
    // A one-page report with the placeholders and a detail line of the product name.
    void writeReport(const QString& name) {
        // Starts from the designer's template; the loop adds to whichever bands of the template
        // have the page header and detail kinds.
        ReportDefinition r = nuevoReporte();
        r.source = QStringLiteral("quProdG");
        for (ReportBand& b : r.bands) {
            if (b.kind == ReportBandKind::PageHeader) {
                ReportElement userId;
                userId.name = QStringLiteral("lbUserId");
                userId.text = QStringLiteral("USERID");
                userId.x = 100;
                b.elements.push_back(userId);
                // The filter label is copied from the user label so it keeps its kind and size,
                // and only its name, text and position change.
                ReportElement filtro = userId;
                filtro.name = QStringLiteral("lbFiltro");
                filtro.text = QStringLiteral("FILTRO");
                filtro.x = 140;
                b.elements.push_back(filtro);
            }
            // The detail field prints the Nombre column of quProdG, one line per product row,
            // which is what makes a long product list span several pages.
            if (b.kind == ReportBandKind::Detail) {
                ReportElement f;
                f.kind = ReportElementKind::Field;
                f.column = QStringLiteral("Nombre");
                f.width = 80;
                b.elements.push_back(f);
            }
        }
        // ASSERT_TRUE inside a void helper only ends the helper, so a failed save leaves the
        // calling test running without its file.
        ASSERT_TRUE(saveReport(r, QDir(ctx->dataFolder()).filePath(name)).ok);
    }
    // Ordered by Referencia so that the comparison of several audit rows does not depend on the
    // order they were inserted.
    QStringList auditTexts() {
        QStringList texts;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Referencia FROM KRVUsuarioLog ORDER BY Referencia"));
        while (q.next())
            texts << q.value(0).toString();
        return texts;
    }
    // Builds the quProdG source that writeReport's definitions read, ordered by Codigo; it queries
    // the table on each call, so a test that changes products calls it again to see the new rows.
    ReportSources productSources() {
        ReportSources s;
        s.add(QStringLiteral("quProdG"),
              sourceFromQuery(db(), QStringLiteral("SELECT * FROM KRVProducto ORDER BY Codigo")));
        return s;
    }
    // Each call builds a new catalog window for the given system and module; the callbacks push
    // into the fixture's vectors instead of showing the preview, mail or designer.
    std::unique_ptr<TfmReporte> window(int sistema, int modulo) {
        auto w = std::make_unique<TfmReporte>(*ctx, sistema, modulo);
        w->setShell(&shell);
        w->setSources(productSources());
        w->muestraPreliminar = [this](TfmVistaPreliminar& p) { previews.push_back(p.document()); };
        w->enviaCorreo = [this](const QString& name) { mailed << name; };
        w->muestraDisenador = [this](TfmVLMQrDesign& d) { designed << d.path(); };
        return w;
    }
    // One shell per test, shared by every window that test opens, so picks queued before one call
    // can be taken by a later one.
    ScriptedReportShell shell;
    // Documents captured from each preview the windows open, in order.
    std::vector<ReportDocument> previews;
    QStringList mailed;
    QStringList designed;
};

} // namespace

// Three rows over two modules: the window for module 9 must count only its own two entries.
TEST_F(ReportWindowsTest, CaptionAndCatalogOfTheModule) {
    catalog(6, 9, 1, QStringLiteral("PROV1.QR2"), QStringLiteral("Proveedores"));
    catalog(6, 9, 2, QStringLiteral("PROV2.QR2"), QStringLiteral("Saldos"));
    catalog(6, 10, 1, QStringLiteral("PROVDET.QR2"));
    auto w = window(6, 9);
    // The caption comes from the module's name, not from the catalog rows.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reportes. Proveedores"));
    EXPECT_EQ(w->catalogo().recordCount(), 2);
    ASSERT_EQ(w->grid()->rowCount(), 2);
    // Row 1, column 1 of the grid is the name of the second module 9 entry.
    EXPECT_EQ(w->grid()->item(1, 1)->text(), QStringLiteral("Saldos"));
    // The window is a temporary, destroyed at the end of the statement; the row it counts belongs
    // to system 1, which SetUp does not delete.
    EXPECT_EQ(window(1, 0)->catalogo().recordCount(), 1); // the demo's product catalog report
    EXPECT_EQ(window(6, 20)->windowTitle(),
              QStringLiteral("Reportes. Recepciones OC. Detalle Mov.Inventario"));
}

// The administrator pass runs first: it deletes the system 1 module 0 entry and puts it back, so
// the operator pass finds the row and must leave it.
TEST_F(ReportWindowsTest, OnlyAdministratorsKeepTheCatalog) {
    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin);
        ctx->usuario.Tipo = admin ? QStringLiteral("ADMINISTRADOR") : QStringLiteral("OPERADOR");
        auto w = window(1, 0);
        // Insert, delete, post and cancel buttons exist only for an administrator, while Next is
        // present in both passes.
        for (Navigator::Button b : {Navigator::Insert, Navigator::Delete, Navigator::Post, Navigator::Cancel})
            EXPECT_EQ(w->navigator()->button(b) != nullptr, admin);
        EXPECT_NE(w->navigator()->button(Navigator::Next), nullptr);
        EXPECT_EQ(w->especificacion()->isEnabled(), admin);
        EXPECT_EQ(w->formatos() != nullptr, admin);
        bool hasFormatos = false;
        for (QAction* a : w->menuBar()->actions())
            hasFormatos = hasFormatos || a->text() == QStringLiteral("Formatos");
        EXPECT_EQ(hasFormatos, admin);
        if (admin) {
            EXPECT_EQ(w->edicionAction()->text(), QStringLiteral("Edición de Reporte"));
        }
        // agrega reports whether a new entry was started; the administrator's insert is cancelled
        // so that borra then deletes the existing row and not the pending one.
        EXPECT_EQ(w->agrega(), admin);
        if (admin) w->catalogo().cancel();
        // One yes queued for the delete confirmation; the operator's count staying at 1 shows the
        // delete had no effect for that user type.
        ui.confirmAnswers = {true};
        w->borra();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVRep WHERE Sistema = 1 AND Modulo = 0"))
                      .toInt(),
                  admin ? 0 : 1);
        // Puts the deleted row back for the operator pass.
        if (admin) catalog(1, 0, 1, QStringLiteral("PRODCAT.QR2"));
    }
}

// The window is shown and activated because the focus checks below only hold for an active window.
TEST_F(ReportWindowsTest, NewEntryTakesModuleAndStampsAndRefusesAClimbingFileName) {
    auto w = window(6, 9);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(w->agrega());
    Dataset& ds = w->catalogo();
    EXPECT_EQ(ds.integer(QStringLiteral("Sistema")), 6);
    EXPECT_EQ(ds.integer(QStringLiteral("Modulo")), 9);
    // The new entry is stamped with the session's user and the clock's day.
    EXPECT_EQ(ds.text(QStringLiteral("Capturo")), QStringLiteral("USUARIO PRUEBA"));
    EXPECT_EQ(ds.date(QStringLiteral("FechaAlta")), QDate(2019, 3, 5));
    // Focus starts on the number; Enter moves on to the next field.
    QWidget* edReporte = w->findChild<QWidget*>(QStringLiteral("edReporte"));
    EXPECT_EQ(QApplication::focusWidget(), edReporte);
    // Return on the number field moves focus to the name field instead of saving.
    QTest::keyClick(edReporte, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QWidget*>(QStringLiteral("edReporteNombre")));
    ds.setValue(QStringLiteral("Reporte"), 3);
    ds.setValue(QStringLiteral("ReporteNombre"), QStringLiteral("Saldos"));
    // Both a parent-relative name and an absolute path are refused by graba, each with the message
    // mensajeArchivoReporteInvalido builds for that name; errors are cleared first so index 0 is
    // this pass's message.
    for (const QString& bad : {QStringLiteral("../x.QR2"), QStringLiteral("/etc/passwd")}) {
        ds.setValue(QStringLiteral("ReporteArchivo"), bad);
        ui.clear();
        EXPECT_FALSE(w->graba());
        EXPECT_EQ(ui.errors.value(0), mensajeArchivoReporteInvalido(bad));
    }
    // A bare file name is accepted and the insert is saved.
    ds.setValue(QStringLiteral("ReporteArchivo"), QStringLiteral("SALDOS.QR2"));
    ASSERT_TRUE(w->graba());
    // The change stamps are written on the insert as well: the user in both capture columns and
    // the clock's day as the last change.
    QSqlQuery q =
        db().exec(QStringLiteral("SELECT ReporteArchivo, Capturo, UltimoCambio, CapturoCambio FROM KRVRep "
                                 "WHERE Sistema = 6 AND Modulo = 9 AND Reporte = 3"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SALDOS.QR2"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("USUARIO PRUEBA"));
    EXPECT_EQ(q.value(2).toDate(), QDate(2019, 3, 5));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("USUARIO PRUEBA"));
    // The grid now shows the one saved entry.
    EXPECT_EQ(w->grid()->rowCount(), 1);
}

// The entry names a file that is not in the data folder.
TEST_F(ReportWindowsTest, MissingFileStopsWithItsMessageAndNoAuditRow) {
    catalog(6, 9, 1, QStringLiteral("BORRADO.QR2"));
    auto w = window(6, 9);
    // Three yes answers, one for the question each of the three commands asks before looking for
    // the file.
    ui.confirmAnswers = {true, true, true};
    w->preliminar();
    EXPECT_FALSE(w->imprime());
    EXPECT_TRUE(w->pdfEmail().isEmpty());
    // Each of the three commands stops with the same message naming the file.
    EXPECT_EQ(ui.messages, QStringList(3, QStringLiteral("No Existe el Archivo de Reporte: BORRADO.QR2")));
    EXPECT_EQ(ui.questions.value(0), QStringLiteral("¿ Desea Generar Reporte ?"));
    EXPECT_EQ(ui.questions.value(2), QStringLiteral("¿ Desea Generar Reporte en PDF y Enviar por Email ?"));
    // The audit row is written only once the file is found, and no preview or mail follows the
    // missing file.
    EXPECT_TRUE(auditTexts().isEmpty());
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(mailed.isEmpty());
}

TEST_F(ReportWindowsTest, AClimbingFileNameInTheCatalogIsRefused) {
    // Written past the rules, as an old or hand-edited catalog could hold it; a file of the bare
    // name exists, so only the refusal keeps it from printing.
    writeReport(QStringLiteral("x.QR2"));
    // The catalog row names "../x.QR2", which would climb out of the data folder.
    catalog(6, 9, 1, QStringLiteral("../x.QR2"));
    auto w = window(6, 9);
    ui.confirmAnswers = {true};
    // The preview is refused with the invalid-name error rather than the missing-file message.
    w->preliminar();
    EXPECT_EQ(ui.errors, QStringList{mensajeArchivoReporteInvalido(QStringLiteral("../x.QR2"))});
    // The designer is refused too, so nothing is opened and no edit is audited.
    w->edicionReporte();
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_TRUE(auditTexts().isEmpty());
}

TEST_F(ReportWindowsTest, PreviewFillsPlaceholdersAndWritesItsAuditRow) {
    // Three products are added; the detail line for the third is expected to print "PRODUCTO 3".
    addProducts(3);
    writeReport(QStringLiteral("PRUEBA.QR2"));
    catalog(6, 9, 4, QStringLiteral("PRUEBA.QR2"));
    auto w = window(6, 9);
    // The filter text set here replaces the FILTRO placeholder in the preview.
    w->setFiltro(QStringLiteral("OBRAS 1,2"));
    ui.confirmAnswers = {false}; // "No" to the question: nothing happens
    w->preliminar();
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(auditTexts().isEmpty());
    ui.confirmAnswers = {true};
    // A second preview with a yes answer produces one captured document.
    w->preliminar();
    ASSERT_EQ(previews.size(), 1u);
    const QStringList texts = documentTexts(previews[0]);
    // The user name and company name replace their placeholder labels, so neither "USERID" nor the
    // template's "USUARIO" label text is left in the document.
    EXPECT_TRUE(texts.contains(QStringLiteral("USUARIO PRUEBA")));
    EXPECT_TRUE(texts.contains(QStringLiteral("CONSTRUCTORA DEMO")));
    EXPECT_TRUE(texts.contains(QStringLiteral("OBRAS 1,2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("PRODUCTO 3")));
    EXPECT_FALSE(texts.contains(QStringLiteral("USERID")));
    EXPECT_FALSE(texts.contains(QStringLiteral("USUARIO")));
    EXPECT_TRUE(texts.contains(QStringLiteral("05/03/2019 10:30"))); // the session's clock
    // The audit reference is the action, the module number, the report number, a dash and the
    // catalog file name.
    EXPECT_EQ(auditTexts(), QStringList{QStringLiteral("Preliminar Reporte Módulo: 9 Rep:4-PRUEBA.QR2")});
    // Both preview calls asked the same question, so index 1 is the one from the second call.
    EXPECT_EQ(ui.questions.value(1), QStringLiteral("¿ Desea Generar Reporte ?"));
}

TEST_F(ReportWindowsTest, PrintGoesThroughThePrinterAndWritesItsAuditRow) {
    addProducts(3);
    writeReport(QStringLiteral("PRUEBA.QR2"));
    catalog(6, 9, 4, QStringLiteral("PRUEBA.QR2"));
    auto w = window(6, 9);
    // A PDF printer stands in for a real device, so the printed output can be read back from a
    // file.
    const QString out = QDir(tdb->folder()).filePath(QStringLiteral("impreso.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    ui.confirmAnswers = {true};
    // imprime takes a printer directly and skips the printer dialog; the window sets the document
    // name on that printer.
    ASSERT_TRUE(w->imprime(&printer));
    EXPECT_EQ(printer.docName(), QStringLiteral("PRUEBA VALMERA"));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    // One audit row for the print, with the same layout as the preview's reference.
    EXPECT_EQ(auditTexts(), QStringList{QStringLiteral("Impresión Reporte Módulo: 9 Rep:4-PRUEBA.QR2")});
    // Cancelling the print dialog prints nothing (the audit row marks the attempt, as the command ran).
    ui.confirmAnswers = {true};
    // Without a printer the window asks the shell, which refuses, so the print returns false.
    EXPECT_FALSE(w->imprime());
}

// The PDF name is "KRVREP", the module padded to three digits, a dash, the clock's day as eight
// digits (year, month, day) and ".PDF"; module 9 gives "009".
TEST_F(ReportWindowsTest, PdfEmailNamesTheFileByModuleAndDateAndNeverOverwrites) {
    addProducts(2);
    writeReport(QStringLiteral("PRUEBA.QR2"));
    catalog(6, 9, 1, QStringLiteral("PRUEBA.QR2"));
    auto w = window(6, 9);
    ui.confirmAnswers = {true};
    const QString first = w->pdfEmail();
    EXPECT_EQ(first, QStringLiteral("KRVREP009-20190305.PDF"));
    const QString firstPath = QDir(ctx->dataFolder()).filePath(first);
    // The message names the full path in the data folder, while the mail callback receives only
    // the file name.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("El Reporte ha sido Generado en ") + firstPath});
    EXPECT_EQ(mailed, QStringList{first});
    EXPECT_EQ(auditTexts(), QStringList{QStringLiteral("PDF/Email Reporte Módulo: 9 Rep:1-PRUEBA.QR2")});
    QFile f(firstPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_TRUE(before.startsWith("%PDF"));

    // Products are renamed and the sources reloaded, so the second export's content differs from
    // the first.
    db().execute(QStringLiteral("UPDATE KRVProducto SET Nombre = 'OTRO'"));
    w->setSources(productSources());
    ui.confirmAnswers = {true};
    // A second export on the same day gets "-2" before the extension instead of reusing the first
    // name.
    EXPECT_EQ(w->pdfEmail(), QStringLiteral("KRVREP009-20190305-2.PDF"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first file's bytes are unchanged, so the second export did not write over it.
    EXPECT_EQ(f.readAll(), before); // the first export is still the one mailed first
    EXPECT_EQ(mailed.size(), 2);
}

TEST_F(ReportWindowsTest, CommandsDoNothingOnAnEmptyCatalog) {
    // Module 13 has no catalog rows in this test.
    auto w = window(6, 13);
    w->preliminar();
    EXPECT_FALSE(w->imprime());
    EXPECT_TRUE(w->pdfEmail().isEmpty());
    // With no entry, no command asks its question or shows a message.
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    // The designer still opens, on the template's name, without an audit row.
    w->edicionReporte();
    // The designer opens on "Nuevo.QR2" in the data folder when there is no entry.
    EXPECT_EQ(designed, QStringList{QDir(ctx->dataFolder()).filePath(QStringLiteral("Nuevo.QR2"))});
    EXPECT_TRUE(auditTexts().isEmpty());
}

TEST_F(ReportWindowsTest, EditingAnEntryAuditsAndOpensItsFile) {
    catalog(6, 9, 1, QStringLiteral("PROV.QR2"));
    // The second entry has an empty file name.
    catalog(6, 9, 2, QString());
    auto w = window(6, 9);
    w->edicionReporte();
    // The navigator's Next signal moves the catalog to the second entry.
    emit w->navigator()->clicked(Navigator::Next);
    w->edicionReporte();
    const QDir data(ctx->dataFolder());
    // The entry with no file name opens the designer on "Nuevo.QR2", like an empty catalog.
    EXPECT_EQ(designed, (QStringList{data.filePath(QStringLiteral("PROV.QR2")),
                                     data.filePath(QStringLiteral("Nuevo.QR2"))}));
    // Each edit writes an audit row; with no file name the reference ends right after the dash.
    EXPECT_EQ(auditTexts(), (QStringList{QStringLiteral("Edición Reporte Módulo: 9 Rep:1-PROV.QR2"),
                                         QStringLiteral("Edición Reporte Módulo: 9 Rep:2-")}));
}

TEST_F(ReportWindowsTest, SelectingAFileKeepsOnlyItsNameAndCopiesFromOtherFolders) {
    auto w = window(6, 9);
    const QDir data(ctx->dataFolder());
    writeReport(QStringLiteral("DENTRO.QR2"));
    // A file already in the data folder is picked through the scripted dialog.
    shell.picks = {data.filePath(QStringLiteral("DENTRO.QR2"))};
    w->seleccionaReporte();
    EXPECT_EQ(shell.titles, QStringList{QStringLiteral("Selecciona Reporte")});
    EXPECT_EQ(shell.folders, QStringList{ctx->dataFolder()});
    // Picking a file on an empty catalog starts a new entry holding only the file name.
    EXPECT_EQ(w->catalogo().state(), Dataset::State::Insert); // the catalog was empty
    EXPECT_EQ(w->catalogo().text(QStringLiteral("ReporteArchivo")), QStringLiteral("DENTRO.QR2"));
    // A report number is set before the entry is saved.
    w->catalogo().setValue(QStringLiteral("Reporte"), 1);
    ASSERT_TRUE(w->graba());

    // From another folder: copied in under its name.
    QDir(tdb->folder()).mkpath(QStringLiteral("otra"));
    // The same report copied to a folder outside the data folder.
    const QString outside = QDir(tdb->folder()).filePath(QStringLiteral("otra/FUERA.QR2"));
    QFile::copy(data.filePath(QStringLiteral("DENTRO.QR2")), outside);
    shell.picks = {outside};
    w->seleccionaReporte();
    // On an existing entry the pick puts the row in edit state, and the file is copied into the
    // data folder under the same name.
    EXPECT_EQ(w->catalogo().state(), Dataset::State::Edit);
    EXPECT_EQ(w->catalogo().text(QStringLiteral("ReporteArchivo")), QStringLiteral("FUERA.QR2"));
    EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("FUERA.QR2"))));
    ASSERT_TRUE(w->graba());

    // ...but never over a report of that name already in the data folder.
    const QString clash = QDir(tdb->folder()).filePath(QStringLiteral("otra/DENTRO.QR2"));
    QFile c(clash);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("otro");
    c.close();
    // Keeps the current bytes of the data folder's copy so they can be compared after the refused
    // pick.
    const QByteArray kept = [&] {
        QFile k(data.filePath(QStringLiteral("DENTRO.QR2")));
        k.open(QIODevice::ReadOnly);
        return k.readAll();
    }();
    shell.picks = {clash};
    ui.clear();
    w->seleccionaReporte();
    // The clash produces one error, the entry keeps its previous file name and the data folder's
    // copy is unchanged.
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(w->catalogo().text(QStringLiteral("ReporteArchivo")), QStringLiteral("FUERA.QR2"));
    QFile k(data.filePath(QStringLiteral("DENTRO.QR2")));
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), kept);
    // Cancelling the dialog changes nothing.
    w->seleccionaReporte();
    // With the queue empty the dialog returns no path, and the saved entry stays in browse state.
    EXPECT_EQ(w->catalogo().state(), Dataset::State::Browse);
}

TEST_F(ReportWindowsTest, ClosingWithPendingChangesAsks) {
    // The "No" pass runs first, so the name is still "ANTES" when the "Yes" pass starts.
    catalog(6, 9, 1, QStringLiteral("A.QR2"), QStringLiteral("ANTES"));
    for (const bool save : {false, true}) {
        auto w = window(6, 9);
        // Changing a value puts the first entry in edit, so closing has pending changes.
        w->catalogo().setValue(QStringLiteral("ReporteNombre"), QStringLiteral("DESPUES"));
        ui.clear();
        ui.confirmAnswers = {save};
        // close succeeds with either answer: "No" drops the change, "Yes" saves it.
        EXPECT_TRUE(w->close());
        EXPECT_EQ(ui.questions, QStringList{QStringLiteral("¿ Desea Grabar Cambios ?")});
        // The question went through the save-question path as well as the general questions list.
        EXPECT_EQ(ui.saveQuestions, ui.questions);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ReporteNombre FROM KRVRep WHERE Modulo = 9")).toString(),
                  save ? QStringLiteral("DESPUES") : QStringLiteral("ANTES"));
    }
}

TEST_F(ReportWindowsTest, PreviewOpensAtTheChosenZoomNotAsAThumbnail) {
    // One page laid out with no sources is enough to check sizes.
    const ReportDefinition def = nuevoReporte(); // a letter page, portrait
    const ReportDocument doc = layoutReport(def, ReportSources());
    ASSERT_EQ(doc.pageCount(), 1);
    // Each case: how the preview is set before showing, the zoom used for a free zoom, and the
    // text the zoom combo must show.
    const struct {
        const char* name;
        std::optional<TfmVistaPreliminar::Ajuste> ajuste; // none: the default
        double zoom;                                      // Libre only
        const char* combo;
    } cases[] = {
        {"default", std::nullopt, 0, "Ancho de Página"},
        {"page width", TfmVistaPreliminar::Ajuste::AnchoPagina, 0, "Ancho de Página"},
        {"whole page", TfmVistaPreliminar::Ajuste::PaginaCompleta, 0, "Página Completa"},
        {"150%", TfmVistaPreliminar::Ajuste::Libre, 1.5, "150%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh preview per case, so no setting carries over from the previous one.
        TfmVistaPreliminar p(*ctx, doc, def, ReportSources(), QStringLiteral("PRUEBA VALMERA"));
        // A free zoom is set by value, the fits by setAjuste, and the default case sets nothing.
        if (c.ajuste == TfmVistaPreliminar::Ajuste::Libre)
            p.setZoom(c.zoom);
        else if (c.ajuste)
            p.setAjuste(*c.ajuste);
        // Shown as the report window shows it: no resize after it is on screen.
        p.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        QApplication::processEvents();
        auto* scroll = p.findChild<QScrollArea*>(QStringLiteral("saPagina"));
        ASSERT_NE(scroll, nullptr);
        // room is the scroll area's visible space, page the page widget's size, paper the page's
        // size that the zoom multiplies.
        const QSize room = scroll->viewport()->size();
        const QSize page = p.pageView()->size();
        const QSizeF paper = p.pageView()->paperPixels();
        EXPECT_EQ(p.zoomCombo()->currentText(), QString::fromUtf8(c.combo));
        if (c.ajuste == TfmVistaPreliminar::Ajuste::Libre) {
            EXPECT_DOUBLE_EQ(p.zoom(), c.zoom);
            // At a free zoom the page widget is the paper's width times the zoom, within a pixel.
            EXPECT_NEAR(page.width(), paper.width() * c.zoom, 1.0);
        } else if (c.ajuste == TfmVistaPreliminar::Ajuste::PaginaCompleta) {
            // The whole page shows, its height filling the room (a letter page is taller than wide).
            EXPECT_LE(page.height(), room.height());
            // An eight pixel slack allows for the page's margin inside the room.
            EXPECT_GE(page.height(), room.height() - 8) << page.height() << " of " << room.height();
            EXPECT_LE(page.width(), room.width());
        } else {
            // The page's width fills the room beside the vertical scroll bar the page needs.
            EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
            EXPECT_LE(page.width(), room.width());
            EXPECT_GE(page.width(), room.width() - 8) << page.width() << " of " << room.width();
        }
        // A larger window keeps the fit; a free zoom stays as chosen.
        const double before = p.zoom();
        p.resize(1100, 820);
        QApplication::processEvents();
        if (c.ajuste == TfmVistaPreliminar::Ajuste::Libre)
            EXPECT_DOUBLE_EQ(p.zoom(), before);
        else
            EXPECT_GT(p.zoom(), before);
        // Hidden before the next case builds its own preview.
        p.hide();
    }
}

TEST_F(ReportWindowsTest, PreviewNavigatesZoomsAndExports) {
    // 150 products make the detail run over at least three pages.
    addProducts(150); // several pages
    writeReport(QStringLiteral("PRUEBA.QR2"));
    catalog(6, 9, 1, QStringLiteral("PRUEBA.QR2"));
    auto w = window(6, 9);
    ui.confirmAnswers = {true};
    w->preliminar();
    ASSERT_EQ(previews.size(), 1u);
    // The definition is loaded from the same file with the window's fill, so the preview built
    // here matches the one the window opened.
    ReportDefinition def;
    ASSERT_TRUE(
        cargaReporte(QDir(ctx->dataFolder()).filePath(QStringLiteral("PRUEBA.QR2")), w->fill(), &def).ok);
    TfmVistaPreliminar p(*ctx, previews[0], def, productSources(), QStringLiteral("PRUEBA VALMERA"));
    p.setShell(&shell);
    const int pages = p.pageCount();
    ASSERT_GE(pages, 3);
    // The label counts pages from 1 while page() counts from 0, so the last page is pages - 1.
    EXPECT_EQ(p.paginaLabel()->text(), QStringLiteral("Página 1 de %1").arg(pages));
    // On the first page the previous-page button is disabled.
    EXPECT_FALSE(p.findChild<QToolButton*>(QStringLiteral("sbAnterior"))->isEnabled());
    p.findChild<QToolButton*>(QStringLiteral("sbSiguiente"))->click();
    EXPECT_EQ(p.paginaLabel()->text(), QStringLiteral("Página 2 de %1").arg(pages));
    // Ctrl+End goes to the last page, where the next-page button is disabled.
    QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(p.page(), pages - 1);
    EXPECT_FALSE(p.findChild<QToolButton*>(QStringLiteral("sbSiguiente"))->isEnabled());
    p.siguiente(); // stays on the last
    EXPECT_EQ(p.page(), pages - 1);
    // Page Up steps back one page.
    QTest::keyClick(&p, Qt::Key_PageUp);
    EXPECT_EQ(p.page(), pages - 2);
    p.primera();
    EXPECT_EQ(p.page(), 0);

    // Zoom steps seen here: Ctrl+Plus goes from 1.5 to 2.0, and two Ctrl+Minus go from 2.0 to 1.5
    // and then to 1.25.
    p.setZoom(1.5);
    const QSizeF paper = p.pageView()->paperPixels();
    EXPECT_NEAR(p.pageView()->width(), paper.width() * 1.5, 1.0);
    EXPECT_EQ(p.zoomCombo()->currentText(), QStringLiteral("150%"));
    QTest::keyClick(&p, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(p.zoom(), 2.0);
    QTest::keyClick(&p, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&p, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(p.zoom(), 1.25);
    QWidget* viewport = p.pageView()->parentWidget();
    // A vertical angle delta of 120 is one wheel notch; with Ctrl held it steps the zoom up, from
    // 1.25 to 1.5.
    QWheelEvent wheel(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_DOUBLE_EQ(p.zoom(), 1.5); // Ctrl+wheel up: the next step
    // The window is resized before comparing fits, so both are computed for the same room.
    p.resize(800, 600);
    p.setAjuste(TfmVistaPreliminar::Ajuste::PaginaCompleta);
    const double whole = p.zoom();
    p.setAjuste(TfmVistaPreliminar::Ajuste::AnchoPagina);
    EXPECT_GT(p.zoom(), whole); // a letter page is taller than wide
    EXPECT_EQ(p.zoomCombo()->currentText(), QStringLiteral("Ancho de Página"));

    const QDir data(ctx->dataFolder());
    ASSERT_TRUE(p.exporta(data.filePath(QStringLiteral("detalle.csv"))));
    QFile csv(data.filePath(QStringLiteral("detalle.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Splitting on line ends gives 152 parts for 150 rows because of the header and the empty part
    // after the final line end.
    const QList<QByteArray> lines = csv.readAll().split('\n');
    EXPECT_EQ(lines.size(), 152); // header, 150 rows, trailing line end
    EXPECT_TRUE(lines.value(1).contains("PRODUCTO 1"));
    // exportaConDialogo takes its path from the shell's queue.
    shell.picks = {data.filePath(QStringLiteral("copia.pdf"))};
    ui.clear();
    p.exportaConDialogo();
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("El Reporte ha sido Generado en ") +
                                       data.filePath(QStringLiteral("copia.pdf"))});
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("copia.pdf"))).size() > 0);
    ASSERT_TRUE(p.exporta(data.filePath(QStringLiteral("detalle.xlsx"))));
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("detalle.xlsx"))).size() > 0);

    const QString printed = data.filePath(QStringLiteral("preview.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    // Printing to a PDF file gives one page object per preview page.
    ASSERT_TRUE(p.imprime(&printer));
    EXPECT_EQ(pdfPages(printed), pages);
    // A page range prints only those pages.
    QPrinter range(QPrinter::HighResolution);
    range.setOutputFormat(QPrinter::PdfFormat);
    range.setOutputFileName(data.filePath(QStringLiteral("rango.pdf")));
    // A range of pages 2 to 3 prints two pages.
    range.setPrintRange(QPrinter::PageRange);
    range.setFromTo(2, 3);
    ASSERT_TRUE(p.imprime(&range));
    EXPECT_EQ(pdfPages(data.filePath(QStringLiteral("rango.pdf"))), 2);
}

TEST_F(ReportWindowsTest, DesignerCanvasByKeyboardAndMouseThenSave) {
    addProducts(2);
    const QString path = QDir(ctx->dataFolder()).filePath(QStringLiteral("DISENO.QR2"));
    // The fill carries the user name; the other three parts are left empty.
    TfmVLMQrDesign d(*ctx, path, productSources(), ReportFill{QStringLiteral("USUARIO PRUEBA"), {}, {}, {}});
    d.setShell(&shell);
    std::vector<ReportDocument> shown;
    d.muestraPreliminar = [&](TfmVistaPreliminar& p) { shown.push_back(p.document()); };
    // With no file at the path the designer's document is the template.
    EXPECT_EQ(d.document().definition(), nuevoReporte()); // no file yet: the template
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    DesignCanvas* canvas = d.canvas();

    // Click on the "USUARIO" label of the page header.
    int header = -1;
    // The loop keeps the last page header band found, since it does not stop at the first.
    for (int b = 0; b < d.document().bandCount(); ++b)
        if (d.document().band(b).kind == ReportBandKind::PageHeader) header = b;
    ASSERT_GE(header, 0);
    const DesignRef usuario{header, 0};
    // Element 0 of that band is the template's "USUARIO" label.
    ASSERT_EQ(d.document().element(usuario)->name, QStringLiteral("USUARIO"));
    // Clicking the element's centre selects it and fills the property editor.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->elementRect(usuario).center());
    ASSERT_EQ(canvas->selection(), usuario);
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edNombre"))->text(), QStringLiteral("USUARIO"));

    // Two Right presses leave x at 2.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(d.document().element(usuario)->x, 2);
    // Ctrl+Left narrows the element to 79; the width spin box follows, and the title gains " *"
    // for the unsaved change.
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(d.document().element(usuario)->width, 79);
    EXPECT_DOUBLE_EQ(d.findChild<QDoubleSpinBox*>(QStringLiteral("seAncho"))->value(), 79);
    EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(" *")));

    // The property editor writes through to the element.
    auto* texto = d.findChild<QLineEdit*>(QStringLiteral("edTexto"));
    texto->selectAll();
    // Typing in the text box updates the element as each key arrives, with no editingFinished
    // needed.
    QTest::keyClicks(texto, QStringLiteral("Hecho por USUARIO"));
    EXPECT_EQ(d.document().element(usuario)->text, QStringLiteral("Hecho por USUARIO"));

    // Add a field to the detail band with a click, drag it right by mouse.
    int detail = -1;
    for (int b = 0; b < d.document().bandCount(); ++b)
        if (d.document().band(b).kind == ReportBandKind::Detail) detail = b;
    // agrega arms a new field; the click in the detail band places it as the band's element 0 and
    // selects it.
    d.agrega(ReportElementKind::Field);
    const QRect band = canvas->bandRect(detail);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, band.topLeft() + QPoint(5, 2));
    const DesignRef field{detail, 0};
    ASSERT_EQ(canvas->selection(), field);
    auto* campo = d.findChild<QLineEdit*>(QStringLiteral("edCampo"));
    campo->selectAll();
    QTest::keyClicks(campo, QStringLiteral("Nombre"));
    const double x0 = d.document().element(field)->x;
    const QPoint start = canvas->elementRect(field).center();
    // 10 mm converted to whole pixels; the expected move is 10 mm within half a millimetre because
    // the conversion truncates.
    const int tenMm = int(10 * canvas->pixelsPerMm());
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    // The move event is built by hand so that it carries the held left button between the press
    // and the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(tenMm, 0)),
                     canvas->mapToGlobal(QPointF(start + QPoint(tenMm, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(tenMm, 0));
    EXPECT_NEAR(d.document().element(field)->x, x0 + 10, 0.5);

    // The band height from the property editor.
    d.findChild<QDoubleSpinBox*>(QStringLiteral("seAltoBanda"))->setValue(8);
    EXPECT_DOUBLE_EQ(d.document().band(detail).height, 8);

    // Delete removes the selection.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->elementRect(usuario).center());
    // Delete removes the selected label, leaving two elements in the header, and clears the
    // selection.
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(d.document().band(header).elements.size(), 2u);
    EXPECT_FALSE(canvas->selection().valid());

    // Live preview over the caller's rows, placeholders filled only there.
    d.preliminar();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(documentTexts(shown[0]).contains(QStringLiteral("PRODUCTO 2")));

    // The saved file loads back equal to the designer's document, and the title loses its unsaved
    // mark.
    ASSERT_TRUE(d.graba());
    ReportDefinition saved;
    ASSERT_TRUE(loadReport(path, &saved).ok);
    EXPECT_EQ(saved, d.document().definition());
    EXPECT_EQ(saved.bands[size_t(detail)].elements[0].column, QStringLiteral("Nombre"));
    EXPECT_FALSE(d.windowTitle().endsWith(QStringLiteral(" *")));

    // Save-as stays in the data folder.
    ASSERT_TRUE(d.grabaEn(QStringLiteral("COPIA.QR2")));
    EXPECT_TRUE(QFileInfo::exists(QDir(ctx->dataFolder()).filePath(QStringLiteral("COPIA.QR2"))));
    EXPECT_FALSE(d.grabaEn(QStringLiteral("../FUERA.QR2")));
    EXPECT_EQ(d.path(), QDir(ctx->dataFolder()).filePath(QStringLiteral("COPIA.QR2")));

    // Group bands need a grouping; removing it takes them away with whatever was selected.
    const int bands = d.document().bandCount();
    d.agregaBanda(ReportBandKind::GroupHeader);
    EXPECT_EQ(d.document().bandCount(), bands);
    auto* grupo = d.findChild<QLineEdit*>(QStringLiteral("edGrupo"));
    // setText does not emit editingFinished, so the signal is emitted by hand to commit the
    // grouping.
    grupo->setText(QStringLiteral("TipoProducto"));
    emit grupo->editingFinished();
    d.agregaBanda(ReportBandKind::GroupHeader);
    ASSERT_EQ(d.document().bandCount(), bands + 1);
    d.agrega(ReportElementKind::Label);
    // After the group header is added, the click on band index bands places the armed label there
    // and selects it.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->bandRect(bands).topLeft() + QPoint(3, 3));
    ASSERT_EQ(canvas->selection().band, bands);
    // Clearing the grouping removes its bands together with the label selected in them, and no
    // band is current any more.
    grupo->clear();
    emit grupo->editingFinished();
    EXPECT_EQ(d.document().bandCount(), bands);
    EXPECT_FALSE(canvas->selection().valid());
    EXPECT_EQ(canvas->currentBand(), -1);
    d.close();
}

TEST_F(ReportWindowsTest, ProductWindowsOpenTheirModulesOverTheRegisteredRows) {
    addProducts(4);
    struct Opened {
        int sistema, modulo, rows;
        QString label, caption;
    };
    std::vector<Opened> opened;
    // Each report window a product window opens is recorded and closed at once; the first name in
    // its dataset label is looked up in its sources to count the rows.
    setMuestraReportes([&](TfmReporte& w) {
        const QString name = ReportSources::namesInLabel(w.datasetLabel()).value(0);
        const ReportSource* s = w.sources().find(name);
        opened.push_back(
            {w.sistema(), w.modulo(), s ? s->rowCount() : -1, w.datasetLabel(), w.windowTitle()});
        w.close();
    });
    {
        // The catalog window's menu action opens module 0 over the product source.
        TfmProducto catalogo(*ctx, nullptr);
        QAction* a = catalogo.findChild<QAction*>(QStringLiteral("mnReportesEspeciales"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QStringLiteral("&Reportes Especiales"));
        a->trigger();
        // The detail window shows product 000003 and opens module 1 over its one row.
        TfmProducto1 detalle(*ctx, catalogo.grid());
        ASSERT_TRUE(detalle.muestra(QStringLiteral("000003")));
        detalle.findChild<QAction*>(QStringLiteral("mnReportesEspeciales"))->trigger();
    }
    // The hook is cleared so later tests open report windows normally.
    setMuestraReportes({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].sistema, 1);
    EXPECT_EQ(opened[0].modulo, 0);
    // Module 0 is labelled with quProdG and sees all four products.
    EXPECT_EQ(opened[0].label, QStringLiteral("Table quProdG"));
    EXPECT_EQ(opened[0].rows, 4);
    EXPECT_EQ(opened[0].caption, QStringLiteral("Reportes. Productos"));
    EXPECT_EQ(opened[1].modulo, 1);
    // Module 1 is labelled with taProd and sees only the shown product.
    EXPECT_EQ(opened[1].label, QStringLiteral("Table taProd"));
    EXPECT_EQ(opened[1].rows, 1);
    EXPECT_EQ(opened[1].caption, QStringLiteral("Reportes. Detalle de Productos"));
}

namespace {

// What the canvas does when a column of the field list is dropped at that point: what the list
// puts in the drag, handed to the canvas's drop handler.
DesignRef dropFromList(TfmVLMQrDesign& d, const QString& source, const QString& column, QPoint at) {
    // Returns an invalid reference when the column is not in the list.
    QTreeWidgetItem* item = d.listaCampos()->columna(source, column);
    if (!item) return {};
    // The list's drag data for that column, owned here and freed after the drop.
    std::unique_ptr<QMimeData> mime(d.listaCampos()->mimeData({item}));
    // Counts elements in all bands before the drop.
    const int before = [&] {
        int n = 0;
        for (int b = 0; b < d.document().bandCount(); ++b)
            n += int(d.document().band(b).elements.size());
        return n;
    }();
    d.canvas()->drop(mime.get(), at);
    int after = 0;
    for (int b = 0; b < d.document().bandCount(); ++b)
        after += int(d.document().band(b).elements.size());
    // The drop counts only if it added exactly one element; then the canvas selection is the new
    // field, otherwise an invalid reference is returned.
    return after == before + 1 ? d.canvas()->selection() : DesignRef{};
}

// Returns the first band of the kind; the group number is compared only for group headers and
// footers, and -1 means none.
int bandIndex(const ReportDesignDocument& doc, ReportBandKind kind, int group = 0) {
    for (int b = 0; b < doc.bandCount(); ++b)
        if (doc.band(b).kind == kind && (doc.band(b).group == group || (kind != ReportBandKind::GroupHeader &&
                                                                        kind != ReportBandKind::GroupFooter)))
            return b;
    return -1;
}

} // namespace

TEST_F(ReportWindowsTest, DesignerBuildsATwoGroupReportFromTheFieldListAndPreviewsIt) {
    addProducts(4);
    // The rows are ordered by TipoProducto and then Modelo, the same order as the two groups, so
    // each group breaks where its value changes.
    const QString path = QDir(ctx->dataFolder()).filePath(QStringLiteral("GRUPOS.QR2"));
    ReportSources sources;
    sources.add(QStringLiteral("quProdG"),
                sourceFromQuery(db(), QStringLiteral("SELECT * FROM KRVProducto ORDER BY TipoProducto, Modelo, Codigo")));
    TfmVLMQrDesign d(*ctx, path, sources, ReportFill{QStringLiteral("USUARIO PRUEBA"), {}, {}, {}});
    d.setShell(&shell);
    std::vector<ReportDocument> shown;
    d.muestraPreliminar = [&](TfmVistaPreliminar& p) { shown.push_back(p.document()); };
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    DesignCanvas* canvas = d.canvas();

    // The field list: the source with its columns typed from the schema, and the variables.
    ListaCampos* lista = d.listaCampos();
    // Column 1 of each field list entry shows the type taken from the schema.
    ASSERT_NE(lista->columna(QStringLiteral("quProdG"), QStringLiteral("UltimoCosto")), nullptr);
    EXPECT_EQ(lista->columna(QStringLiteral("quProdG"), QStringLiteral("UltimoCosto"))->text(1), QStringLiteral("Importe"));
    EXPECT_EQ(lista->columna(QStringLiteral("quProdG"), QStringLiteral("Nombre"))->text(1), QStringLiteral("Texto"));
    EXPECT_EQ(lista->columna(QStringLiteral("quProdG"), QStringLiteral("FechaAlta"))->text(1), QStringLiteral("Fecha"));
    EXPECT_EQ(lista->columna(QStringLiteral("quProdG"), QStringLiteral("Servicio"))->text(1), QStringLiteral("Entero"));
    // Variables such as USUARIO are listed alongside the source's columns.
    EXPECT_FALSE(lista->findItems(QStringLiteral("USUARIO"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

    // Two groups, the second through the panel's combo and button.
    EXPECT_EQ(d.agregaGrupo(QStringLiteral("TipoProducto")), 0);
    auto* columna = d.findChild<QComboBox*>(QStringLiteral("cbColumnaGrupo"));
    columna->setCurrentText(QStringLiteral("Modelo"));
    // The second group is added through the column combo and the button, giving two groups in the
    // list widget.
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btAgregaGrupo")), Qt::LeftButton);
    ASSERT_EQ(d.document().definition().groups.size(), 2u);
    EXPECT_EQ(d.findChild<QListWidget*>(QStringLiteral("lwGrupos"))->count(), 2);
    const int gh0 = bandIndex(d.document(), ReportBandKind::GroupHeader, 0);
    const int gh1 = bandIndex(d.document(), ReportBandKind::GroupHeader, 1);
    const int detail = bandIndex(d.document(), ReportBandKind::Detail);
    ASSERT_GE(gh0, 0);
    ASSERT_GE(gh1, 0);
    // Group 0's header is drawn above group 1's, and both above the detail band.
    EXPECT_LT(canvas->bandRect(gh0).top(), canvas->bandRect(gh1).top());
    EXPECT_LT(canvas->bandRect(gh1).top(), canvas->bandRect(detail).top());

    // Columns dragged onto the bands.
    const auto at = [&](int band, double xMm) {
        return canvas->bandRect(band).topLeft() + QPoint(int(xMm * canvas->pixelsPerMm()), 2);
    };
    const DesignRef tipo = dropFromList(d, QStringLiteral("quProdG"), QStringLiteral("TipoProducto"), at(gh0, 0));
    const DesignRef modelo = dropFromList(d, QStringLiteral("quProdG"), QStringLiteral("Modelo"), at(gh1, 10));
    const DesignRef nombre = dropFromList(d, QStringLiteral("quProdG"), QStringLiteral("Nombre"), at(detail, 20));
    // UltimoCosto, typed as an amount, is given the "#,##0.00" mask and its source, while the text
    // column Nombre gets no mask; the last drop stays selected.
    const DesignRef costo = dropFromList(d, QStringLiteral("quProdG"), QStringLiteral("UltimoCosto"), at(detail, 120));
    ASSERT_TRUE(tipo.valid() && modelo.valid() && nombre.valid() && costo.valid())
        << tipo.valid() << modelo.valid() << nombre.valid() << costo.valid();
    EXPECT_EQ(tipo.band, gh0);
    EXPECT_EQ(modelo.band, gh1);
    EXPECT_EQ(d.document().element(costo)->mask, QStringLiteral("#,##0.00"));
    EXPECT_EQ(d.document().element(costo)->source, QStringLiteral("quProdG"));
    EXPECT_TRUE(d.document().element(nombre)->mask.isEmpty());
    EXPECT_EQ(canvas->selection(), costo);

    // Ctrl+click picks both detail fields; aligning puts them on one top edge; Ctrl+Z undoes it.
    d.document().setBandHeight(detail, 12);
    ReportElement moved = *d.document().element(costo);
    moved.y = 6;
    ASSERT_TRUE(d.document().setElement(costo, moved));
    canvas->documentChanged();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->elementRect(nombre).center());
    // Ctrl+click adds costo to the selection that the plain click started.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier, canvas->elementRect(costo).center());
    ASSERT_EQ(canvas->selectedRefs().size(), 2u);
    const double nombreY = d.document().element(nombre)->y;
    ASSERT_LT(nombreY, 6);
    // Aligning to the top moves both to the smaller y, which is nombre's.
    d.findChild<QAction*>(QStringLiteral("acAlineaArriba"))->trigger();
    EXPECT_DOUBLE_EQ(d.document().element(nombre)->y, d.document().element(costo)->y);
    const double alignedY = d.document().element(costo)->y;
    EXPECT_DOUBLE_EQ(alignedY, nombreY); // the topmost of the two
    // Ctrl+Z restores y = 6 and Ctrl+Y applies the alignment again.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(d.document().element(costo), nullptr);
    EXPECT_DOUBLE_EQ(d.document().element(costo)->y, 6);
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(d.document().element(costo)->y, alignedY);

    // Arrow keys move the selection by the grid, Shift by a tenth of a millimetre.
    d.findChild<QDoubleSpinBox*>(QStringLiteral("seCuadricula"))->setValue(2);
    const double x0 = d.document().element(nombre)->x;
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_NEAR(d.document().element(nombre)->x, x0 + 2, 1e-9);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(d.document().element(nombre)->x, x0 + 2.1, 1e-9);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(d.document().element(nombre)->x, x0, 1e-9);

    // Duplicate, then undo it; copy and paste into the summary band with a fresh name.
    const int elements = int(d.document().band(detail).elements.size());
    // Ctrl+D duplicates both selected fields, and one Ctrl+Z removes both copies.
    QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(int(d.document().band(detail).elements.size()), elements + 2);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(int(d.document().band(detail).elements.size()), elements);
    canvas->select(costo);
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    // Adding the summary band makes it the current band, where Ctrl+V pastes the copied field
    // under a new name; Ctrl+Z removes it again.
    d.agregaBanda(ReportBandKind::Summary);
    const int summary = bandIndex(d.document(), ReportBandKind::Summary);
    ASSERT_EQ(canvas->currentBand(), summary);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(d.document().band(summary).elements.size(), 1u);
    EXPECT_NE(d.document().band(summary).elements[0].name, d.document().element(costo)->name);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(d.document().band(summary).elements.empty());

    // Zoom in and back.
    const int width = canvas->bandRect(detail).width();
    // Ctrl+Plus zooms the canvas to 1.25, widening the band; Ctrl+0 brings its width back exactly.
    QTest::keyClick(canvas, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1.25);
    EXPECT_GT(canvas->bandRect(detail).width(), width);
    // The picture is saved only when the environment variable names a folder.
    if (const QString folder = qEnvironmentVariable("KRV3_CAPTURAS"); !folder.isEmpty())
        d.grab().save(QDir(folder).filePath(QStringLiteral("disenador-zoom.png")));
    QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(canvas->bandRect(detail).width(), width);

    // The property editor shows and sets can-grow and the visibility condition.
    canvas->select(nombre);
    // The can-grow box and the visibility condition write to the selected element; erasing the
    // condition leaves it empty.
    d.findChild<QCheckBox*>(QStringLiteral("ckCrece"))->setChecked(true);
    EXPECT_TRUE(d.document().element(nombre)->canGrow);
    auto* visible = d.findChild<QLineEdit*>(QStringLiteral("edVisibleSi"));
    visible->selectAll();
    QTest::keyClicks(visible, QStringLiteral("Servicio = 0"));
    EXPECT_EQ(d.document().element(nombre)->visibleIf, QStringLiteral("Servicio = 0"));
    visible->selectAll();
    QTest::keyClick(visible, Qt::Key_Backspace);
    EXPECT_TRUE(d.document().element(nombre)->visibleIf.isEmpty());

    // A rubber band over the detail band picks both of its fields and nothing else.
    canvas->select({});
    const QRect detailArea = canvas->bandRect(detail);
    // The drag runs from one pixel inside the detail band's bottom-left corner to one pixel inside
    // its top-right, so it covers that band only.
    const QPoint from = detailArea.bottomLeft() + QPoint(1, -1), to = detailArea.topRight() + QPoint(-1, 1);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QMouseEvent rubber(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(canvas, &rubber);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    std::vector<DesignRef> picked = canvas->selectedRefs();
    // Sorted by element index so the comparison does not depend on the order the selection is
    // returned in.
    std::sort(picked.begin(), picked.end(), [](DesignRef a, DesignRef b) { return a.element < b.element; });
    EXPECT_EQ(picked, (std::vector<DesignRef>{nombre, costo}));

    // The sub-detail: its source and link columns; unequal lists of columns are refused.
    auto* subFuente = d.findChild<QLineEdit*>(QStringLiteral("edSubFuente"));
    auto* subMaestro = d.findChild<QLineEdit*>(QStringLiteral("edSubMaestro"));
    auto* subDetalle = d.findChild<QLineEdit*>(QStringLiteral("edSubDetalle"));
    subFuente->setText(QStringLiteral("taDet"));
    emit subFuente->editingFinished();
    // Two master columns against one detail column are refused with one error, and no sub-detail
    // is set.
    subMaestro->setText(QStringLiteral("Codigo, Modelo"));
    emit subMaestro->editingFinished();
    subDetalle->setText(QStringLiteral("Producto"));
    emit subDetalle->editingFinished();
    EXPECT_FALSE(d.document().definition().subDetail.active());
    EXPECT_EQ(ui.errors.size(), 1);
    // With one column on each side the sub-detail is set and its band appears on the canvas.
    subMaestro->setText(QStringLiteral("Codigo"));
    emit subMaestro->editingFinished();
    EXPECT_EQ(d.document().definition().subDetail,
              (ReportSubDetail{QStringLiteral("taDet"), {QStringLiteral("Codigo")}, {QStringLiteral("Producto")}}));
    const int sub = bandIndex(d.document(), ReportBandKind::SubDetail);
    ASSERT_GE(sub, 0);
    EXPECT_FALSE(canvas->bandRect(sub).isEmpty());
    // One undo removes the sub-detail, its band and the source shown in the editor.
    d.deshacer();
    EXPECT_FALSE(d.document().definition().subDetail.active());
    EXPECT_LT(bandIndex(d.document(), ReportBandKind::SubDetail), 0);
    EXPECT_TRUE(subFuente->text().isEmpty());

    // Pictures of the designer for a person to look at, where KRV3_CAPTURAS names a folder.
    canvas->setSelection({nombre, costo});
    QApplication::processEvents();
    const QPixmap picture = d.grab();
    EXPECT_FALSE(picture.isNull());
    if (const QString folder = qEnvironmentVariable("KRV3_CAPTURAS"); !folder.isEmpty())
        picture.save(QDir(folder).filePath(QStringLiteral("disenador-grupos.png")));

    // The two groups survive the save and load, with Modelo second.
    ASSERT_TRUE(d.graba());
    ReportDefinition saved;
    ASSERT_TRUE(loadReport(path, &saved).ok);
    EXPECT_EQ(saved, d.document().definition());
    ASSERT_EQ(saved.groups.size(), 2u);
    EXPECT_EQ(saved.groups[1].column, QStringLiteral("Modelo"));

    // The preview prints both group headers, outer before inner, in the rows' order.
    d.preliminar();
    ASSERT_EQ(shown.size(), 1u);
    QStringList headers;
    for (const QString& t : documentTexts(shown[0]))
        if (t == QStringLiteral("HERRAMIENTA") || t == QStringLiteral("MATERIAL") || t.startsWith(QStringLiteral("MOD")))
            headers << t;
    EXPECT_EQ(headers, (QStringList{QStringLiteral("HERRAMIENTA"), QStringLiteral("MOD1"), QStringLiteral("MOD2"),
                                    QStringLiteral("MATERIAL"), QStringLiteral("MOD0"), QStringLiteral("MOD1")}));
    // An amount printed through the field's two-decimal mask.
    EXPECT_TRUE(documentTexts(shown[0]).contains(QStringLiteral("4.50")));

    // Reordering the groups takes their bands along.
    d.mueveGrupo(1, true);
    EXPECT_EQ(d.document().definition().groups[0].column, QStringLiteral("Modelo"));
    EXPECT_EQ(d.document().element(modelo)->column, QStringLiteral("Modelo"));
    EXPECT_EQ(d.document().band(modelo.band).group, 0);
    d.close();
}

TEST_F(ReportWindowsTest, DesignerImagesComeOnlyFromTheDataFolder) {
    const QString path = QDir(ctx->dataFolder()).filePath(QStringLiteral("IMAGEN.QR2"));
    TfmVLMQrDesign d(*ctx, path, productSources(), ReportFill{});
    d.setShell(&shell);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const int detail = bandIndex(d.document(), ReportBandKind::Detail);
    // An image element is added at the top left of the detail band; documentChanged lets the
    // canvas know of it before it is selected.
    const DesignRef img = d.document().addElement(detail, ReportElementKind::Image, {0, 0});
    d.canvas()->documentChanged();
    d.canvas()->select(img);

    QImage pixel(4, 4, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    // The same small image saved once inside the data folder and once in a temporary folder
    // outside it.
    const QString inside = QDir(ctx->dataFolder()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(pixel.save(inside));
    QTemporaryDir other;
    const QString outside = other.filePath(QStringLiteral("logo2.png"));
    ASSERT_TRUE(pixel.save(outside));
    // A link in the data folder to a file elsewhere is elsewhere too.
    const QString link = QDir(ctx->dataFolder()).filePath(QStringLiteral("enlace.png"));
    ASSERT_TRUE(QFile::link(outside, link));

    // The button goes through the shared file dialog, starting in the data folder.
    shell.picks = {outside};
    // The image button uses the shell's dialog, titled "Selecciona Imagen" and starting in the
    // data folder.
    QTest::mouseClick(d.findChild<QToolButton*>(QStringLiteral("btImagen")), Qt::LeftButton);
    EXPECT_EQ(shell.folders.value(0), ctx->dataFolder());
    EXPECT_EQ(shell.titles.value(0), QStringLiteral("Selecciona Imagen"));
    // The image from outside is refused with one error and the element keeps no file.
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].startsWith(QStringLiteral("La Imagen debe estar en la carpeta del programa")));
    EXPECT_TRUE(d.document().element(img)->file.isEmpty());
    // asignaImagen refuses the link in the data folder whose target is outside it.
    EXPECT_FALSE(d.asignaImagen(link));
    EXPECT_TRUE(d.document().element(img)->file.isEmpty());

    shell.picks = {inside};
    QTest::mouseClick(d.findChild<QToolButton*>(QStringLiteral("btImagen")), Qt::LeftButton);
    // The image inside the data folder is accepted and stored by its name only, which the file box
    // shows; the errors list stands at two after the link refusal and this pick.
    EXPECT_EQ(d.document().element(img)->file, QStringLiteral("logo.png"));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edArchivoImagen"))->text(), QStringLiteral("logo.png"));
    EXPECT_EQ(ui.errors.size(), 2);
    d.close();
}
