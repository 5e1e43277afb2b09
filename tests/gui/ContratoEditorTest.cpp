/*
 * Drives the contract editor TfmContratoD, its change-order dialog and the pure
 * habilitacionContrato function through GoogleTest and Qt Test, acting as a user would by typing
 * keys, choosing list items and answering pickers and questions. The fixture seeds three
 * suppliers, a contract type, a person, a product and two works, each with one account, one
 * sub-account and two leaves. Helpers inject a dialog runner into the editor so each picker it
 * opens is answered from a queue. The recorded ui.messages and ui.questions, and the answers
 * queued in ui.confirmAnswers, check each dialog the editor raises. ContratoGuardadoTest adds a
 * stored contract K-1 with its totals computed, and each test compares stored and shown totals
 * with figures worked out by hand.
 */
#include "tests/gui/GuiFixture.h"

#include "core/contracts/TotalesContrato.h"
#include "core/data/DatasetCursor.h"
#include "core/receptions/ClaveRecepcion.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "ui/catalogs/TfmSelecProv.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/ListGrid.h"
#include "ui/common/dialogs/TfmVLMValor1.h"
#include "ui/contracts/HabilitacionContrato.h"
#include "ui/contracts/TfmContratoAD.h"
#include "ui/contracts/TfmContratoD.h"
#include "ui/contracts/TfmContratoSaldo.h"
#include "ui/contracts/TfmRecCC.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmReporte.h"
#include "ui/works/TfmSelecObra.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

#include <deque>

using namespace krv3;

namespace {

// Turns a UTF-8 literal into a QString, so accented texts such as "¿ Desea ..." or "Compañía"
// compare equal to what the editor produces.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Parses a money literal for comparisons; a text that does not parse is reported as a non-fatal
// failure naming it, and the test goes on.
Money M(const char* text) {
    Money m;
    EXPECT_TRUE(Money::parse(S(text), &m)) << text;
    return m;
}

// ------------------------------------------------------------------ enabling, a pure function

struct CasoHabilitacion {
    // One row of the enabling table: the contract status as stored text, the rights held and the
    // six controls expected.
    const char* estatus;
    DerechosContrato derechos;
    HabilitacionContrato esperado;
};

TEST(HabilitacionContratoTest, StatusAndRightsGiveTheControls) {
    // The three flags are agregar (right 61), distribucion (65) and ordenesCambio (69), in the
    // order the failure message prints them; ninguno has all three off.
    const DerechosContrato todos{true, true, true}, ninguno{}, solo61{true, false, false}, solo65{false, true, false},
        solo69{false, false, true};
    // datosGenerales, montosEditables, altasDistribucion, ordenCambio, asignaAbierto, gridsEditables
    const CasoHabilitacion casos[] = {
        {"PENDIENTE", todos, {true, true, true, true, false, true}},
        {"ABIERTO", todos, {true, true, true, true, false, true}},
        {"CERRADO", todos, {false, false, false, false, true, true}},
        {"CANCELADO", todos, {false, false, false, false, true, true}},
        {"ABIERTO", ninguno, {false, true, false, false, false, false}},
        {"ABIERTO", solo61, {true, true, false, false, false, false}},
        {"PENDIENTE", solo65, {false, true, true, false, false, true}},
        {"PENDIENTE", solo69, {false, true, false, true, false, false}},
        {"CERRADO", solo61, {false, false, false, false, false, false}},
        {"CERRADO", solo65, {false, false, false, false, true, true}},
        {"CANCELADO", solo69, {false, false, false, false, false, false}},
        // A status outside the four (an old row): general data open, no distribution.
        {"", todos, {true, true, false, false, false, true}},
    };
    // Read down the table: on PENDIENTE or ABIERTO the amounts stay editable whatever the rights,
    // general data follows 61, distribution adds and editable grids follow 65, and change orders
    // follow 69. On CERRADO or CANCELADO only asignaAbierto and gridsEditables survive, and only
    // with 65; for example CERRADO with solo61 gives six false.
    for (const auto& c : casos) {
        const HabilitacionContrato h = habilitacionContrato(S(c.estatus), c.derechos);
        // The message carries the status and each right, so a failing row of the table can be told
        // apart from the others.
        EXPECT_EQ(h, c.esperado) << c.estatus << " 61=" << c.derechos.agregar << " 65=" << c.derechos.distribucion
                                 << " 69=" << c.derechos.ordenesCambio;
    }
}

// ------------------------------------------------------------------ the window

class ContratoEditorTest : public GuiTest {
  protected:
    // Seeds the rows every editor test relies on; when the base fixture has skipped the test
    // nothing is seeded.
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        addProducts(1);
        ctx->parametros.CiaDefault = S("CIA1");
        ctx->parametros.OficinaDefault = S("01");
        // Four supplier digits is why a typed "7" is stored as "0007" once the key field is left.
        ctx->parametros.ProveedorDigitos = 4;
        ctx->usuario.TipoObra = S("CONSTRUCCION");
        // Rows with the same supplier keys, or the same contract type name, are removed first so
        // the inserts below do not collide with rows left in the database.
        exec("DELETE FROM KRVProveedor WHERE Oficina = '01' AND Clave IN ('0007', '0008', '0009')");
        exec("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, TipoProveedor, Activo, FormaPago, SaldoPesos, "
             "SaldoDolares, SaldoEuros) VALUES ('01', '0007', 'CIMENTACIONES SIETE', 'NACIONAL', 1, 'Cheque', 0, 0, 0)");
        // A supplier of type EXTRANJERO; choosing it switches the contract's currency to DOLARES.
        exec("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, TipoProveedor, Activo, FormaPago, SaldoPesos, "
             "SaldoDolares, SaldoEuros) VALUES ('01', '0008', 'FOREIGN PILES INC', 'EXTRANJERO', 1, 'Cheque', 0, 0, 0)");
        // Activo = 0 makes this supplier the inactive one the editor refuses.
        exec("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, TipoProveedor, Activo, FormaPago, SaldoPesos, "
             "SaldoDolares, SaldoEuros) VALUES ('01', '0009', 'YA NO TRABAJA', 'NACIONAL', 0, 'Cheque', 0, 0, 0)");
        exec("DELETE FROM KRVContratoTipo WHERE Nombre = 'SUBCONTRATO PRUEBA'");
        exec("INSERT INTO KRVContratoTipo (Nombre, Clave) VALUES ('SUBCONTRATO PRUEBA', 'SP')");
        exec("INSERT INTO KRVPersona (Oficina, Persona) VALUES ('01', 'ING. PRUEBA')");
        // The product the advance reception's detail line names.
        exec("INSERT INTO QALProducto (Codigo, UltimoCosto) VALUES ('000001', 1)");
        // Both works get the same tree: account 000100, sub-account 001 and leaves 01 and 02 of
        // 500,000 each, so the pickers find the same codes under either work.
        for (const char* obra : {"7001", "7002"}) {
            exec("INSERT INTO KRVObra (Oficina, Obra, Nombre, TipoObra, Estatus, Autorizado, Presupuesto) VALUES ('01', ?, ?, "
                 "'CONSTRUCCION', 'ACTIVA', 1, 1000000)",
                 {S(obra), S("TORRE ") + S(obra)});
            exec("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Presupuesto) VALUES ('01', ?, '000100', "
                 "'CIMENTACION', 1000000)",
                 {S(obra)});
            exec("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre, Presupuesto) VALUES ('01', ?, "
                 "'000100', '001', 'PILOTES', 1000000)",
                 {S(obra)});
            for (const char* hoja : {"01", "02"})
                exec("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
                     "Presupuesto) VALUES ('01', ?, '000100', '001', ?, ?, 500000)",
                     {S(obra), S(hoja), S("HOJA ") + S(hoja)});
        }
        // Each test starts with no recorded messages or questions left over from the seeding.
        ui.clear();
    }

