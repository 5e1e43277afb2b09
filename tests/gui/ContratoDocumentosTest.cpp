/*
 * Tests a contract's attached documents and its required annexes. The fixture takes the first
 * contract in key order, uses the configured local photo folder, which must exist, and writes
 * source files into a temporary directory. Hooks stand in for the file picker, the document opener
 * and the confirmations, so each test drives the windows without dialogs. Documents are copied
 * into the folder as "Cont-<contract>-NN" plus the source extension, where NN is the document
 * number; deleting a document removes that copy. Each stored or deleted annex updates the
 * contract's FormatoAnexosCompletos flag.
 */
#include "tests/gui/GuiFixture.h"

#include "core/data/Dataset.h"
#include "ui/common/AbreDocumento.h"
#include "ui/common/DatasetGrid.h"
#include "ui/contracts/TfmContratoAnexo.h"
#include "ui/contracts/TfmContratoDoc.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ContratoDocumentosTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        QSqlQuery q = db().exec(S("SELECT Cia, Oficina, Contrato FROM KRVContrato ORDER BY Cia, Oficina, Contrato"));
        ASSERT_TRUE(q.next());
        clave = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        // Copies are written to this folder, so a missing folder stops the test here rather than
        // failing later inside the window.
        folder = ctx->parametros.FotoDirectorioLocal;
        ASSERT_TRUE(QDir(folder).exists()) << folder.toStdString();
    }
    void TearDown() override {
        // The opener hook captures a test's local list by reference, so it is cleared before that
        // list goes out of scope.
        setAbreDocumentoHook({});
        GuiTest::TearDown();
    }
    // Writes the content into the temporary directory and returns the path. The file is closed
    // when the QFile is destroyed on return.
    QString archivo(const char* nombre, const QByteArray& contenido) {
        const QString path = src.filePath(S(nombre));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return path;
    }
    // A missing or unreadable file reads as a marker, which never equals real content.
    static QByteArray lee(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    int documentos(const ClaveContrato& k) {
        return db().scalar(S("SELECT COUNT(*) FROM KRVContratoDoc WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                           {k.Cia, k.Oficina, k.Contrato})
            .toInt();
    }
    // Any nonzero flag counts as complete.
    bool completos() {
        return db().scalar(S("SELECT FormatoAnexosCompletos FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND "
                             "Contrato = ?"),
                           {clave.Cia, clave.Oficina, clave.Contrato})
                   .toInt() != 0;
    }

    ClaveContrato clave;
    QString folder;
    // Removed with the fixture, together with the user's source files written into it.
    QTemporaryDir src;
};

TEST_F(ContratoDocumentosTest, DocumentsAreCopiedUnderTheContractsNameOpenedAndDeletedWithTheirFile) {
    QList<QUrl> opened;
    // Records each URL the window asks to open and reports success, so no external program starts.
    setAbreDocumentoHook([&](const QUrl& u) {
        opened << u;
        return true;
    });
    const QString plano = archivo("plano estructural.pdf", "%PDF-1.4 plano");
    const QString foto = archivo("foto obra.JPG", "jpeg 1");
    // A file left in the folder under the name the second document will take is replaced.
    const QString segundo = QDir(folder).filePath(S("Cont-") + clave.Contrato + S("-02.JPG"));
    {
        QFile f(segundo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("restos de otro intento");
    }

    TfmContratoDoc w(*ctx, clave);
    EXPECT_EQ(w.windowTitle(), S("Documentos Asociados de Contrato"));
    EXPECT_EQ(w.findChild<QLineEdit*>(S("edContrato"))->text(), clave.Contrato);
    EXPECT_EQ(w.findChild<QLineEdit*>(S("edOficina"))->text(), clave.Oficina);
    EXPECT_EQ(w.findChild<QLineEdit*>(S("edCia"))->text(), clave.Cia);
    // With no document listed, deleting is refused.
    EXPECT_FALSE(w.borra()); // nothing to delete yet

    // Replaces the file picker with a fixed path for the next add.
    w.setEligeArchivo([&] { return plano; });
    ASSERT_TRUE(w.agrega()) << ui.messages.join(QLatin1Char('|')).toStdString();
    w.setEligeArchivo([&] { return foto; });
    ASSERT_TRUE(w.agrega()) << ui.messages.join(QLatin1Char('|')).toStdString();

    // The first copy is number 01. The row keeps the source file name as its description and the
    // extension with its dot as its type.
    const QString primero = QDir(folder).filePath(S("Cont-") + clave.Contrato + S("-01.pdf"));
    EXPECT_EQ(lee(primero), QByteArray("%PDF-1.4 plano"));
    EXPECT_EQ(lee(segundo), QByteArray("jpeg 1"));
    ASSERT_EQ(w.documentos().recordCount(), 2);
    w.setCurrentRow(0);
    EXPECT_EQ(w.documentos().integer(S("Documento")), 1);
    EXPECT_EQ(w.documentos().text(S("Nombre")), S("Cont-") + clave.Contrato + S("-01.pdf"));
    EXPECT_EQ(w.documentos().text(S("Descripcion")), S("plano estructural.pdf"));
    EXPECT_EQ(w.documentos().text(S("Tipo")), S(".pdf"));
    EXPECT_EQ(w.documentos().text(S("Capturo")), S("USUARIO PRUEBA"));

    // Opens the current row's copy, not the source, through the hook.
    ASSERT_TRUE(w.abre());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(primero));

    // Answers are consumed by the delete confirmation; false cancels.
    ui.confirmAnswers = {false}; // Cancel keeps row and file
    EXPECT_FALSE(w.borra());
    EXPECT_TRUE(QFile::exists(primero));
    ui.confirmAnswers = {true};
    ASSERT_TRUE(w.borra());
    EXPECT_FALSE(QFile::exists(primero));
    EXPECT_TRUE(QFile::exists(segundo));
    EXPECT_EQ(documentos(clave), 1);
    // Only the copy in the folder is removed; the source stays.
    EXPECT_TRUE(QFile::exists(plano)); // the user's own file is never touched
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('|')).toStdString();
}

// Each contract number below contains a separator or "..". Each is stored as a real contract, so
// the refusal must come from the name check and not from a lookup. Snapshots of the folder and of
// its parent prove that no copy was written.
TEST_F(ContratoDocumentosTest, AContractNumberThatWouldLeaveTheFolderIsRefused) {
    const QString plano = archivo("plano.pdf", "%PDF-1.4");
    const QDir arriba = QDir(folder + S("/.."));
    const QStringList antes = arriba.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    const QStringList dentro = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const char* hostil : {"../../x", "..", "A/B", "C\\D", "E..F"}) {
        ui.clear();
        const ClaveContrato k{clave.Cia, clave.Oficina, S(hostil)};
        db().execute(S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Estatus) VALUES (?, ?, ?, "
                       "'HOSTIL', 'ABIERTO')"),
                     {k.Cia, k.Oficina, k.Contrato});
        TfmContratoDoc w(*ctx, k);
        ASSERT_TRUE(w.contratoEncontrado()) << hostil;
        w.setEligeArchivo([&] { return plano; });
        EXPECT_FALSE(w.agrega()) << hostil;
        ASSERT_EQ(ui.messages.size(), 1) << hostil;
        EXPECT_TRUE(ui.messages.first().startsWith(S("No Factible Agregar Documento."))) << hostil;
        EXPECT_TRUE(ui.messages.first().contains(S(hostil))) << hostil;
        EXPECT_EQ(documentos(k), 0) << hostil;
        EXPECT_EQ(w.documentos().recordCount(), 0) << hostil;
        // After the refusal the document list must not be left in edit mode.
        EXPECT_FALSE(w.documentos().isEditing()) << hostil;
    }
    // Nothing was written, inside the folder or around it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot), dentro);
    EXPECT_EQ(arriba.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), antes);
}

