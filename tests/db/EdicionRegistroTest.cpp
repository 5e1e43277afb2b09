/*
 * Tests EdicionRegistro, which drives a Dataset through the steps of an edit window: open, new,
 * save, delete, cancel and the question to save pending changes. Here it wraps KRVProducto under
 * ProductoRules, and some tests add a second dataset and an affected table. Setup seeds the
 * product folio, parameters and two products, grants positions 20-23, and builds rules, dataset
 * and editor in that order. Questions, messages and errors go to ui; table announcements from
 * ctx->avisos arrive through the event loop into avisos, and cambios counts calls of the change
 * callback.
 */
#include "core/data/EdicionRegistro.h"
#include "core/catalogs/ProductoRules.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>

using namespace krv3;

namespace {
class EdicionRegistroTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // With the product folio at 10 the next new product gets code 000011.
        db().execute(QStringLiteral("INSERT INTO KRVFolio (Sistema, FolioProducto) VALUES ('KRV', 10)"));
        db().execute(QStringLiteral(
            "INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase) VALUES ('KRV', 16, 'PESOS')"));
        for (const char* codigo : {"000001", "000002"})
            db().execute(
                QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Modelo) VALUES (?, ?, 'M')"),
                {QLatin1String(codigo), QStringLiteral("PRODUCTO ") + QLatin1String(codigo)});
        CargaParametros(*ctx);
        // Positions 20 to 23; later tests drop 21 or 22 to see new and delete refused.
        grant(QStringLiteral("20-23"));
        ctx->usuario.Usuario = QStringLiteral("ANA LOPEZ");
        rules = std::make_unique<ProductoRules>(*ctx);
        prod = std::make_unique<Dataset>(db(), QStringLiteral("KRVProducto"), rules.get());
        ed = std::make_unique<EdicionRegistro>(*ctx, *prod, QStringLiteral("Productos"));
        // The first error shown when the database refuses a save.
        ed->setMensajeGrabar(QStringLiteral("Error al Grabar Producto"));
        ed->setAlCambiar([this] { ++cambios; });
        // Records each list of tables announced; it is delivered from the event loop, so tests
        // call processEvents before reading avisos.
        QObject::connect(&ctx->avisos, &AvisoTablas::cambiaron,
                         [this](const QStringList& t) { avisos.push_back(t); });
        ui.clear();
    }
    void grant(const QString& positions) {
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
    }
    QString nombre(const char* codigo) {
        return db()
            .scalar(QStringLiteral("SELECT Nombre FROM KRVProducto WHERE Codigo = ?"),
                    {QLatin1String(codigo)})
            .toString();
    }
    int productos() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProducto")).toInt(); }

    // Declared in the order they are built, so members are destroyed in reverse: the editor goes
    // before the dataset it edits, and the dataset before its rules.
    std::unique_ptr<ProductoRules> rules;
    std::unique_ptr<Dataset> prod;
    std::unique_ptr<EdicionRegistro> ed;
    std::vector<QStringList> avisos;
    int cambios = 0;
};
} // namespace

TEST_F(EdicionRegistroTest, TheSaveQuestionSavesOnOkAndDropsTheChangesOnCancel) {
    ASSERT_TRUE(ed->abre(QStringLiteral("Codigo = ?"), {QStringLiteral("000001")}));
    EXPECT_TRUE(ed->preguntaGraba()); // nothing pending: nothing asked
    EXPECT_TRUE(ui.questions.isEmpty());

    prod->setValue(QStringLiteral("Nombre"), QStringLiteral("ARENA"));
    EXPECT_TRUE(ed->pendiente());
    // Queued answer to the next question: true stands for Ok.
    ui.confirmAnswers = {true};
    EXPECT_TRUE(ed->preguntaGraba());
    EXPECT_EQ(ui.saveQuestions, QStringList{QStringLiteral("¿ Desea Grabar Cambios ?")});
    EXPECT_EQ(nombre("000001"), QStringLiteral("ARENA"));
    EXPECT_FALSE(ed->pendiente());

    ui.clear();
    prod->setValue(QStringLiteral("Nombre"), QStringLiteral("GRAVA"));
    ui.confirmAnswers = {false};
    EXPECT_TRUE(ed->preguntaGraba()); // Cancel drops the change and lets the window go on
    EXPECT_EQ(ui.saveQuestions.size(), 1);
    EXPECT_EQ(nombre("000001"), QStringLiteral("ARENA"));
    EXPECT_FALSE(ed->pendiente());
    // The dataset shows the stored value again, not the dropped one.
    EXPECT_EQ(prod->text(QStringLiteral("Nombre")), QStringLiteral("ARENA"));
}