    // Runs one statement with positional '?' binds on the test database.
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }
    // Reads one value from a query and converts it to Money, for comparing stored totals.
    Money monto(const QString& sql, const Binds& b = {}) { return Money::fromVariant(db().scalar(sql, b)); }
    // All recorded messages in one line, appended to failures so the editor's refusal reason
    // shows.
    QString todo() { return ui.messages.join(S(" | ")); }

    // Answers each picker the editor opens with the next (field, value) of the list.
    void contesta(TfmContratoD& d) {
        // Replaces the editor's way of running modal dialogs: instead of showing a picker, the
        // next queued (field, value) is located in its list and the dialog is accepted.
        d.setEjecutaDialogo([this](QDialog& dlg) {
            // Counted before the queue is checked, so picks is the number of pickers the editor
            // tried to open, answered or not.
            ++picks;
            // With nothing queued the picker counts as cancelled and the editor gets false.
            if (elecciones.empty()) return false;
            const auto [campo, valor] = elecciones.front();
            elecciones.pop_front();
            ListGrid* grid = nullptr;
            // Both known picker kinds fill their list only on buildList, so it is called before
            // locate; any other dialog leaves grid null and fails below.
            if (auto* p = qobject_cast<SelecObraBase*>(&dlg)) {
                p->buildList();
                grid = p->grid();
            } else if (auto* p = qobject_cast<TfmSelecProv*>(&dlg)) {
                p->buildList();
                grid = p->grid();
            }
            // A missing row is a test failure that names the field, the value and how many rows
            // were listed, -1 when the dialog was not a known picker.
            if (!grid || !grid->locate(campo, valor)) {
                ADD_FAILURE() << "no " << campo.toStdString() << "=" << valor.toStdString() << " among "
                              << (grid ? grid->rowCount() : -1) << " rows";
                return false;
            }
            // Accepting with the located row current is what lets the editor read the chosen work,
            // account or supplier.
            dlg.accept();
            return dlg.result() == QDialog::Accepted;
        });
    }

    // An item of a list chosen as the user does.
    static void elige(TfmContratoD& d, const char* nombre, const char* texto) {
        // The ASSERT macros return only from this helper, so a missing combo or item stops the
        // choice but not the calling test.
        auto* c = d.findChild<QComboBox*>(S(nombre));
        ASSERT_NE(c, nullptr) << nombre;
        const int i = c->findText(S(texto));
        ASSERT_GE(i, 0) << nombre << " " << texto;
        // setCurrentIndex alone does not emit the user signals, so activated and textActivated are
        // emitted by hand for the editor's handlers to react as to a click.
        c->setCurrentIndex(i);
        emit c->activated(i);
        emit c->textActivated(c->itemText(i));
    }

    // Key clicks and focus checks need the window to be the active one, so this waits for
    // activation before any typing.
    static void muestraActiva(TfmContratoD& d) {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }

    // Types a supplier key and leaves the field with Tab.
    static void tecleaProveedor(TfmContratoD& d, const char* clave) {
        // Focus and select-all make the typed key replace the current one, and the Tab leaves the
        // field, which is when the key is padded and looked up.
        d.proveedor()->setFocus();
        d.proveedor()->selectAll();
        QTest::keyClicks(d.proveedor(), S(clave));
        QTest::keyClick(d.proveedor(), Qt::Key_Tab);
    }

    // A header typed as the user does; the supplier key is left with Tab.
    void capturaEncabezado(TfmContratoD& d, const char* proveedor) {
        // Name typed, then type, person and kind of work chosen from their lists, and the supplier
        // last; the chosen items are the ones SetUp inserted.
        QTest::keyClicks(d.findChild<QLineEdit*>(S("edNombre")), S("CIMENTACION TORRE A"));
        elige(d, "cbTipoContrato", "SUBCONTRATO PRUEBA");
        elige(d, "cbResponsable", "ING. PRUEBA");
        elige(d, "cbTipoObra", "CONSTRUCCION");
        tecleaProveedor(d, proveedor);
    }

    // A sub-sub-account of the current work picked and its amount typed in the grid.
    void hoja(TfmContratoD& d, const char* codigo, const char* columna, const char* valor, const char* columna2 = nullptr,
              const char* valor2 = nullptr) {
        // Queued before insertaNivel(3) because adding a leaf opens the sub-sub-account picker,
        // which consumes this entry.
        elecciones.push_back({S("SubSubCuenta"), S(codigo)});
        ASSERT_TRUE(d.insertaNivel(3)) << todo().toStdString();
        // The new leaf is the current record of level 3, so its row in the grid model is recNo.
        DatasetTableModel* m = d.gridNivel(3)->model();
        const int row = d.nivel(3).recNo();
        const auto escribe = [&](const char* c, const char* v) {
            // Columns are matched by field name, not position; if two share a field the last one
            // wins.
            int k = -1;
            for (int i = 0; i < m->columnCount(); ++i)
                if (m->columnas()[i].campo == S(c)) k = i;
            ASSERT_GE(k, 0) << c;
            // Written through the model with EditRole, the same path a cell editor takes, so the
            // model's checks and recomputations run.
            ASSERT_TRUE(m->setData(m->index(row, k), S(v), Qt::EditRole)) << c << " " << todo().toStdString();
        };
        escribe(columna, valor);
        if (columna2) escribe(columna2, valor2);
        // Posting the leaf is what rolls its amount up into the contract's totals, which the
        // caller checks next.
        ASSERT_TRUE(d.grabaNivel(3)) << todo().toStdString();
    }

    // A change order through its dialog on the current sub-sub-account.
    void ordenCambio(TfmContratoD& d, const char* importe) {
        // Opens a change order on the current leaf; null means the editor refused, and its message
        // goes into the failure.
        TfmContratoAD* ad = d.agregaOrdenCambio();
        ASSERT_NE(ad, nullptr) << todo().toStdString();
        ad->montoAgregado()->setFocus();
        ad->montoAgregado()->selectAll();
        QTest::keyClicks(ad->montoAgregado(), S(importe));
        // Post stores the typed amount; a change-orders dataset still editing afterwards means the
        // post was refused.
        ad->navigator()->button(Navigator::Post)->click();
        ASSERT_FALSE(d.ordenesCambio().isEditing()) << todo().toStdString();
        ad->close();
    }

    // First in, first out: each picker the editor opens takes the front entry, so entries are
    // queued in the order the levels are added.
    std::deque<std::pair<QString, QString>> elecciones;
    // Number of pickers the editor tried to open, whether or not an answer was queued.
    int picks = 0;
};

