#include "ui/common/MarcoEdicion.h"
#include "core/catalogs/ProductoRules.h"
#include "core/data/EdicionRegistro.h"
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/TfmProducto.h"
#include "ui/catalogs/TfmProducto1.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/catalogs/TfmProv1.h"
#include "ui/catalogs/TfmProvCalif.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/ListGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

using namespace krv3;

class MarcoEdicionTest : public GuiTest {};

// A list reloads by itself, once, after a change stored elsewhere touches a table it reads,
// and stays on the row of the same key; a list reading other tables is left alone.
TEST_F(MarcoEdicionTest, AnOpenListReloadsOnceAfterAStoredChangeAndKeepsItsRow) {
    addProducts(5);
    TfmProducto productos(*ctx, nullptr);
    TfmProv proveedores(*ctx);
    QCoreApplication::processEvents(); // whatever the windows announced while opening
    ListGrid* lista = productos.grid();
    ASSERT_TRUE(lista->locate(QStringLiteral("Codigo"), QStringLiteral("000003")));
    ASSERT_EQ(lista->currentRow(), 2);
    int recargas = 0, otras = 0;
    QObject::connect(lista->model(), &QAbstractItemModel::modelReset, [&] { ++recargas; });
    QObject::connect(proveedores.grid()->model(), &QAbstractItemModel::modelReset, [&] { ++otras; });

    {
        TfmProducto1 detalle(*ctx, nullptr); // a detail over no list: the list hears of it anyway
        ASSERT_TRUE(detalle.muestra(QStringLiteral("000001")));
        ui.confirmAnswers = {true};
        detalle.borra();
    }
    ctx->avisos.anuncia({QStringLiteral("KRVProducto")}); // a second change before the list reloads
    EXPECT_EQ(recargas, 0);
    EXPECT_EQ(lista->rowCount(), 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(recargas, 1);
    EXPECT_EQ(otras, 0);
    EXPECT_EQ(lista->rowCount(), 4);
    EXPECT_EQ(lista->value(QStringLiteral("Codigo")).toString(), QStringLiteral("000003"));
    EXPECT_EQ(lista->currentRow(), 1);
}

TEST_F(MarcoEdicionTest, ASupplierWithoutCompanyIsRefusedByTheRulesAndTheCursorGoesThere) {
    TfmProv lista(*ctx);
    TfmProv1 detalle(*ctx, lista.grid());
    ASSERT_TRUE(detalle.nuevo());
    auto* empresa = detalle.findChild<QLineEdit*>(QStringLiteral("edEmpresa"));
    detalle.findChild<QLineEdit*>(QStringLiteral("edRFC"))->setFocus();
    EXPECT_FALSE(detalle.graba());
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Falta capturar la Empresa del Proveedor.")});
    EXPECT_EQ(detalle.focusWidget(), empresa);
    EXPECT_EQ(detalle.proveedor().state(), Dataset::State::Insert);
}

TEST_F(MarcoEdicionTest, ASurveyWithoutDateIsRefusedAndTheCursorGoesToTheDate) {
    Dataset prov(db(), QStringLiteral("KRVProveedor"), nullptr); // the master, only read
    prov.open(QStringLiteral("Oficina = '02' AND Clave = '0002'"));
    TfmProvCalif w(*ctx, prov);
    ASSERT_TRUE(w.nueva());
    w.fecha()->setFecha(QDate());
    w.calificacion()->setText(QStringLiteral("8.5"));
    w.calificacion()->setFocus();
    EXPECT_FALSE(w.graba());
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Falta Capturar la Fecha. Verificar...")});
    EXPECT_EQ(w.focusWidget(), w.fecha());
    EXPECT_EQ(w.encuestas().state(), Dataset::State::Insert); // what was typed stays
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorCalificacion WHERE Oficina = '02' "
                                         "AND Proveedor = '0002'"))
                  .toInt(),
              0);
}

// A survey typed and not yet stored is not lost when the window closes: the save question
// comes first, and the survey stored is what the fields show.
TEST_F(MarcoEdicionTest, ClosingTheSurveyWindowAsksAndStoresWhatTheFieldsShow) {
    Dataset prov(db(), QStringLiteral("KRVProveedor"), nullptr); // the master, only read
    prov.open(QStringLiteral("Oficina = '02' AND Clave = '0002'"));
    const auto encuestas = [this] {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorCalificacion WHERE Oficina = '02' "
                                          "AND Proveedor = '0002'"))
            .toInt();
    };
    const int antes = encuestas();
    {
        TfmProvCalif w(*ctx, prov);
        ASSERT_TRUE(w.nueva());
        w.fecha()->setFecha(QDate(2026, 7, 1));
        w.calificacion()->setText(QStringLiteral("7.75"));
        w.observaciones()->setText(QStringLiteral("Cerrada sin grabar"));
        ui.confirmAnswers = {true};
        w.reject();
        EXPECT_EQ(ui.saveQuestions, QStringList{QStringLiteral("¿ Desea Grabar Cambios ?")});
    }
    EXPECT_EQ(encuestas(), antes + 1);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT Calificacion FROM KRVProveedorCalificacion WHERE "
                                                "Observaciones = 'Cerrada sin grabar'"))
                         .toDouble(),
                     7.75);

    // Declined, the typed survey goes and nothing is stored.
    ui.clear();
    TfmProvCalif w(*ctx, prov);
    ASSERT_TRUE(w.nueva());
    w.fecha()->setFecha(QDate(2026, 7, 2));
    ui.confirmAnswers = {false};
    w.reject();
    EXPECT_EQ(ui.saveQuestions.size(), 1);
    EXPECT_EQ(encuestas(), antes + 1);
}