TEST_F(EdicionRegistroTest, ARuleRefusalNamesTheFieldAndKeepsWhatWasTyped) {
    // nuevo leaves the dataset in Insert with a new row to fill.
    ASSERT_TRUE(ed->nuevo());
    EXPECT_EQ(prod->state(), Dataset::State::Insert);
    prod->setValue(QStringLiteral("Nombre"), QStringLiteral("ARENA FINA"));
    // Modelo is empty, so the rules refuse; campoRechazado and datasetRechazado say where, and the
    // typed name stays.
    EXPECT_FALSE(ed->graba());
    EXPECT_EQ(ed->campoRechazado(), QStringLiteral("Modelo"));
    EXPECT_EQ(ed->datasetRechazado(), prod.get());
    EXPECT_EQ(ui.messages,
              QStringList{QStringLiteral("Falta Alimentar el Modelo del Producto. No Factible...")});
    EXPECT_EQ(prod->state(), Dataset::State::Insert);
    EXPECT_EQ(prod->text(QStringLiteral("Nombre")), QStringLiteral("ARENA FINA"));
    EXPECT_EQ(productos(), 2);

    // Completing the field saves it, and the refusal is forgotten.
    prod->setValue(QStringLiteral("Modelo"), QStringLiteral("M3"));
    EXPECT_TRUE(ed->graba());
    EXPECT_TRUE(ed->campoRechazado().isEmpty());
    EXPECT_EQ(ed->datasetRechazado(), nullptr);
    // The code comes from the folio, 10 + 1 = 11, padded to six digits.
    EXPECT_EQ(prod->text(QStringLiteral("Codigo")), QStringLiteral("000011"));
    EXPECT_EQ(productos(), 3);
}