// A contract captured through the editor on two works, with its distribution typed in the grid and
// two change orders, then an advance received against it: the contract, its works and the works'
// budgets hold what the set-based recomputation says and what is worked out here by hand.
TEST_F(ContratoEditorTest, AContractOnTwoWorksWithChangeOrdersAndAnAdvanceAddsUp) {
    // Null list: the editor has no contract list to navigate.
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    contesta(d);
    // An empty number asks the editor to assign one itself, checked below by its prefix and
    // suffix.
    ASSERT_TRUE(d.nuevo(S("01"), QString()));
    // "7" is padded to "0007" on leaving the field, and the supplier's name is filled in from its
    // row.
    capturaEncabezado(d, "7");
    EXPECT_EQ(d.contrato().text(S("Proveedor")), S("0007"));
    EXPECT_EQ(d.contrato().text(S("ProveedorNombre")), S("CIMENTACIONES SIETE"));
    // The header must be stored before any work, account or change order can be added under it.
    d.navigator()->button(Navigator::Post)->click();
    ASSERT_FALSE(d.contrato().isEditing()) << todo().toStdString();
    const ClaveContrato k = d.clave();
    // The two-digit year is taken from the context clock, the same one the editor uses to build
    // the number.
    const QString yy = ctx->reloj.ahora().date().toString(S("yy"));
    EXPECT_TRUE(k.Contrato.startsWith(S("CI-") + yy + S("-"))) << k.Contrato.toStdString();
    // "SP" is the Clave of the contract type chosen in the header.
    EXPECT_TRUE(k.Contrato.endsWith(S("-SP"))) << k.Contrato.toStdString();
    EXPECT_EQ(k.Oficina, S("01"));

    // Work 7001: leaf 01 of 100,000 typed as pesos, leaf 02 of 1,000 dollars at 20.
    elecciones.push_back({S("Obra"), S("7001")});
    // Each insertaNivel opens the picker of its level and takes the next queued code: work, then
    // account, then sub-account.
    ASSERT_TRUE(d.insertaNivel(0)) << todo().toStdString();
    elecciones.push_back({S("Cuenta"), S("000100")});
    ASSERT_TRUE(d.insertaNivel(1)) << todo().toStdString();
    elecciones.push_back({S("SubCuenta"), S("001")});
    ASSERT_TRUE(d.insertaNivel(2)) << todo().toStdString();
    hoja(d, "01", "Monto", "100000");
    // 1,000 dollars at an exchange rate of 20 give a pesos amount of 1,000 × 20 = 20,000.
    hoja(d, "02", "Dolares", "1000", "TipoCambio", "20");
    EXPECT_EQ(d.nivel(3).money(S("Monto")), M("20000"));
    // 100,000 from leaf 01 plus 20,000 from leaf 02 make 120,000.
    EXPECT_EQ(d.contrato().money(S("Monto")), M("120000"));

    // Work 7002: leaf 01 of 50,000.
    elecciones.push_back({S("Obra"), S("7002")});
    // The new work becomes current, so the levels added next hang under 7002, not 7001.
    ASSERT_TRUE(d.insertaNivel(0)) << todo().toStdString();
    ASSERT_EQ(d.nivel(0).text(S("Obra")), S("7002"));
    elecciones.push_back({S("Cuenta"), S("000100")});
    ASSERT_TRUE(d.insertaNivel(1)) << todo().toStdString();
    elecciones.push_back({S("SubCuenta"), S("001")});
    ASSERT_TRUE(d.insertaNivel(2)) << todo().toStdString();
    hoja(d, "01", "Monto", "50000");
    // 120,000 plus 50,000 on 7002 make 170,000.
    EXPECT_EQ(d.contrato().money(S("Monto")), M("170000"));

    // An addition of 5,000 on 7002's leaf and a deduction of 3,000 on 7001's first leaf.
    ordenCambio(d, "5000");
    // Moves to 7001 and its leaf 01 so the negative order lands there and becomes DEDUCTIVA.
    ASSERT_TRUE(d.nivel(0).locate({S("Obra")}, {S("7001")}));
    ASSERT_TRUE(d.nivel(3).locate({S("SubSubCuenta")}, {S("01")}));
    ordenCambio(d, "-3000");
    ASSERT_EQ(d.ordenesCambio().recordCount(), 2);
    // Rows are compared after sorting because their order in the dataset is not fixed by the test.
    QStringList tipos;
    for (int r = 0; r < 2; ++r)
        tipos << d.ordenesCambio().valueAt(r, S("Obra")).toString() + S(":") + d.ordenesCambio().valueAt(r, S("Tipo")).toString();
    tipos.sort();
    EXPECT_EQ(tipos, (QStringList{S("7001:DEDUCTIVA"), S("7002:ADITIVA")}));
    // 5,000 added minus 3,000 deducted gives 2,000.
    EXPECT_EQ(d.contrato().money(S("MontoAgregado")), M("2000"));
    // The base 170,000 plus the 2,000 added gives 172,000.
    EXPECT_EQ(d.contrato().money(S("MontoRevisado")), M("172000"));
    // Only leaf 02 was typed in dollars; both orders were typed in pesos, so the dollar total
    // stays 1,000.
    EXPECT_EQ(d.contrato().money(S("MontoDolares")), M("1000"));

    // In force, then an advance of 10,000 on 7001's first leaf, paid in cash.
    elige(d, "cbEstatus", "ABIERTO");
    ASSERT_TRUE(d.graba()) << todo().toStdString();
    EXPECT_EQ(d.contrato().text(S("Estatus")), S("ABIERTO"));
    // An arbitrary reception number, used in every row of the advance below.
    const int numRec = 9001;
    // The advance is tied to the contract by Liga 'CONTRATO' and the contract number, in pesos at
    // parity 1, with TipoRecepcion 'ANTICIPO'.
    db().execute(S("INSERT INTO KRVRecC (Cia, Oficina, NumRec, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, "
                   "Liga, Contrato, Moneda, Paridad, SubTotal, Total, MontoCuentas, Fecha, Plazo, Factura, Area, TipoObra, "
                   "TipoRecepcion) VALUES ('CIA1', '01', ?, 0, '0007', 'CIMENTACIONES SIETE', 0, 'Pendiente', "
                   "'CONTRATO', ?, 'PESOS', 1, 10000, 10000, 10000, ?, 0, 'ANT-1', 'CONSTRUCCION', 'CONSTRUCCION', "
                   "'ANTICIPO')"),
                 {numRec, k.Contrato, ctx->reloj.ahora().date()});
    db().execute(S("INSERT INTO KRVRecD (Cia, Oficina, NumRec, Orden, Producto, Nombre, Cantidad, Costo, PorcIva, NumOC) "
                   "VALUES ('CIA1', '01', ?, 1, '000001', 'ANTICIPO', 1, 10000, 0, 0)"),
                 {numRec});
    // Work, account, sub-account and leaf rows each carry the same 10,000, all on 7001's leaf 01.
    db().execute(S("INSERT INTO KRVRecObra (Cia, Oficina, NumRec, Obra, Contrato, Monto) VALUES ('CIA1', '01', ?, "
                   "'7001', ?, 10000)"),
                 {numRec, k.Contrato});
    db().execute(S("INSERT INTO KRVRecCuenta (Cia, Oficina, NumRec, Obra, Cuenta, NumOC, Contrato, Monto) VALUES "
                   "('CIA1', '01', ?, '7001', '000100', 0, ?, 10000)"),
                 {numRec, k.Contrato});
    db().execute(S("INSERT INTO KRVRecSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, NumOC, Contrato, Monto) "
                   "VALUES ('CIA1', '01', ?, '7001', '000100', '001', 0, ?, 10000)"),
                 {numRec, k.Contrato});
    db().execute(S("INSERT INTO KRVRecSubSubCuenta (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, Num, "
                   "Nombre, NumOC, Contrato, Monto, TipoCambio) VALUES ('CIA1', '01', ?, '7001', '000100', '001', '01', 1, "
                   "'HOJA 01', 0, ?, 10000, 1)"),
                 {numRec, k.Contrato});
    ui.clear();
    // Processed as a cash reception paid with 'Efectivo'; this is what makes the 10,000 count as
    // paid and exercised.
    ASSERT_TRUE(ProcesaRecepcion(*ctx, {S("CIA1"), S("01"), numRec}, FormaProceso::Contado, {S("Efectivo"), {}, {}}))
        << todo().toStdString();

    // The editor's own recomputations, as the user runs them from its menu.
    ui.clear();
    // One yes for each of the two questions the recomputations ask, in the order they are asked.
    ui.confirmAnswers = {true, true};
    d.recalculaEjercido();
    d.recalculaComprometido();
    EXPECT_EQ(ui.questions, (QStringList{S("¿ Desea Re-Calcular Monto Ejercido de Contrato ?"),
                                         S("¿ Desea Re-Calcular Monto Comprometido de este Contrato ?")}));

    // The advance shows on its tab, the estimates tab stays empty.
    ASSERT_EQ(d.gridAnticipos()->rowCount(), 1);
    d.gridAnticipos()->setCurrentRow(0);
    EXPECT_EQ(d.gridAnticipos()->value(S("NumRec")).toInt(), numRec);
    EXPECT_EQ(Money::fromVariant(d.gridAnticipos()->value(S("TotalMonedaBase"))), M("10000"));
    EXPECT_EQ(d.gridEstimaciones()->rowCount(), 0);

    const Binds kb = {k.Cia, k.Oficina, k.Contrato};
    // An empty result means the set-based check finds every stored contract total in agreement.
    EXPECT_TRUE(verificaContratos(db(), false).empty());
    // The base amount leaves change orders out, so it stays at 170,000.
    EXPECT_EQ(monto(S("SELECT Monto FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"), kb), M("170000"));
    EXPECT_EQ(monto(S("SELECT MontoAgregado FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"), kb),
              M("2000"));
    EXPECT_EQ(monto(S("SELECT MontoRevisado FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"), kb),
              M("172000"));
    EXPECT_EQ(monto(S("SELECT Pagado FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"), kb), M("10000"));
    // A CONSTRUCCION contract commits what it has not yet paid.
    EXPECT_EQ(monto(S("SELECT Comprometido FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"), kb),
              M("162000"));
    EXPECT_EQ(d.contrato().money(S("Pagado")), M("10000"));
    EXPECT_EQ(Money::fromVariant(d.contrato().calc(S("Disponible"))), M("0"));
    // 7001: (100,000 - 3,000) + 20,000 contracted, 10,000 of it exercised.
    EXPECT_EQ(monto(S("SELECT ContratosMonto FROM KRVObra WHERE Oficina = '01' AND Obra = '7001'")), M("117000"));
    // 117,000 contracted minus the 10,000 exercised on it gives 107,000.
    EXPECT_EQ(monto(S("SELECT Comprometido FROM KRVObra WHERE Oficina = '01' AND Obra = '7001'")), M("107000"));
    // Leaf 01 of 7001: 100,000 minus the 3,000 deduction gives 97,000; leaf 02's 20,000 is not in
    // it.
    EXPECT_EQ(monto(S("SELECT ContratosMonto FROM KRVObraSubSubCuenta WHERE Oficina = '01' AND Obra = '7001' AND "
                      "SubSubCuenta = '01'")),
              M("97000"));
    // 97,000 minus the 10,000 advance, all of which went to this leaf, gives 87,000.
    EXPECT_EQ(monto(S("SELECT Comprometido FROM KRVObraSubSubCuenta WHERE Oficina = '01' AND Obra = '7001' AND "
                      "SubSubCuenta = '01'")),
              M("87000"));
    // 7002: 50,000 + 5,000, nothing exercised.
    EXPECT_EQ(monto(S("SELECT ContratosMonto FROM KRVObra WHERE Oficina = '01' AND Obra = '7002'")), M("55000"));
    // Nothing was paid on 7002, so committed equals contracted: 55,000.
    EXPECT_EQ(monto(S("SELECT Comprometido FROM KRVObra WHERE Oficina = '01' AND Obra = '7002'")), M("55000"));
    // The contract's own row for 7002 holds the same 50,000 + 5,000 split into base and added
    // amounts.
    EXPECT_EQ(monto(S("SELECT Monto + MontoAgregado FROM KRVContratoObra WHERE Cia = ? AND Oficina = ? AND Contrato = ? "
                      "AND Obra = '7002'"),
                    kb),
              M("55000"));
}

