#include "ui/common/NivelesCuenta.h"
#include "core/data/Dataset.h"
#include "tests/gui/GuiFixture.h"
#include "ui/common/DatasetGrid.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

DatasetTableModel::Columna columna(const char* campo) {
    DatasetTableModel::Columna c;
    c.campo = S(campo);
    return c;
}

} // namespace

class NivelesCuentaTest : public GuiTest {
  protected:
    QStringList demoModules() const override { return {}; }
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        db().execute(S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre) VALUES "
                       "('01', '000001', '1000', 'OBRA NEGRA'), ('01', '000001', '2000', 'ACABADOS')"));
        db().execute(S("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre) VALUES "
                       "('01', '000001', '1000', '10', 'CIMENTACION')"));
    }
    // Opens a rule-free dataset over the table's rows of the work, or over none.
    static void abre(Dataset& ds, bool conRenglones) {
        ds.open(conRenglones ? S("Oficina = '01' AND Obra = '000001'") : S("Oficina = 'XX'"));
    }
};

// The page carries the names the windows and their tests look for, and each button of the grid
// reaches the action of its own; cancel leaves the row's edit before the window refreshes.
TEST_F(NivelesCuentaTest, APageNamesItsPartsAndRoutesEachButtonToItsAction) {
    Dataset ds(db(), S("KRVObraCuenta"), nullptr);
    abre(ds, true);
    QWidget ventana;
    DefinicionNivel def;
    def.grid = S("grCuenta");
    def.columnas = {columna("Cuenta"), columna("Nombre")};
    def.etiqueta = S("lbNombres2");
    def.soloLectura = true;
    def.margen = 2;
    std::map<QString, int> llamadas;
    bool estabaEditando = true;
    AccionesNivel acciones;
    acciones.inserta = [&] { ++llamadas[S("inserta")]; };
    acciones.borra = [&] { ++llamadas[S("borra")]; };
    acciones.graba = [&] { ++llamadas[S("graba")]; };
    acciones.refresca = [&] {
        ++llamadas[S("refresca")];
        estabaEditando = ds.isEditing();
    };
    const PaginaNivel n = construyeNivelCuenta(*ctx, ds, &ventana, std::move(def), std::move(acciones));

    ASSERT_NE(n.grid, nullptr);
    EXPECT_EQ(n.widget->parent(), &ventana);
    EXPECT_EQ(n.grid->objectName(), S("grCuenta"));
    EXPECT_EQ(n.grid->view()->objectName(), S("grCuentaView"));
    ASSERT_NE(n.nombres, nullptr);
    EXPECT_EQ(n.nombres->objectName(), S("lbNombres2"));
    EXPECT_EQ(n.nombres->accessibleName(), S("Nombre de Cuenta"));
    EXPECT_EQ(n.layout->contentsMargins(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(n.layout->indexOf(n.nombres), 0);
    EXPECT_EQ(n.layout->indexOf(n.grid), 1);
    EXPECT_TRUE(n.grid->model()->soloLectura());
    EXPECT_EQ(n.grid->model()->columnas().size(), 2u);

    const struct {
        Navigator::Button boton;
        const char* accion;
    } casos[] = {{Navigator::Insert, "inserta"}, {Navigator::Delete, "borra"}, {Navigator::Post, "graba"}};
    for (const auto& c : casos) {
        llamadas.clear();
        n.grid->navigator()->button(c.boton)->click();
        EXPECT_EQ(llamadas, (std::map<QString, int>{{S(c.accion), 1}})) << c.accion;
    }

    llamadas.clear();
    ds.edit();
    ds.setValue(S("Nombre"), S("CAMBIADA"));
    n.grid->navigator()->button(Navigator::Cancel)->click();
    EXPECT_EQ(llamadas, (std::map<QString, int>{{S("refresca"), 1}}));
    EXPECT_FALSE(ds.isEditing());
    EXPECT_FALSE(estabaEditando);
    EXPECT_EQ(ds.text(S("Nombre")), S("OBRA NEGRA"));

    // Moving reaches none of the actions: the grid moves its dataset.
    llamadas.clear();
    n.grid->navigator()->button(Navigator::Last)->click();
    EXPECT_TRUE(llamadas.empty());
    EXPECT_EQ(ds.recNo(), 1);
}

// Without a label or actions asked for, the page has only its grid, and its buttons and keys do
// nothing beyond the grid's own.
TEST_F(NivelesCuentaTest, APageWithoutLabelOrActionsHasOnlyItsGrid) {
    Dataset ds(db(), S("KRVObraCuenta"), nullptr);
    abre(ds, true);
    QWidget ventana;
    DefinicionNivel def;
    def.grid = S("grObras");
    def.botones = Navigator::Movement | Navigator::Insert;
    const PaginaNivel n = construyeNivelCuenta(*ctx, ds, &ventana, std::move(def), AccionesNivel());
    EXPECT_EQ(n.nombres, nullptr);
    EXPECT_EQ(n.widget->findChildren<QLabel*>().size(), 0);
    EXPECT_EQ(n.layout->count(), 1);
    EXPECT_FALSE(n.grid->model()->soloLectura());
    EXPECT_NE(n.grid->navigator()->button(Navigator::Insert), nullptr);
    EXPECT_EQ(n.grid->navigator()->button(Navigator::Delete), nullptr);
    n.grid->navigator()->button(Navigator::Insert)->click();
    emit n.grid->activated(0);
    emit n.grid->grabado();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
}

// Enter or a double click opens the next level only from a level that has rows; a row stored by
// leaving it reaches the window.
TEST_F(NivelesCuentaTest, ActivatingOpensTheNextLevelOnlyFromALevelWithRows) {
    for (const bool conRenglones : {true, false}) {
        Dataset ds(db(), S("KRVObraCuenta"), nullptr);
        abre(ds, conRenglones);
        QWidget ventana;
        DefinicionNivel def;
        def.grid = S("grCuenta");
        def.columnas = {columna("Cuenta"), columna("Nombre")};
        int activaciones = 0, grabados = 0;
        AccionesNivel acciones;
        acciones.activa = [&] { ++activaciones; };
        acciones.grabado = [&] { ++grabados; };
        const PaginaNivel n = construyeNivelCuenta(*ctx, ds, &ventana, std::move(def), std::move(acciones));
        emit n.grid->activated(0);
        EXPECT_EQ(activaciones, conRenglones ? 1 : 0) << conRenglones;
        emit n.grid->grabado();
        EXPECT_EQ(grabados, 1) << conRenglones;
    }
}

// Each label shows the path down to its own level; a null label is passed over.
TEST_F(NivelesCuentaTest, EachLabelShowsThePathDownToItsLevel) {
    QLabel a, b, c;
    c.setText(S("sin tocar"));
    muestraRuta({&a, nullptr, &b}, {{S("Obra"), S("000001")}, {S("Cuenta"), S("1000 OBRA NEGRA")},
                                    {S("SubCuenta"), S("10 CIMENTACION")}});
    EXPECT_EQ(a.text(), S("Obra: 000001"));
    EXPECT_EQ(b.text(), S("Obra: 000001   Cuenta: 1000 OBRA NEGRA   SubCuenta: 10 CIMENTACION"));
    // Fewer labels than parts: the deeper parts show nowhere.
    muestraRuta({&c}, {{S("Nombre de Cuenta"), S("1000 X")}, {S("SubCuenta"), S("10 Y")}});
    EXPECT_EQ(c.text(), S("Nombre de Cuenta: 1000 X"));

    Dataset ds(db(), S("KRVObraCuenta"), nullptr);
    abre(ds, true);
    EXPECT_EQ(codigoNombre(ds, S("Cuenta")), S("1000 OBRA NEGRA"));
    EXPECT_EQ(codigoNombre(ds, S("Obra"), S("Oficina")), S("000001 01"));
}

// The insert and delete buttons are shown or hidden each on its own.
TEST_F(NivelesCuentaTest, InsertAndDeleteAreOfferedEachOnItsOwn) {
    Dataset ds(db(), S("KRVObraCuenta"), nullptr);
    abre(ds, true);
    QWidget ventana;
    DefinicionNivel def;
    def.grid = S("grCuenta");
    const PaginaNivel n = construyeNivelCuenta(*ctx, ds, &ventana, std::move(def), AccionesNivel());
    Navigator* nav = n.grid->navigator();
    for (const auto& [altas, bajas] : {std::pair{false, true}, std::pair{true, false}, std::pair{true, true}}) {
        muestraAltas(n.grid, altas, bajas);
        EXPECT_EQ(nav->button(Navigator::Insert)->isVisibleTo(nav), altas);
        EXPECT_EQ(nav->button(Navigator::Delete)->isVisibleTo(nav), bajas);
        EXPECT_TRUE(nav->button(Navigator::Post)->isVisibleTo(nav));
    }
}

// A sub-account needs an account, a sub-sub-account an account and a sub-account; the new row
// takes the codes above it from the current rows and its own code and name from the choice.
TEST_F(NivelesCuentaTest, ALevelNeedsTheRowsAboveItAndTakesTheirCodes) {
    Dataset cuentas(db(), S("KRVObraCuenta"), nullptr), subCuentas(db(), S("KRVObraSubCuenta"), nullptr);
    abre(cuentas, false);
    abre(subCuentas, false);
    const QString faltaCuenta = S("No Factible Agregar SubCuenta. Registrar Cuenta primero...");
    const QString faltaSub = S("No Factible Agregar SubSubCuenta. Registrar Cuenta y SubCuenta primero...");
    EXPECT_FALSE(faltaCuentaSuperior(ui, 0, cuentas, subCuentas));
    EXPECT_TRUE(faltaCuentaSuperior(ui, 1, cuentas, subCuentas));
    EXPECT_TRUE(faltaCuentaSuperior(ui, 2, cuentas, subCuentas));
    EXPECT_EQ(ui.messages, (QStringList{faltaCuenta, faltaSub}));
    EXPECT_EQ(ui.beeps, 2);
    ui.clear();
    abre(cuentas, true);
    EXPECT_FALSE(faltaCuentaSuperior(ui, 1, cuentas, subCuentas));
    EXPECT_TRUE(faltaCuentaSuperior(ui, 2, cuentas, subCuentas));
    abre(subCuentas, true);
    EXPECT_FALSE(faltaCuentaSuperior(ui, 2, cuentas, subCuentas));
    EXPECT_EQ(ui.messages, QStringList{faltaSub});

    const QVariantMap s = {{S("Cuenta"), S("9000")}, {S("SubCuenta"), S("90")}, {S("SubSubCuenta"), S("900")},
                           {S("Nombre"), S("ELEGIDA")}};
    Dataset destino(db(), S("KRVObraSubSubCuenta"), nullptr);
    abre(destino, false);
    const struct {
        int nivelCuenta;
        const char *cuenta, *subCuenta, *subSubCuenta;
    } casos[] = {{0, "9000", "", ""}, {1, "1000", "90", ""}, {2, "1000", "10", "900"}};
    for (const auto& c : casos) {
        destino.append();
        llenaCuenta(destino, c.nivelCuenta, s, cuentas, subCuentas);
        EXPECT_EQ(destino.text(S("Cuenta")), S(c.cuenta)) << c.nivelCuenta;
        EXPECT_EQ(destino.text(S("SubCuenta")), S(c.subCuenta)) << c.nivelCuenta;
        EXPECT_EQ(destino.text(S("SubSubCuenta")), S(c.subSubCuenta)) << c.nivelCuenta;
        EXPECT_EQ(destino.text(S("Nombre")), S("ELEGIDA")) << c.nivelCuenta;
        destino.cancel();
    }
}