TEST_F(EdicionRegistroTest, ADatabaseRefusalIsReportedOnceAndTheRecordStaysInEdit) {
    ASSERT_TRUE(ed->abre(QStringLiteral("Codigo = ?"), {QStringLiteral("000002")}));
    prod->setValue(QStringLiteral("Codigo"), QStringLiteral("000001")); // taken
    EXPECT_FALSE(ed->graba());
    EXPECT_TRUE(ed->campoRechazado().isEmpty());
    // The editor's own message from setMensajeGrabar comes first, then the duplicate key
    // explanation.
    EXPECT_EQ(ui.errors,
              (QStringList{QStringLiteral("Error al Grabar Producto"),
                           QStringLiteral("Ya Existe un Registro con la Misma Clave (Codigo: 000001). "
                                          "No se Grabó. Verificar...")}));
    // The record stays in Edit with the typed code so it can be corrected, and the stored row is
    // unchanged.
    EXPECT_EQ(prod->state(), Dataset::State::Edit);
    EXPECT_EQ(nombre("000002"), QStringLiteral("PRODUCTO 000002"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(avisos.empty()); // nothing was stored: no list reloads
}

TEST_F(EdicionRegistroTest, InputChecksStopTheSaveBeforeAnyRule) {
    ASSERT_TRUE(ed->abre(QStringLiteral("Codigo = ?"), {QStringLiteral("000001")}));
    bool legible = false;
    // The check runs before the rules; while it returns false no save goes through, even with
    // nothing pending.
    ed->setRevision([&] { return legible; });
    // A field holding a text it cannot read stops the save even when nothing was taken.
    EXPECT_FALSE(ed->graba());
    prod->setValue(QStringLiteral("Nombre"), QStringLiteral("ARENA"));
    EXPECT_FALSE(ed->graba());
    EXPECT_EQ(nombre("000001"), QStringLiteral("PRODUCTO 000001"));
    legible = true;
    EXPECT_TRUE(ed->graba());
    EXPECT_EQ(nombre("000001"), QStringLiteral("ARENA"));
}

TEST_F(EdicionRegistroTest, DeleteAsksItsQuestionAndAnnouncesTheTableOnce) {
    // The question is built when asked, from the record shown at that moment.
    ed->setPreguntaBorrar([this] {
        return QStringLiteral("¿ Desea Borrar el Producto ") + prod->text(QStringLiteral("Codigo")) +
               QStringLiteral(" ?");
    });
    ASSERT_TRUE(ed->abre(QStringLiteral("Codigo = ?"), {QStringLiteral("000001")}));
    ui.confirmAnswers = {false};
    // The answer is No, so nothing is deleted.
    EXPECT_FALSE(ed->borra());
    EXPECT_EQ(ui.questions, QStringList{QStringLiteral("¿ Desea Borrar el Producto 000001 ?")});
    EXPECT_TRUE(ui.saveQuestions.isEmpty()); // asked with Cancel as the default answer
    EXPECT_EQ(productos(), 2);

    ui.confirmAnswers = {true};
    EXPECT_TRUE(ed->borra());
    EXPECT_EQ(productos(), 1);
    EXPECT_TRUE(avisos.empty()); // sent from the event loop, not in the middle of the operation
    EXPECT_TRUE(ctx->avisos.pendiente());
    QCoreApplication::processEvents();
    ASSERT_EQ(avisos.size(), 1u);
    // The announced table name is in lower case.
    EXPECT_EQ(avisos[0], QStringList{QStringLiteral("krvproducto")});
}

TEST_F(EdicionRegistroTest, ARefusedDeleteKeepsTheRowAndSaysWhy) {
    ed->setPreguntaBorrar([] { return QStringLiteral("¿ Borrar ?"); });
    ASSERT_TRUE(ed->abre(QStringLiteral("Codigo = ?"), {QStringLiteral("000001")}));
    grant(QStringLiteral("20-21")); // no position 22
    ui.confirmAnswers = {true};
    // The question is answered yes, but the rules still refuse the delete for lack of position 22.
    EXPECT_FALSE(ed->borra());
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 22 Restringido")});
    EXPECT_EQ(productos(), 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(avisos.empty());
}

TEST_F(EdicionRegistroTest, ANewRecordRefusedByTheRulesLeavesNothingPending) {
    grant(QStringLiteral("20,22")); // no position 21
    EXPECT_FALSE(ed->nuevo());
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 21 Restringido")});
    EXPECT_FALSE(ed->pendiente());
    EXPECT_GT(cambios, 0); // the window was told to show the record again
}

TEST_F(EdicionRegistroTest, PendingEditsAcrossDatasetsAreSavedRecordFirstAndAnnouncedTogether) {
    // A second dataset without rules, added so its pending rows count and are saved with the
    // record.
    Dataset tipos(db(), QStringLiteral("KRVProductoTipo"));
    tipos.open();
    ed->agregaDataset(tipos);
    // A table named only to be announced after a save.
    ed->agregaTablaAfectada(QStringLiteral("KRVProductoMov"));
    ASSERT_TRUE(ed->abre(QStringLiteral("Codigo = ?"), {QStringLiteral("000001")}));
    EXPECT_FALSE(ed->pendiente());
    tipos.append();
    tipos.setValue(QStringLiteral("Nombre"), QStringLiteral("PETREO"));
    EXPECT_TRUE(ed->pendiente()); // a detail alone counts

    // A refused record leaves the detail unsaved too.
    prod->setValue(QStringLiteral("Modelo"), QString());
    // The record is saved first; when it is refused the detail is not posted either.
    EXPECT_FALSE(ed->graba());
    EXPECT_EQ(ed->campoRechazado(), QStringLiteral("Modelo"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProductoTipo")).toInt(), 0);
    // The detail row keeps its Insert state for a later save.
    EXPECT_EQ(tipos.state(), Dataset::State::Insert);

    prod->setValue(QStringLiteral("Modelo"), QStringLiteral("M2"));
    EXPECT_TRUE(ed->graba());
    EXPECT_FALSE(ed->pendiente());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProductoTipo")).toInt(), 1);
    // A second save before the event loop runs joins the same announcement.
    prod->setValue(QStringLiteral("Nombre"), QStringLiteral("OTRO"));
    // A second save before the event loop runs.
    EXPECT_TRUE(ed->graba());
    QCoreApplication::processEvents();
    ASSERT_EQ(avisos.size(), 1u);
    // One announcement holds the record's table, the added dataset's and the affected one, in
    // alphabetical order here rather than the order they were added.
    EXPECT_EQ(avisos[0], (QStringList{QStringLiteral("krvproducto"), QStringLiteral("krvproductomov"),
                                      QStringLiteral("krvproductotipo")}));
}

TEST_F(EdicionRegistroTest, CancelDropsThePendingEditsOfEveryDataset) {
    Dataset tipos(db(), QStringLiteral("KRVProductoTipo"));
    tipos.open();
    ed->agregaDataset(tipos);
    ASSERT_TRUE(ed->abre(QStringLiteral("Codigo = ?"), {QStringLiteral("000001")}));
    prod->setValue(QStringLiteral("Nombre"), QStringLiteral("X"));
    tipos.append();
    tipos.setValue(QStringLiteral("Nombre"), QStringLiteral("PETREO"));
    // Cancels the record and the detail together.
    ed->cancela();
    EXPECT_FALSE(ed->pendiente());
    EXPECT_EQ(prod->text(QStringLiteral("Nombre")), QStringLiteral("PRODUCTO 000001"));
    // The appended detail row is gone, not just reverted.
    EXPECT_EQ(tipos.recordCount(), 0);
    QCoreApplication::processEvents();
    // Nothing was stored, so nothing is announced.
    EXPECT_TRUE(avisos.empty());
}