TEST_F(ContratoEditorTest, WithoutAutomaticNumberingTheTypedNumberIsStoredExactly) {
    // The rights granted are 61, 62, 65 and 69.
    grant(S("61,62,65,69"));
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    // The number dialog answered with each text of the list; an empty entry cancels it.
    std::deque<QString> numeros = {QString(), S("Obra-Esp 09/A")};
    QStringList titulos;
    // Records the title of each dialog the editor opens, then types the queued number into the
    // value dialog.
    d.setEjecutaDialogo([&](QDialog& dlg) {
        titulos << dlg.windowTitle();
        auto* v = qobject_cast<TfmVLMValor1*>(&dlg);
        if (!v || numeros.empty()) return false;
        const QString n = numeros.front();
        numeros.pop_front();
        if (n.isEmpty()) return false;
        v->setTexto(n);
        return true;
    });
    d.navigator()->button(Navigator::Insert)->click();
    // The cancelled attempt opened only the number dialog and left the contract out of editing.
    EXPECT_EQ(titulos, QStringList{S("Asignar Número de Contrato")});
    EXPECT_FALSE(d.contrato().isEditing());
    d.navigator()->button(Navigator::Insert)->click();
    ASSERT_EQ(d.contrato().state(), Dataset::State::Insert);
    // The typed number becomes the contract key as typed, with no padding and no prefix.
    EXPECT_EQ(d.contrato().text(S("Contrato")), S("Obra-Esp 09/A"));
    capturaEncabezado(d, "0007");
    ASSERT_TRUE(d.graba()) << todo().toStdString();
    EXPECT_EQ(d.clave().Contrato, S("Obra-Esp 09/A"));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContrato WHERE Cia = 'CIA1' AND Oficina = '01' AND "
                            "Contrato = 'Obra-Esp 09/A'"))
                  .toInt(),
              1);
    // The same number again is refused before anything is started.
    ui.clear();
    // nuevo checks the number against stored contracts and refuses before any editing starts.
    EXPECT_FALSE(d.nuevo(S("01"), S("Obra-Esp 09/A")));
    EXPECT_EQ(ui.messages, QStringList{S("Ya Existe el Contrato Obra-Esp 09/A en la Compañía CIA1. No Factible...")});
    EXPECT_FALSE(d.contrato().isEditing());
}

// A new contract that has not been posted yet.
TEST_F(ContratoEditorTest, NothingBelowTheContractIsAddedWhileItIsNotStored) {
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    contesta(d);
    ASSERT_TRUE(d.nuevo(S("01"), QString()));
    // Levels 0 to 3 are each refused with the same message.
    for (int n : {0, 1, 2, 3}) {
        ui.clear();
        EXPECT_FALSE(d.insertaNivel(n));
        EXPECT_EQ(ui.messages, QStringList{S("El Contrato Aún no está grabado...")}) << n;
    }
    ui.clear();
    EXPECT_EQ(d.agregaOrdenCambio(), nullptr);
    EXPECT_EQ(ui.messages, QStringList{S("El Contrato Aún no está grabado...")});
    // No picker was even opened: each refusal comes before its picker.
    EXPECT_EQ(picks, 0);
}