// A main window editing a record asks before it closes, by its frame or by Escape, and stays
// open when the save it was asked for is refused.
TEST_F(MarcoEdicionTest, AMainWindowHostAsksTheSaveQuestionBeforeClosing) {
    addProducts(1);
    ProductoRules rules(*ctx);
    Dataset ds(db(), QStringLiteral("KRVProducto"), &rules);
    QMainWindow host;
    auto* nombre = new QLineEdit(&host);
    auto* modelo = new QLineEdit(&host);
    host.setCentralWidget(new QWidget(&host));
    FieldBinder binder(ds);
    binder.bind(nombre, QStringLiteral("Nombre"));
    binder.bind(modelo, QStringLiteral("Modelo"));
    EdicionRegistro ed(*ctx, ds, QStringLiteral("Productos"));
    ed.setAlCambiar([&] { binder.refresh(); });
    auto* marco = new MarcoEdicion(ed, &host, &binder);
    marco->setCierraConEscape(true);
    ASSERT_TRUE(ed.abre(QStringLiteral("Codigo = ?"), {QStringLiteral("000001")}));
    host.show();

    // Nothing pending: it closes without a question.
    EXPECT_TRUE(host.close());
    EXPECT_TRUE(ui.questions.isEmpty());

    host.show();
    modelo->setFocus();
    modelo->selectAll();
    QTest::keyClick(modelo, Qt::Key_Backspace); // the model is emptied
    ASSERT_TRUE(ds.isEditing());
    nombre->setFocus();
    ui.confirmAnswers = {true}; // save: refused by the rules, so the window stays
    EXPECT_FALSE(host.close());
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(ui.saveQuestions, QStringList{QStringLiteral("¿ Desea Grabar Cambios ?")});
    EXPECT_EQ(ui.messages,
              QStringList{QStringLiteral("Falta Alimentar el Modelo del Producto. No Factible...")});
    EXPECT_EQ(host.focusWidget(), modelo);

    ui.clear();
    ui.confirmAnswers = {false}; // drop the change: Escape closes
    QTest::keyClick(nombre, Qt::Key_Escape);
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(ui.saveQuestions.size(), 1);
    EXPECT_FALSE(ds.isEditing());
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT Modelo FROM KRVProducto WHERE Codigo = '000001'")).toString(),
        QStringLiteral("MOD1"));
}

// The percent, lookup and calculated bindings.
TEST_F(MarcoEdicionTest, PercentLookupAndCalculatedBindings) {
    Dataset ds(*ctx, QStringLiteral("KRVProveedor"));
    ds.open(QStringLiteral("Oficina = '02' AND Clave = '0002'"));
    ASSERT_FALSE(ds.isEmpty());
    ds.edit();
    ds.setValue(QStringLiteral("TipoProveedor"), QStringLiteral("NAC"));
    ds.setValue(QStringLiteral("RetencionIva"), 4.0);
    QWidget w;
    FieldBinder binder(ds);
    auto* porcentaje = new CampoNumero(ReglaNumero::importe(), &w);
    binder.bindPorcentaje(porcentaje, QStringLiteral("RetencionIva"));
    auto* tipo = new QComboBox(&w);
    binder.bindLookup(tipo, QStringLiteral("TipoProveedor"),
                      {{QStringLiteral("Nacional"), QStringLiteral("NAC")},
                       {QStringLiteral("Extranjero"), QStringLiteral("EXT")}});
    auto* calculado = new QLabel(&w);
    binder.bindCalculado(calculado,
                         [&] { return QStringLiteral("%1%").arg(ds.real(QStringLiteral("RetencionIva"))); });
    binder.refresh();

    EXPECT_EQ(tipo->currentText(), QStringLiteral("Nacional"));
    EXPECT_EQ(calculado->text(), QStringLiteral("4%"));
    // A choice stores its key.
    tipo->setCurrentIndex(1);
    emit tipo->activated(1);
    EXPECT_EQ(ds.text(QStringLiteral("TipoProveedor")), QStringLiteral("EXT"));
    // A percentage is taken up to 100 and shown through the calculated value at once.
    porcentaje->setFocus();
    porcentaje->selectAll();
    QTest::keyClicks(porcentaje, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(ds.real(QStringLiteral("RetencionIva")), 12.5);
    EXPECT_EQ(calculado->text(), QStringLiteral("12.5%"));
    EXPECT_TRUE(binder.valida(ui));
    porcentaje->selectAll();
    QTest::keyClicks(porcentaje, QStringLiteral("150"));
    EXPECT_LT(ds.real(QStringLiteral("RetencionIva")), 100.0); // 150 is never taken
    EXPECT_FALSE(binder.valida(ui));
    EXPECT_EQ(ui.messages.size(), 1);

    // A stored key missing from the choices is shown as itself and kept.
    ds.setValue(QStringLiteral("TipoProveedor"), QStringLiteral("OTRO"));
    binder.refresh();
    EXPECT_EQ(tipo->currentText(), QStringLiteral("OTRO"));
    EXPECT_EQ(ds.text(QStringLiteral("TipoProveedor")), QStringLiteral("OTRO"));
    ds.cancel();
}