TEST_F(ContratoDocumentosTest, AnUnknownContractOpensNoWindow) {
    // The message names the missing key as Cia-Oficina-Contrato.
    TfmContratoDoc::abre(*ctx, {clave.Cia, clave.Oficina, S("NOEXISTE")}, nullptr);
    EXPECT_EQ(ui.messages, QStringList{S("No Existe Contrato: ") + clave.Cia + S("-") + clave.Oficina + S("-NOEXISTE")});
    ui.clear();
    // Grants only position 60. The message must not be the one for a missing contract, so the
    // refusal comes from the permission check for the annex window.
    grant(S("60"));
    TfmContratoAnexo::abre(*ctx, clave, nullptr); // without position 64: refused before opening
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_FALSE(ui.messages.first().startsWith(S("No Existe Contrato")));
}

TEST_F(ContratoDocumentosTest, EveryStoredOrDeletedAnnexRecomputesWhetherAllWereDelivered) {
    // Clears the annexes and sets the flag to 1, so the first save has to lower it.
    db().execute(S("DELETE FROM KRVContratoAnexo WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                 {clave.Cia, clave.Oficina, clave.Contrato});
    db().execute(S("UPDATE KRVContrato SET FormatoAnexosCompletos = 1 WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                 {clave.Cia, clave.Oficina, clave.Contrato});
    TfmContratoAnexo w(*ctx, clave);
    EXPECT_EQ(w.windowTitle(), S("Anexos Requeridos de Contrato"));
    DatasetTableModel* model = w.grid()->model();
    // Writes into the current row through the grid's model and returns setData's result. Columns
    // used: 1 description, 2 delivered, as a check state, and 3 delivery date.
    const auto escribe = [&](int columna, const QVariant& valor, int role = Qt::EditRole) {
        const int fila = model->filaActual();
        return model->setData(model->index(fila, columna), valor, role);
    };

    // A first annex, typed in the grid and not delivered.
    ASSERT_TRUE(w.agrega());
    // Annex numbers start at 1 for a contract without annexes.
    EXPECT_EQ(w.anexos().integer(S("Documento")), 1);
    ASSERT_TRUE(escribe(1, S("ACTA CONSTITUTIVA")));
    ASSERT_TRUE(w.graba()) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(completos());
    EXPECT_FALSE(w.completos()->isChecked());

    // Delivered, with its date typed: every annex is in.
    ASSERT_TRUE(escribe(2, int(Qt::Checked), Qt::CheckStateRole));
    // The date is typed day first: 05/03/2026 is stored as 5 March 2026.
    ASSERT_TRUE(escribe(3, S("05/03/2026")));
    ASSERT_TRUE(w.graba());
    EXPECT_TRUE(completos());
    EXPECT_TRUE(w.completos()->isChecked());
    EXPECT_EQ(w.anexos().date(S("EntregadoFecha")), QDate(2026, 3, 5));

    // A second one still missing.
    ASSERT_TRUE(w.agrega());
    EXPECT_EQ(w.anexos().integer(S("Documento")), 2);
    ASSERT_TRUE(escribe(1, S("FIANZA DE CUMPLIMIENTO")));
    ASSERT_TRUE(w.graba());
    EXPECT_FALSE(completos());
    EXPECT_FALSE(w.completos()->isChecked());

    // A date that is no date is refused and changes nothing.
    ui.clear();
    // February 31 is refused by setData, with a message to the user.
    EXPECT_FALSE(escribe(3, S("31/02/2026")));
    EXPECT_FALSE(ui.messages.isEmpty());

    // Deleting the missing one leaves only delivered annexes.
    if (w.anexos().isEditing()) w.anexos().cancel();
    // Any pending edit is cancelled first, so the locate can move to annex 2.
    ASSERT_TRUE(w.anexos().locate({S("Documento")}, {2}));
    ASSERT_TRUE(w.borra());
    EXPECT_TRUE(completos());
    EXPECT_TRUE(w.completos()->isChecked());

    // With no annex left the contract is not complete.
    ASSERT_TRUE(w.anexos().locate({S("Documento")}, {1}));
    ASSERT_TRUE(w.borra());
    // An empty annex list counts as not complete, even though no annex is missing.
    EXPECT_EQ(w.anexos().recordCount(), 0);
    EXPECT_FALSE(completos());
    EXPECT_FALSE(w.completos()->isChecked());
}

} // namespace