TEST_F(ContratoEditorTest, TheSupplierKeyIsPaddedOnLeavingAndAForeignOneSwitchesToDollars) {
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.nuevo(S("01"), QString()));
    d.proveedor()->setFocus();
    // Typed without leaving the field; "7" alone matches no supplier, so the name reads "NA".
    QTest::keyClicks(d.proveedor(), S("7"));
    // While typing, "7" is no supplier.
    EXPECT_EQ(d.contrato().text(S("ProveedorNombre")), S("NA"));
    // Leaving with Tab pads the key, looks it up and sets the currency from the supplier's type.
    QTest::keyClick(d.proveedor(), Qt::Key_Tab);
    EXPECT_FALSE(d.proveedor()->hasFocus());
    EXPECT_EQ(d.contrato().text(S("Proveedor")), S("0007"));
    EXPECT_EQ(d.contrato().text(S("ProveedorNombre")), S("CIMENTACIONES SIETE"));
    EXPECT_EQ(d.contrato().text(S("Moneda")), S("PESOS"));

    // The foreign supplier switches the currency to DOLARES.
    tecleaProveedor(d, "8");
    EXPECT_EQ(d.contrato().text(S("Proveedor")), S("0008"));
    EXPECT_EQ(d.contrato().text(S("ProveedorNombre")), S("FOREIGN PILES INC"));
    EXPECT_EQ(d.contrato().text(S("Moneda")), S("DOLARES"));

    ui.clear();
    d.proveedor()->setFocus();
    d.proveedor()->selectAll();
    // The full four-digit key is looked up while it is typed, with no Tab; the inactive supplier
    // is refused and the name and currency are reset.
    QTest::keyClicks(d.proveedor(), S("0009"));
    EXPECT_TRUE(ui.messages.contains(S("Proveedor Inactivo. No Factible...")));
    EXPECT_EQ(d.contrato().text(S("ProveedorNombre")), S("NA"));
    EXPECT_EQ(d.contrato().text(S("Moneda")), S("PESOS"));

    // A key that is no number is left as typed.
    tecleaProveedor(d, "X7");
    EXPECT_EQ(d.contrato().text(S("Proveedor")), S("X7"));
    EXPECT_EQ(d.contrato().text(S("ProveedorNombre")), S("NA"));
}

TEST_F(ContratoEditorTest, AClosedContractIsFrozenAndAPendingOneIsNotDeleted) {
    // Two contracts with no works: one CERRADO and one PENDIENTE, for the two status cases.
    exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Fecha, TipoContrato, Estatus, Proveedor, "
         "ProveedorNombre, Monto, Moneda, TipoObra, Responsable) VALUES ('CIA1', '01', 'K-CERRADO', 'CERRADO', ?, "
         "'SUBCONTRATO PRUEBA', 'CERRADO', '0007', 'CIMENTACIONES SIETE', 0, 'PESOS', 'CONSTRUCCION', 'ING. PRUEBA')",
         {QDate(2026, 1, 5)});
    exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Fecha, TipoContrato, Estatus, Proveedor, "
         "ProveedorNombre, Monto, Moneda, TipoObra, Responsable) VALUES ('CIA1', '01', 'K-PENDIENTE', 'PENDIENTE', ?, "
         "'SUBCONTRATO PRUEBA', 'PENDIENTE', '0007', 'CIMENTACIONES SIETE', 0, 'PESOS', 'CONSTRUCCION', 'ING. PRUEBA')",
         {QDate(2026, 1, 5)});
    grant(S("61,62,65,69"));
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    contesta(d);
    // On a closed contract the general data are disabled, change orders are hidden and the action
    // that reopens it is visible.
    ASSERT_TRUE(d.muestra({S("CIA1"), S("01"), S("K-CERRADO")}));
    EXPECT_FALSE(d.datosGenerales()->isEnabled());
    EXPECT_TRUE(d.agregarOrdenCambio()->isHidden());
    EXPECT_TRUE(d.accionAbierto()->isVisible());
    // The insert button is hidden on all four levels of the tree.
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(d.gridNivel(n)->navigator()->button(Navigator::Insert)->isHidden()) << n;
    // Amounts are read-only but Comentario stays editable; with right 65 the grids remain editable
    // on a closed contract.
    for (const char* c : {"Monto", "Dolares"})
        EXPECT_TRUE(d.gridNivel(3)->model()->columna(S(c))->soloLectura) << c;
    EXPECT_FALSE(d.gridNivel(3)->model()->columna(S("Comentario"))->soloLectura);
    // The supplier picker does nothing on a closed contract.
    elecciones.push_back({S("Clave"), S("0008")});
    // The picker button does nothing: picks stays 0, the queued entry is left unused and the
    // supplier is unchanged.
    d.findChild<QToolButton*>(S("btSelecProveedor"))->click();
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(d.contrato().text(S("Proveedor")), S("0007"));

    // A pending one is open again, and its delete is refused with the status message.
    ASSERT_TRUE(d.muestra({S("CIA1"), S("01"), S("K-PENDIENTE")}));
    EXPECT_TRUE(d.datosGenerales()->isEnabled());
    EXPECT_FALSE(d.accionAbierto()->isVisible());
    EXPECT_FALSE(d.gridNivel(3)->navigator()->button(Navigator::Insert)->isHidden());
    EXPECT_FALSE(d.agregarOrdenCambio()->isHidden());
    EXPECT_FALSE(d.gridNivel(3)->model()->columna(S("Monto"))->soloLectura);
    ui.clear();
    // A yes is queued, but no question is asked: the status rule refuses the delete first.
    ui.confirmAnswers = {true};
    d.borraContrato();
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Borrar Contrato. Debe estar en Estatus CERRADO ó CANCELADO...")});
    EXPECT_TRUE(ui.questions.isEmpty());
    // The pending contract is still stored.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContrato WHERE Contrato = 'K-PENDIENTE'")).toInt(), 1);

    // Set ABIERTO on the closed one: question, status stored, audit row.
    ASSERT_TRUE(d.muestra({S("CIA1"), S("01"), S("K-CERRADO")}));
    ui.clear();
    ui.confirmAnswers = {true};
    // Reopening asks once, stores ABIERTO and writes one audit row whose text names the contract
    // by company, office and number.
    d.asignaAbierto();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Asignar Estatus de \"ABIERTO\" a Contrato ?")});
    EXPECT_EQ(db().scalar(S("SELECT Estatus FROM KRVContrato WHERE Contrato = 'K-CERRADO'")).toString(), S("ABIERTO"));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = "
                            "'Asignó Estatus ABIERTO Contrato: CIA1-01-K-CERRADO'"))
                  .toInt(),
              1);
    // Once reopened, the editor re-enables its controls at once.
    EXPECT_TRUE(d.datosGenerales()->isEnabled());
    EXPECT_FALSE(d.accionAbierto()->isVisible());
}

} // namespace

namespace {

// The editor fits a 1280x800 screen with its tabs open: every control shown lies inside the
// window, no text box is squeezed below a few characters and no caption is cut.
TEST_F(ContratoEditorTest, TheEditorFitsTheScreenWithEveryControlReadable) {
    // A long name, so the name field and its caption are tested with more text than usual.
    exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Fecha, TipoContrato, Estatus, Proveedor, "
         "ProveedorNombre, Monto, Moneda, TipoObra, Responsable) VALUES ('CIA1', '01', 'K-PANTALLA', "
         "'CIMENTACION Y ESTRUCTURA DE LA TORRE A CON SUS ESTACIONAMIENTOS', ?, 'SUBCONTRATO PRUEBA', 'ABIERTO', "
         "'0007', 'CIMENTACIONES SIETE', 0, 'PESOS', 'CONSTRUCCION', 'ING. PRUEBA')",
         {QDate(2026, 1, 5)});
    TfmContratoD d(*ctx, nullptr);
    const QSize pantalla(1280, 800);
    // The window is sized to a 1280x800 screen before it is shown.
    d.resize(pantalla);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(d.muestra({S("CIA1"), S("01"), S("K-PANTALLA")}));
    // Each tab is shown in turn, and events are processed so its layout is applied before it is
    // measured.
    for (int t = 0; t < d.tabs()->count(); ++t) {
        d.tabs()->setCurrentIndex(t);
        QApplication::processEvents();
        EXPECT_LE(d.width(), pantalla.width());
        EXPECT_LE(d.height(), pantalla.height());
        const QRect bounds = d.rect();
        for (QWidget* w : d.findChildren<QWidget*>()) {
            // Hidden widgets and separate top-level windows such as popups are left out of the
            // check.
            if (!w->isVisible() || w->isWindow()) continue;
            // Each widget's rectangle in window coordinates must lie inside the window's
            // rectangle.
            const QRect r(w->mapTo(&d, QPoint(0, 0)), w->size());
            EXPECT_TRUE(bounds.contains(r)) << w->objectName().toStdString() << " tab " << t;
            if (auto* e = qobject_cast<QLineEdit*>(w))
                EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(S("0000000"))) << e->objectName().toStdString();
            // Only labels with text and no object name are checked; each must be wide enough for
            // its whole caption.
            if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->objectName().isEmpty())
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
        }
    }
}

} // namespace

