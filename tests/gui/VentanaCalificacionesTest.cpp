// The survey windows of suppliers and contracts share one frame; each keeps its own table, key,
// header, grid columns, buttons and menu.
#include "tests/gui/GuiFixture.h"
#include "ui/catalogs/TfmProvCalif.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Navigator.h"
#include "ui/contracts/TfmContratoCalif.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Returns the text of the named label, or a "<falta name>" marker, so a missing label fails the
// comparison with its name shown instead of dereferencing null.
QString etiqueta(const QWidget& w, const char* name) {
    auto* l = w.findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : S("<falta %1>").arg(QLatin1String(name));
}

// Header texts of every column, in order, for comparison with the expected column list.
QStringList encabezados(QTableWidget* t) {
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << t->horizontalHeaderItem(c)->text();
    return out;
}

// Texts of row r, with "<vacía>" for a cell that has no item, so a missing cell is told apart from
// empty text.
QStringList fila(QTableWidget* t, int r) {
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(r, c) ? t->item(r, c)->text() : S("<vacía>"));
    return out;
}

} // namespace

class VentanaCalificacionesTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        // Both survey tables are emptied and contract CAL-1 is recreated with office '02' and
        // supplier '0002'. These are the same keys as the supplier record opened below, so both
        // windows start with no surveys.
        db().execute(S("DELETE FROM KRVContratoCalificacion"));
        db().execute(S("DELETE FROM KRVProveedorCalificacion"));
        db().execute(S("DELETE FROM KRVContrato WHERE Contrato = 'CAL-1'"));
        db().execute(S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Proveedor, ProveedorNombre, Estatus, "
                       "TipoObra, Fecha, Monto, MontoRevisado, Pagado) VALUES ('01', '02', 'CAL-1', 'ALCANCE', '0002', "
                       "'PROVEEDOR', 'ABIERTO', 'EDIFICACION', ?, 1, 1, 0)"),
                     {QDate(2026, 1, 10)});
        // The clock is pinned so that the change date and hour recorded by the contract window
        // match the expected row.
        ctx->reloj.setModo(1);
        ctx->reloj.setPcClock([] { return QDateTime(QDate(2026, 3, 5), QTime(10, 30, 15)); });
        // prov_ holds the supplier record that TfmProvCalif is built from.
        prov_ = std::make_unique<Dataset>(db(), S("KRVProveedor"), nullptr);
        prov_->open(S("Oficina = '02' AND Clave = '0002'"));
    }
    void TearDown() override {
        // prov_ reads through db(), so it is released before the base teardown.
        prov_.reset();
        GuiTest::TearDown();
    }
    std::unique_ptr<Dataset> prov_;
};

// Each window as it opens and after one survey stored through it: title, object name, the
// header's values, the grid's columns and the row the survey shows, and whether a survey can be
// deleted there.
TEST_F(VentanaCalificacionesTest, EachWindowKeepsItsHeaderColumnsAndButtons) {
    // One window under test: how to open it and what it must show before and after a survey is
    // stored.
    struct Caso {
        const char* nombre; // also the window's object name
        std::function<std::unique_ptr<VentanaCalificaciones>()> abre;
        QString titulo;
        QList<std::pair<const char*, QString>> datos; // header labels known at opening
        QStringList columnas;
        // Texts of the single grid row after the survey below is stored.
        QStringList filaGrabada;
        // Whether the navigator offers Delete.
        bool borra;
        // A FROM clause with its WHERE, used to count the stored rows directly in the database.
        QString tabla;
    };
    // The supplier's company name, which the supplier window shows after the key and two spaces.
    const QString empresa = prov_->text(S("Empresa"));
    ASSERT_FALSE(empresa.isEmpty());
    const std::vector<Caso> casos{
        {"TfmProvCalif",
         [&] { return std::make_unique<TfmProvCalif>(*ctx, *prov_); },
         S("Calificaciones de Encuestas a Proveedores"),
         {{"lbProveedor", S("0002  ") + empresa}, {"lbOficina", S("02")}},
         {S("Folio"), S("Fecha Encuesta"), S("Calificación"), S("Observaciones")},
         {S("1"), S("04/05/2026"), S("8.50"), S("A tiempo")},
         false,
         S("KRVProveedorCalificacion WHERE Oficina = '02' AND Proveedor = '0002'")},
        {"TfmContratoCalif",
         [&] { return std::make_unique<TfmContratoCalif>(*ctx, ClaveContrato{S("01"), S("02"), S("CAL-1")}); },
         S("Calificaciones de Encuestas a Contrato"),
         {{"lbProveedor", S("0002")}, {"lbCia", S("01")}, {"lbContrato", S("CAL-1")}, {"lbOficina", S("02")}},
         {S("Folio"), S("Fecha Encuesta"), S("Calificación"), S("Observaciones"), S("Capturó Cambio"),
          S("Ult.Cambio"), S("HoraC")},
         {S("1"), S("04/05/2026"), S("8.50"), S("A tiempo"), S("USUARIO PRUEBA"), S("05/03/2026"), S("10:30")},
         true,
         S("KRVContratoCalificacion WHERE Contrato = 'CAL-1' AND Proveedor = '0002'")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clearing the recorded messages keeps the failure text at graba limited to this case.
        ui.clear();
        const auto w = c.abre();
        EXPECT_EQ(w->windowTitle(), c.titulo);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.nombre));
        for (const auto& [nombre, texto] : c.datos)
            EXPECT_EQ(etiqueta(*w, nombre), texto) << nombre;
        EXPECT_EQ(encabezados(w->tabla()), c.columnas);
        // Only the contract window offers Delete; both windows offer Insert, Post and Cancel.
        EXPECT_EQ(w->navigator()->button(Navigator::Delete) != nullptr, c.borra);
        for (Navigator::Button b : {Navigator::Insert, Navigator::Post, Navigator::Cancel})
            EXPECT_NE(w->navigator()->button(b), nullptr);
        EXPECT_EQ(w->tabla()->rowCount(), 0);

        // nueva starts a survey; the date, score and remarks are then typed into its fields before
        // graba stores it.
        ASSERT_TRUE(w->nueva());
        w->fecha()->setFecha(QDate(2026, 5, 4));
        w->calificacion()->setText(S("8.5"));
        w->observaciones()->setText(S("A tiempo"));
        ASSERT_TRUE(w->graba()) << ui.messages.join(S("|")).toStdString();
        ASSERT_EQ(w->tabla()->rowCount(), 1);
        EXPECT_EQ(fila(w->tabla(), 0), c.filaGrabada);
        // The score typed as 8.5 shows with two decimals, and with a single survey the average
        // equals it.
        EXPECT_EQ(etiqueta(*w, "lbCalificacionPromedio"), S("8.50"));
        // Counting in the database confirms that graba stored exactly one row, not just a grid
        // row.
        EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM ") + c.tabla).toInt(), 1);
    }
}