namespace {

// Each test starts with a stored, open contract K-1 on work 7001 whose single leaf holds 1,000.
class ContratoGuardadoTest : public ContratoEditorTest {
  protected:
    // A stored, open contract on work 7001 with one leaf of 1,000 and its totals computed.
    void SetUp() override {
        // The base seeding runs first, since the rows below refer to its work, tree, supplier and
        // contract type.
        ContratoEditorTest::SetUp();
        if (IsSkipped()) return;
        exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Fecha, TipoContrato, Estatus, Proveedor, "
             "ProveedorNombre, Monto, Moneda, TipoObra, Responsable) VALUES ('CIA1', '01', 'K-1', 'PILOTES', ?, "
             "'SUBCONTRATO PRUEBA', 'ABIERTO', '0007', 'CIMENTACIONES SIETE', 0, 'PESOS', 'CONSTRUCCION', 'ING. PRUEBA')",
             {QDate(2026, 1, 5)});
        exec("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES ('CIA1', '01', 'K-1', "
             "'7001', 'TORRE 7001')");
        exec("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES ('CIA1', '01', 'K-1', "
             "'7001', '000100', 'CIMENTACION')");
        exec("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, Nombre) VALUES "
             "('CIA1', '01', 'K-1', '7001', '000100', '001', 'PILOTES')");
        exec("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
             "Nombre, Monto, MontoAgregado, Ejercido, Dolares, DolaresAgregado, TipoCambio) VALUES ('CIA1', '01', "
             "'K-1', '7001', '000100', '001', '01', 'HOJA 01', 1000, 0, 0, 0, 0, 1)");
        // Computes the contract's and the work's totals from the leaf, as if the contract had been
        // entered through the editor.
        ASSERT_TRUE(ActualizaTotalesContrato(*ctx, K));
        ui.clear();
    }
    // The stored added amount of K-1, read from the database rather than from the editor.
    Money agregado() {
        return monto(S("SELECT MontoAgregado FROM KRVContrato WHERE Contrato = 'K-1'"));
    }
    // Company, office and number of the contract stored in SetUp.
    const ClaveContrato K{S("CIA1"), S("01"), S("K-1")};
};

// The change-order dialog: leaving it with a typed amount asks to save (OK keeps, Cancel drops),
// and its delete asks first, zeroes the amount and removes the row; the contract follows each.
TEST_F(ContratoGuardadoTest, AChangeOrderIsSavedOnLeavingOrDroppedAndDeletedAfterItsQuestion) {
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra(K));
    // The one leaf is current, so the change orders below go on it.
    ASSERT_EQ(d.nivel(3).recordCount(), 1);

    TfmContratoAD* ad = d.agregaOrdenCambio();
    ASSERT_NE(ad, nullptr);
    ad->montoAgregado()->setFocus();
    ad->montoAgregado()->selectAll();
    QTest::keyClicks(ad->montoAgregado(), S("750"));
    // Closing with a typed, unsaved amount asks to save; the queued yes stores it.
    ui.confirmAnswers = {true};
    ad->close();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Grabar Cambios ?")});
    EXPECT_FALSE(ad->isVisible());
    EXPECT_EQ(agregado(), M("750"));
    EXPECT_EQ(d.contrato().money(S("MontoAgregado")), M("750"));
    ASSERT_EQ(d.ordenesCambio().recordCount(), 1);
    // A positive amount becomes ADITIVA and the first order of the leaf is numbered 1.
    EXPECT_EQ(d.ordenesCambio().text(S("Tipo")), S("ADITIVA"));
    EXPECT_EQ(d.ordenesCambio().value(S("OrdenCambio")).toInt(), 1);

    // A second one typed and dropped on leaving.
    ad = d.agregaOrdenCambio();
    ASSERT_NE(ad, nullptr);
    ad->montoAgregado()->setFocus();
    ad->montoAgregado()->selectAll();
    QTest::keyClicks(ad->montoAgregado(), S("-300"));
    ui.clear();
    // No drops the second order, so the stored total, the dataset and the stored rows are
    // unchanged.
    ui.confirmAnswers = {false};
    ad->close();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Grabar Cambios ?")});
    EXPECT_EQ(agregado(), M("750"));
    EXPECT_EQ(d.ordenesCambio().recordCount(), 1);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContratoSubSubCuentaA WHERE Contrato = 'K-1'")).toInt(), 1);

    // The stored one opened from its grid and deleted.
    ad = d.abreOrdenCambio();
    ASSERT_NE(ad, nullptr);
    ui.clear();
    // No keeps the order: the question is asked and the row stays.
    ui.confirmAnswers = {false};
    ad->navigator()->button(Navigator::Delete)->click();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Eliminar Orden de Cambio ?")});
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContratoSubSubCuentaA WHERE Contrato = 'K-1'")).toInt(), 1);
    ui.confirmAnswers = {true};
    // Yes removes the row and closes the dialog, and the contract's added amount goes back to
    // zero.
    ad->navigator()->button(Navigator::Delete)->click();
    EXPECT_FALSE(ad->isVisible());
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContratoSubSubCuentaA WHERE Contrato = 'K-1'")).toInt(), 0);
    EXPECT_EQ(agregado(), Money());
    EXPECT_EQ(d.contrato().money(S("MontoAgregado")), Money());
    EXPECT_EQ(d.ordenesCambio().recordCount(), 0);
    EXPECT_TRUE(verificaContratos(db(), false).empty());
}

// Without right 69 no change order is added or opened; without 65 nothing of the tree is deleted.
TEST_F(ContratoGuardadoTest, ChangeOrdersAndTheTreeKeepTheirRights) {
    // Only rights 61 and 62: neither 65 (distribution) nor 69 (change orders).
    grant(S("61,62"));
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra(K));
    // No dialog opens, and the change-orders dataset gets no new row or edit.
    EXPECT_EQ(d.agregaOrdenCambio(), nullptr);
    EXPECT_EQ(d.ordenesCambio().recordCount(), 0);
    EXPECT_FALSE(d.ordenesCambio().isEditing());
    ui.clear();
    ui.confirmAnswers = {true};
    // Without 65 the leaf delete asks nothing and removes nothing, and the grid of level 3 is
    // read-only.
    d.borraNivel(3);
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContratoSubSubCuenta WHERE Contrato = 'K-1'")).toInt(), 1);
    EXPECT_TRUE(d.gridNivel(3)->model()->soloLectura());
}

// Deleting a leaf asks, then removes it and its change orders and recomputes the contract and the
// work; a work that still has accounts is kept with the rule's message.
TEST_F(ContratoGuardadoTest, ALeafIsDeletedAfterItsQuestionAndAWorkWithAccountsIsKept) {
    // A 200 change order stored directly on the leaf, then the totals recomputed: 1,000 + 200 =
    // 1,200 on the work.
    exec("INSERT INTO KRVContratoSubSubCuentaA (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
         "OrdenCambio, Fecha, Nombre, MontoAgregado, Dolares, TipoCambio, Tipo) VALUES ('CIA1', '01', 'K-1', '7001', "
         "'000100', '001', '01', 1, ?, 'HOJA 01', 200, 0, 1, 'ADITIVA')",
         {QDate(2026, 2, 1)});
    ASSERT_TRUE(ActualizaTotalesContrato(*ctx, K));
    EXPECT_EQ(monto(S("SELECT ContratosMonto FROM KRVObra WHERE Oficina = '01' AND Obra = '7001'")), M("1200"));
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra(K));
    EXPECT_EQ(d.contrato().money(S("MontoRevisado")), M("1200"));

    ui.clear();
    ui.confirmAnswers = {true};
    // The work is asked about, then kept because it still has accounts under it.
    d.borraNivel(0);
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Borrar Obra de Contrato ?")});
    EXPECT_TRUE(ui.messages.contains(S("No Factible Eliminar porque tiene Información Asociada. Verificar...")));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContratoObra WHERE Contrato = 'K-1'")).toInt(), 1);

    ui.clear();
    ui.confirmAnswers = {true};
    // Deleting the leaf also removes its change orders, and the contract and work totals fall to
    // zero.
    d.borraNivel(3);
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Borrar SubSubCuenta de Contrato ?")});
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContratoSubSubCuenta WHERE Contrato = 'K-1'")).toInt(), 0);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContratoSubSubCuentaA WHERE Contrato = 'K-1'")).toInt(), 0);
    EXPECT_EQ(d.contrato().money(S("Monto")), Money());
    EXPECT_EQ(d.contrato().money(S("MontoRevisado")), Money());
    EXPECT_EQ(monto(S("SELECT ContratosMonto FROM KRVObra WHERE Oficina = '01' AND Obra = '7001'")), Money());
    EXPECT_EQ(monto(S("SELECT Comprometido FROM KRVObra WHERE Oficina = '01' AND Obra = '7001'")), Money());
    EXPECT_TRUE(verificaContratos(db(), false).empty());
}

// Enter in the general data moves to the next control, as Tab does.
TEST_F(ContratoGuardadoTest, EnterMovesThroughTheGeneralData) {
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra(K));
    auto* nombre = d.findChild<QLineEdit*>(S("edNombre"));
    // Enter on the name field moves the focus to the date field, as Tab would.
    nombre->setFocus();
    ASSERT_TRUE(nombre->hasFocus());
    QTest::keyClick(nombre, Qt::Key_Return);
    EXPECT_FALSE(nombre->hasFocus());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), S("edFecha"));

    // The same in the signatures and in the change-order dialog.
    d.tabs()->setCurrentIndex(TfmContratoD::TabFirmas);
    auto* puesto = d.findChild<QLineEdit*>(S("edElaboroPuesto"));
    puesto->setFocus();
    QTest::keyClick(puesto, Qt::Key_Return);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), S("cbRevisado"));
}

// Enter moves through the change-order dialog's typed fields.
TEST_F(ContratoGuardadoTest, EnterMovesThroughTheChangeOrderDialog) {
    // The dialog is built directly on its own dataset with a new row appended, with no editor
    // around it.
    Dataset cambios(*ctx, S("KRVContratoSubSubCuentaA"));
    cambios.open(S("Cia = 'CIA1' AND Oficina = '01' AND Contrato = 'K-1'"));
    cambios.append();
    TfmContratoAD ad(*ctx, cambios);
    ad.show();
    ad.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ad));
    auto* fecha = ad.findChild<QLineEdit*>(S("edFecha"));
    fecha->setFocus();
    ASSERT_TRUE(fecha->hasFocus());
    // Enter walks date, amount, dollars and exchange rate in that order.
    QTest::keyClick(fecha, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ad.montoAgregado());
    QTest::keyClick(ad.montoAgregado(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ad.dolares());
    QTest::keyClick(ad.dolares(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ad.tipoCambio());
    // No to saving on close cancels the appended row, so the dataset leaves editing.
    ui.confirmAnswers = {false};
    ad.close();
    EXPECT_FALSE(cambios.isEditing());
}

} // namespace

namespace {

// Recomputing every contract repairs totals that went wrong, tells "Proceso Terminado" and
// closes the editor; recomputing one contract repairs it and the editor shows it.
TEST_F(ContratoGuardadoTest, TheRecalculationsRepairStoredTotals) {
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra(K));
    // Totals are altered after the editor has loaded, so only a recomputation can set them right.
    exec("UPDATE KRVContrato SET Monto = 999, MontoRevisado = 5 WHERE Contrato = 'K-1'");
    exec("UPDATE KRVObra SET Comprometido = 3 WHERE Oficina = '01' AND Obra = '7001'");
    // No to the question leaves the wrong amount in place.
    ui.confirmAnswers = {false};
    d.recalculaComprometido();
    EXPECT_EQ(monto(S("SELECT Monto FROM KRVContrato WHERE Contrato = 'K-1'")), M("999"));
    ui.clear();
    d.recalculaComprometido();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Re-Calcular Monto Comprometido de este Contrato ?")});
    // Yes recomputes from the leaf: the base and revised amounts return to 1,000, and with nothing
    // paid the work's committed amount is also 1,000.
    EXPECT_EQ(monto(S("SELECT Monto FROM KRVContrato WHERE Contrato = 'K-1'")), M("1000"));
    EXPECT_EQ(d.contrato().money(S("MontoRevisado")), M("1000"));
    EXPECT_EQ(monto(S("SELECT Comprometido FROM KRVObra WHERE Oficina = '01' AND Obra = '7001'")), M("1000"));

    // Exercised amounts and retentions without any reception behind them go back to zero.
    exec("UPDATE KRVContrato SET Pagado = 40, RetencionISR = 7, RetencionFG = 9 WHERE Contrato = 'K-1'");
    exec("UPDATE KRVContratoSubSubCuenta SET Ejercido = 40 WHERE Contrato = 'K-1'");
    exec("UPDATE KRVContratoObra SET RetencionIVA = 6 WHERE Contrato = 'K-1'");
    ui.clear();
    d.recalculaEjercido();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Re-Calcular Monto Ejercido de Contrato ?")});
    EXPECT_EQ(monto(S("SELECT Pagado FROM KRVContrato WHERE Contrato = 'K-1'")), Money());
    EXPECT_EQ(monto(S("SELECT RetencionISR + RetencionFG FROM KRVContrato WHERE Contrato = 'K-1'")), Money());
    EXPECT_EQ(monto(S("SELECT Ejercido FROM KRVContratoSubSubCuenta WHERE Contrato = 'K-1'")), Money());
    EXPECT_EQ(monto(S("SELECT RetencionIVA FROM KRVContratoObra WHERE Contrato = 'K-1'")), Money());
    // The leaf shown in the editor is reloaded with the recomputed value.
    EXPECT_EQ(d.nivel(3).money(S("Ejercido")), Money());