// The contract's window has its own menu over the header; its flags turn over there and
// nowhere else.
TEST_F(VentanaCalificacionesTest, TheContractWindowsStatusMenuTurnsItsFlagsOver) {
    TfmContratoCalif w(*ctx, ClaveContrato{S("01"), S("02"), S("CAL-1")});
    auto* barra = w.findChild<QMenuBar*>();
    ASSERT_NE(barra, nullptr);
    // The bar holds exactly one menu, Estatus.
    ASSERT_EQ(barra->actions().size(), 1);
    EXPECT_EQ(barra->actions().first()->text(), S("Estatus"));
    QMenu* estatus = barra->actions().first()->menu();
    ASSERT_NE(estatus, nullptr);
    QStringList textos;
    for (QAction* a : estatus->actions())
        textos << a->text();
    EXPECT_EQ(textos, (QStringList{S("Marcar/Desmarcar campo Encuesta"),
                                   S("Marcar/Desmarcar campo EncuestaTM (Termino Medio)")}));
    EXPECT_FALSE(w.encuestaTM()->isChecked());
    // Triggering the second action sets EncuestaTM both on the checkbox and in the stored
    // contract, and leaves Encuesta unchecked.
    estatus->actions().at(1)->trigger();
    EXPECT_TRUE(w.encuestaTM()->isChecked());
    EXPECT_EQ(db().scalar(S("SELECT EncuestaTM FROM KRVContrato WHERE Contrato = 'CAL-1'")).toInt(), 1);
    EXPECT_FALSE(w.encuesta()->isChecked());

    TfmProvCalif prov(*ctx, *prov_);
    // The supplier window has no menu bar at all.
    EXPECT_EQ(prov.findChild<QMenuBar*>(), nullptr);
}

// A contract no longer stored opens an empty window that takes no survey.
TEST_F(VentanaCalificacionesTest, AContractNotStoredTakesNoSurvey) {
    TfmContratoCalif w(*ctx, ClaveContrato{S("01"), S("02"), S("NO-EXISTE")});
    // An unknown contract key leaves encontrado false and the header labels empty.
    EXPECT_FALSE(w.encontrado());
    EXPECT_EQ(etiqueta(w, "lbProveedor"), QString());
    EXPECT_EQ(etiqueta(w, "lbCalificacionPromedio"), QString());
    // nueva refuses, so the surveys dataset stays in Browse and the grid stays empty.
    EXPECT_FALSE(w.nueva());
    EXPECT_EQ(w.encuestas().state(), Dataset::State::Browse);
    EXPECT_EQ(w.tabla()->rowCount(), 0);
    // marcaEncuesta fails as well.
    EXPECT_FALSE(w.marcaEncuesta());
}