    exec("UPDATE KRVContrato SET Monto = 999, MontoRevisado = 5 WHERE Contrato = 'K-1'");
    ui.clear();
    // The all-contracts recomputation asks, reports "Proceso Terminado" and closes the editor.
    d.recalculaComprometidoTodos();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Re-Calcular Monto Comprometido de TODOS los Contratos ?")});
    EXPECT_EQ(ui.messages, QStringList{S("Proceso Terminado")});
    EXPECT_EQ(monto(S("SELECT MontoRevisado FROM KRVContrato WHERE Contrato = 'K-1'")), M("1000"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(verificaContratos(db(), false).empty());
}

// Closing with a pending change asks to save; a cancelled contract without works is deleted after
// its question and the editor closes.
TEST_F(ContratoGuardadoTest, ClosingAsksToSaveAndACancelledContractIsDeleted) {
    // A cancelled contract with no works, the only kind whose delete goes through.
    exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Fecha, TipoContrato, Estatus, Proveedor, "
         "ProveedorNombre, Monto, Moneda, TipoObra, Responsable) VALUES ('CIA1', '01', 'K-2', 'BAJA', ?, "
         "'SUBCONTRATO PRUEBA', 'CANCELADO', '0007', 'CIMENTACIONES SIETE', 0, 'PESOS', 'CONSTRUCCION', 'ING. PRUEBA')",
         {QDate(2026, 1, 5)});
    {
        TfmContratoD d(*ctx, nullptr);
        muestraActiva(d);
        ASSERT_TRUE(d.muestra(K));
        auto* ref = d.findChild<QLineEdit*>(S("edReferencia"));
        ref->setFocus();
        QTest::keyClicks(ref, S("REF-77"));
        // Typing in the reference field puts the contract into editing, so closing has a change to
        // save.
        ASSERT_TRUE(d.contrato().isEditing());
        ui.confirmAnswers = {true};
        // Closing asks to save, and the queued yes stores the typed reference.
        d.close();
        EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Grabar Cambios ?")});
        EXPECT_EQ(db().scalar(S("SELECT Referencia FROM KRVContrato WHERE Contrato = 'K-1'")).toString(), S("REF-77"));
    }
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra({S("CIA1"), S("01"), S("K-2")}));
    ui.clear();
    ui.confirmAnswers = {true};
    // The cancelled contract is deleted after its question, and the editor closes because there is
    // nothing left to show.
    d.borraContrato();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Borrar Contrato ?")});
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVContrato WHERE Contrato = 'K-2'")).toInt(), 0);
    EXPECT_FALSE(d.isVisible());
}

} // namespace

namespace {

// The navigator walks the contract list; a row whose contract is gone closes the editor with
// "No Existe Contrato: ".
TEST_F(ContratoGuardadoTest, TheNavigatorWalksTheListAndAMissingContractClosesTheEditor) {
    for (const char* k : {"K-3", "K-5"})
        exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Fecha, TipoContrato, Estatus, Proveedor, "
             "ProveedorNombre, Monto, Moneda, TipoObra, Responsable) VALUES ('CIA1', '01', ?, 'OTRO', ?, "
             "'SUBCONTRATO PRUEBA', 'PENDIENTE', '0007', 'CIMENTACIONES SIETE', 0, 'PESOS', 'CONSTRUCCION', "
             "'ING. PRUEBA')",
             {S(k), QDate(2026, 1, 5)});
    // The list the editor walks: three contracts ordered by number, read once into the dataset.
    Dataset filas(*ctx, S("KRVContrato"));
    filas.open(S("Contrato IN ('K-1', 'K-3', 'K-5')"), {}, {S("Contrato")});
    DatasetCursor lista(filas);
    TfmContratoD d(*ctx, &lista);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra(K));
    // Next moves to K-3, and its empty tree replaces K-1's in the level grids.
    d.mueve(Navigator::Next);
    EXPECT_EQ(d.clave().Contrato, S("K-3"));
    EXPECT_EQ(d.nivel(0).recordCount(), 0);
    d.mueve(Navigator::First);
    EXPECT_EQ(d.clave().Contrato, S("K-1"));
    EXPECT_EQ(d.nivel(0).recordCount(), 1);
    // K-5 is deleted from the table while the cursor's list still holds it.
    exec("DELETE FROM KRVContrato WHERE Contrato = 'K-5'");
    ui.clear();
    // Last lands on the missing contract, which is reported by its full key and closes the editor.
    d.mueve(Navigator::Last);
    EXPECT_EQ(ui.messages, QStringList{S("No Existe Contrato: CIA1-01-K-5")});
    EXPECT_FALSE(d.isVisible());
}

} // namespace

namespace {

// The balance window opens on the node of the tab shown; "Disponible de Contrato" on the contract.
TEST_F(ContratoGuardadoTest, TheBalanceAndAnalysisWindowsOpenOnTheNodeShown) {
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra(K));
    // Reads the modal window the command opens and closes it.
    QStringList visto;
    // A zero-delay timer is set before the command runs; a modal window runs its own event loop,
    // so the timer fires inside it, records the window's class and each named field's text, and
    // closes it.
    const auto lee = [&](std::function<void()> comando, QStringList titulos) {
        visto.clear();
        QTimer::singleShot(0, [&visto, titulos] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            visto << QString::fromLatin1(w->metaObject()->className());
            for (const QString& t : titulos) {
                QLineEdit* e = nullptr;
                if (auto* s = qobject_cast<TfmContratoSaldo*>(w)) e = s->campo(t);
                if (auto* r = qobject_cast<TfmRecCC*>(w)) e = r->campo(t);
                // "-" stands for a field that is absent or not visible in that window.
                visto << (e && e->isVisibleTo(w) ? e->text() : S("-"));
            }
            w->close();
        });
        comando();
        // A command that opened nothing leaves the reader pending: it runs now, on no window.
        QApplication::processEvents();
    };
    d.tabs()->setCurrentIndex(TfmContratoD::TabCuentas);
    // The third tab of the account tree shows all four levels in the balance window.
    d.tabsCuentas()->setCurrentIndex(2);
    lee([&] { d.consultaSaldo(); }, {S("Obra"), S("Cuenta"), S("SubCta."), S("SubSubCta.")});
    EXPECT_EQ(visto, (QStringList{S("krv3::TfmContratoSaldo"), S("7001"), S("000100"), S("001"), S("01")}));
    // On the first tab the sub-sub-account field is not visible, so it reads "-".
    d.tabsCuentas()->setCurrentIndex(0);
    lee([&] { d.consultaSaldo(); }, {S("Obra"), S("Cuenta"), S("SubCta.")});
    EXPECT_EQ(visto, (QStringList{S("krv3::TfmContratoSaldo"), S("7001"), S("000100"), S("-")}));
    d.tabs()->setCurrentIndex(TfmContratoD::TabObras);
    // On the works tab only the work is filled.
    lee([&] { d.consultaSaldo(); }, {S("Obra"), S("Cuenta")});
    EXPECT_EQ(visto, (QStringList{S("krv3::TfmContratoSaldo"), S("7001"), S("-")}));
    // Nothing on a tab without a tree.
    d.tabs()->setCurrentIndex(TfmContratoD::TabFirmas);
    // The signatures tab has no tree, so the balance window does not open.
    lee([&] { d.consultaSaldo(); }, {});
    EXPECT_TRUE(visto.isEmpty());
    // The available-amount window opens on the contract number.
    lee([&] { d.disponibleContrato(); }, {S("Contrato")});
    EXPECT_EQ(visto, (QStringList{S("krv3::TfmRecCC"), S("K-1")}));
}

} // namespace

namespace {

// "&Reportes Especiales" needs right 63 and opens the contract's reports under "Table taCont".
TEST_F(ContratoGuardadoTest, SpecialReportsNeedTheirRightAndReadTheContract) {
    QStringList etiquetas;
    // Each report opened is captured by its dataset label instead of being shown.
    setMuestraReportes([&](TfmReporte& r) { etiquetas << r.datasetLabel(); });
    // The report hook is reset when the test ends, even on an early return.
    const auto fin = qScopeGuard([] { setMuestraReportes({}); });
    grant(S("61,62,65,69"));
    {
        TfmContratoD d(*ctx, nullptr);
        muestraActiva(d);
        ASSERT_TRUE(d.muestra(K));
        d.reportesEspeciales();
        EXPECT_TRUE(etiquetas.isEmpty());
        EXPECT_EQ(ui.messages.size(), 1) << todo().toStdString();
    }
    // With 63 added, exactly one report opens, on the label "Table taCont".
    grant(S("61,62,63,65,69"));
    TfmContratoD d(*ctx, nullptr);
    muestraActiva(d);
    ASSERT_TRUE(d.muestra(K));
    d.reportesEspeciales();
    EXPECT_EQ(etiquetas, QStringList{S("Table taCont")}) << todo().toStdString();
}

} // namespace
