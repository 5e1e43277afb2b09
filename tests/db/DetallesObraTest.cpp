/*
 * Tests the rules on three detail tables of a work: control sheets, yearly budgets and documents.
 * Each test opens KRVObra in office 01 as a master Dataset, links a detail Dataset to it by
 * Oficina and Obra, and moves the master with locate so the detail's rules see that work. The
 * fixture logs in a user, grants access positions and inserts two works, one authorized and one
 * not. Refusals show as a thrown Abort plus a message recorded by ui. A second connection from
 * tdb->connect() stores rows between append and post to show how numbering reacts to a concurrent
 * store.
 */
#include "core/works/DetallesObra.h"
#include "core/data/Dataset.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class DetallesObraTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ctx->usuario.Usuario = S("ANA LOPEZ");
        // Position 50 lets a sheet be added and 51 lets one be deleted; the tests below take
        // positions away to see each refusal.
        grant(S("41,50,51"));
        // Work 0001 is authorized and 0002 is not; the sheet rules check this flag.
        obra("0001", 1);
        obra("0002", 0);
        // Clears what setup may have recorded so each test sees only its own messages.
        ui.clear();
    }
    void grant(const QString& positions) {
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
    }
    // Every work gets PresupuestoOriginal 1000 and PresupuestoAgregado 200.5, which the sheet test
    // expects to be copied; matrizAge 0 leaves the work without a matrix year, which the yearly
    // budget rules refuse.
    void obra(const char* numero, int autorizado, int matrizAge = 2026) {
        db().execute(
            S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, PresupuestoOriginal, "
              "PresupuestoAgregado, MatrizAge) VALUES ('01', ?, ?, 'ACTIVA', ?, 1000, 200.5, ?)"),
            {S(numero), S("TORRE ") + S(numero), autorizado, matrizAge});
    }
};

// ------------------------------------------------------------------ control sheets

TEST_F(DetallesObraTest, ASheetNeedsPosition50AndAnAuthorizedWork) {
    Dataset obras(db(), S("KRVObra"), nullptr);
    obras.open(S("Oficina = '01'"));
    FichaObraRules rules(*ctx);
    Dataset fichas(db(), S("KRVObraFicha"), &rules);
    // Binds the sheets to the current work, so each append and each posted row use that work's
    // key.
    fichas.setMaster(&obras, {S("Oficina"), S("Obra")});
    fichas.open();
    ASSERT_TRUE(obras.locate({S("Obra")}, {S("0002")}));
    // Work 0002 is not authorized, so append is refused before any row is added and the dataset
    // stays in Browse.
    EXPECT_THROW(fichas.append(), Abort);
    EXPECT_EQ(ui.messages, QStringList{S("No ha sido Autorizado el Presupuesto de la Obra. No Factible...")});
    EXPECT_EQ(fichas.state(), Dataset::State::Browse);

    ui.clear();
    // Without position 50 even the authorized work 0001 is refused, with the access message
    // instead of the authorization one.
    grant(S("41,51"));
    ASSERT_TRUE(obras.locate({S("Obra")}, {S("0001")}));
    EXPECT_THROW(fichas.append(), Abort);
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 50 Restringido")});

    // A tool that types the work's key is held to the same rule when it posts.
    ui.clear();
    grant(S("50"));
    // A dataset with no master, opened on the always-false filter "1 = 0", so it starts empty but
    // keeps the same rules; the key is typed by hand and the authorization is checked again at
    // post.
    Dataset suelta(db(), S("KRVObraFicha"), &rules);
    suelta.open(S("1 = 0"));
    suelta.append();
    suelta.setValue(S("Oficina"), S("01"));
    suelta.setValue(S("Obra"), S("0002"));
    EXPECT_THROW(suelta.post(), Abort);
    EXPECT_EQ(ui.messages, QStringList{S("No ha sido Autorizado el Presupuesto de la Obra. No Factible...")});
    // The refused post stored nothing.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVObraFicha")).toInt(), 0);
}

TEST_F(DetallesObraTest, SheetsAreNumberedCopyTheWorkAndCarryWhatEarlierSheetsCommitted) {
    Dataset obras(db(), S("KRVObra"), nullptr);
    obras.open(S("Oficina = '01' AND Obra = '0001'"));
    FichaObraRules rules(*ctx);
    Dataset fichas(db(), S("KRVObraFicha"), &rules);
    fichas.setMaster(&obras, {S("Oficina"), S("Obra")});
    fichas.open();

    // The first sheet of the work gets number 1 and copies the work's name and budgets, the server
    // date, PESOS at rate 1.0, no change order, nothing accumulated and the current user as the
    // one who captured it.
    fichas.append();
    EXPECT_EQ(fichas.integer(S("NumFicha")), 1);
    EXPECT_EQ(fichas.text(S("NombreObra")), S("TORRE 0001"));
    EXPECT_EQ(fichas.money(S("PresupuestoOriginal")), m("1000"));
    EXPECT_EQ(fichas.money(S("PresupuestoAgregado")), m("200.5"));
    EXPECT_EQ(fichas.date(S("Fecha")), ctx->reloj.FechaServidor());
    EXPECT_EQ(fichas.text(S("Moneda")), S("PESOS"));
    EXPECT_EQ(fichas.real(S("TipoCambio")), 1.0);
    EXPECT_EQ(fichas.real(S("OrdenCambioTipoCambio")), 1.0);
    EXPECT_EQ(fichas.integer(S("OrdenCambio")), 0);
    EXPECT_EQ(fichas.money(S("MontoAcumulado")), Money());
    EXPECT_EQ(fichas.text(S("Capturo")), S("ANA LOPEZ"));
    EXPECT_TRUE(fichas.text(S("Solicito")).isEmpty());
    fichas.setMoney(S("Monto"), m("300"));
    fichas.setValue(S("Solicito"), S("JUAN PEREZ"));
    fichas.setValue(S("SolicitoPuesto"), S("RESIDENTE"));
    fichas.setValue(S("Autorizo"), S("MARIA DIAZ"));
    fichas.setValue(S("AutorizoPuesto"), S("GERENTE"));
    fichas.setValue(S("VoBo"), S("LUIS ROJAS"));
    fichas.setValue(S("VoBoPuesto"), S("DIRECTOR DE OBRA"));
    fichas.post();
    // Posting stamps CapturoCambio with the current user.
    EXPECT_EQ(fichas.text(S("CapturoCambio")), S("ANA LOPEZ"));
    // PresupuestoTotal = 1000 + 200.5 = 1200.5; after a contract of 300 there remains 1200.5 - 300
    // = 900.5.
    EXPECT_EQ(fichas.calc(S("PresupuestoTotal")).value<Money>(), m("1200.5"));
    EXPECT_EQ(fichas.calc(S("DisponibleDespuesContrato")).value<Money>(), m("900.5"));

    // The second sheet is for change order 2: its amount is the change order's.
    db().execute(S("UPDATE KRVObra SET PresupuestoAgregado = 400 WHERE Obra = '0001'"));
    // The second sheet is numbered 2, accumulates sheet 1's Monto of 300 and copies the work's
    // PresupuestoAgregado again, now 400.
    fichas.append();
    EXPECT_EQ(fichas.integer(S("NumFicha")), 2);
    EXPECT_EQ(fichas.money(S("MontoAcumulado")), m("300"));
    EXPECT_EQ(fichas.money(S("PresupuestoAgregado")), m("400"));
    // The six signature fields are carried over from the previous sheet.
    for (const auto& [campo, valor] :
         std::vector<std::pair<const char*, const char*>>{{"Solicito", "JUAN PEREZ"},
                                                          {"SolicitoPuesto", "RESIDENTE"},
                                                          {"Autorizo", "MARIA DIAZ"},
                                                          {"AutorizoPuesto", "GERENTE"},
                                                          {"VoBo", "LUIS ROJAS"},
                                                          {"VoBoPuesto", "DIRECTOR DE OBRA"}})
        EXPECT_EQ(fichas.text(S(campo)), S(valor)) << campo;
    // Monto is set to 999 but with change order 2 the calculated amounts use OrdenCambioMonto:
    // before = 1000 + 400 - 300 = 1100, after = 1100 - 50.25 = 1049.75, accumulated = 300 + 50.25
    // = 350.25.
    fichas.setMoney(S("Monto"), m("999"));
    fichas.setValue(S("OrdenCambio"), 2);
    fichas.setMoney(S("OrdenCambioMonto"), m("50.25"));
    fichas.post();
    EXPECT_EQ(fichas.calc(S("DisponibleAntesContrato")).value<Money>(), m("1100"));
    EXPECT_EQ(fichas.calc(S("MontoContratoOC")).value<Money>(), m("50.25"));
    EXPECT_EQ(fichas.calc(S("MontoAcumuladoDespuesContrato")).value<Money>(), m("350.25"));
    EXPECT_EQ(fichas.calc(S("DisponibleDespuesContrato")).value<Money>(), m("1049.75"));

    // Another user stores sheet 3 meanwhile: this one becomes 4 and follows it.
    fichas.append();
    // Sheet 3 is proposed with the 350.25 accumulated so far.
    EXPECT_EQ(fichas.integer(S("NumFicha")), 3);
    EXPECT_EQ(fichas.money(S("MontoAcumulado")), m("350.25"));
    // The other connection stores sheet 3 with Monto 10 before this one posts.
    auto otro = tdb->connect();
    otro->execute(S("INSERT INTO KRVObraFicha (Oficina, Obra, NumFicha, MontoAcumulado, Monto, OrdenCambio) "
                    "VALUES ('01', '0001', 3, 350.25, 10, 0)"));
    fichas.setMoney(S("Monto"), m("1"));
    // Post finds number 3 taken, moves to 4 and recomputes the accumulated amount including the
    // other sheet: 350.25 + 10 = 360.25.
    fichas.post();
    EXPECT_EQ(fichas.integer(S("NumFicha")), 4);
    EXPECT_EQ(
        Money::fromVariant(db().scalar(S("SELECT MontoAcumulado FROM KRVObraFicha WHERE NumFicha = 4"))),
        m("360.25"));
    // The first sheet keeps the work's amounts as they were.
    EXPECT_EQ(
        Money::fromVariant(db().scalar(S("SELECT PresupuestoAgregado FROM KRVObraFicha WHERE NumFicha = 1"))),
        m("200.5"));
    // No step so far produced a message.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();

    // Deleting needs position 51.
    grant(S("50"));
    // Position 50 alone is not enough to delete a sheet.
    EXPECT_THROW(fichas.remove(), Abort);
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 51 Restringido")});
    grant(S("51"));
    fichas.remove();
    // Four sheets minus the deleted one leaves 3.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVObraFicha")).toInt(), 3);
}

// ------------------------------------------------------------------ yearly budgets

TEST_F(DetallesObraTest, AYearlyBudgetNeedsTheMatrixYearAndNoEarlierYear) {
    // Work 0003 is authorized but has no matrix year.
    obra("0003", 1, 0);
    struct Case {
        const char* obra;
        int age; // 0: the default the rules give
        const char* mensaje;
    } cases[] = {
        {"0003", 0, "No Factible captura sin Matriz.Año de Obra"},
        {"0003", 2026, "No Factible captura sin Matriz.Año de Obra"},
        {"0001", 2025, "No Factible Alimentar Años Pasados a Matriz.Año de Obra"},
        {"0001", 0, nullptr},
        {"0001", 2027, nullptr},
    };
    Dataset obras(db(), S("KRVObra"), nullptr);
    obras.open(S("Oficina = '01'"));
    PresupuestoAnualObraRules rules(*ctx);
    Dataset anual(db(), S("KRVObraPresupuestoA"), &rules);
    anual.setMaster(&obras, {S("Oficina"), S("Obra")});
    anual.open();
    int guardados = 0;
    for (const Case& c : cases) {
        ui.clear();
        ASSERT_TRUE(obras.locate({S("Obra")}, {S(c.obra)}));
        anual.append();
        // Append defaults Age to the work's MatrizAge: 2026 for 0001 and 0 for 0003; a case with
        // age 0 keeps that default.
        EXPECT_EQ(anual.integer(S("Age")), S(c.obra) == QLatin1String("0001") ? 2026 : 0);
        EXPECT_EQ(anual.money(S("PresupuestoAge")), Money());
        if (c.age) anual.setValue(S("Age"), c.age);
        anual.setMoney(S("PresupuestoAge"), m("10"));
        if (c.mensaje) {
            EXPECT_THROW(anual.post(), Abort) << c.mensaje;
            EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
            // Every refusal beeps once besides its message.
            EXPECT_EQ(ui.beeps, 1);
            // Drops the refused row so the next case appends from Browse.
            anual.cancel();
        } else {
            anual.post();
            ++guardados;
            EXPECT_TRUE(ui.messages.isEmpty());
        }
    }
    // Only the two accepted cases were stored.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVObraPresupuestoA")).toInt(), guardados);
    // The lowest stored year is 2026, so no year before the matrix year got through.
    EXPECT_EQ(db().scalar(S("SELECT MIN(Age) FROM KRVObraPresupuestoA")).toInt(), 2026);
}

// ------------------------------------------------------------------ documents

TEST_F(DetallesObraTest, DocumentsTakeTheNextNumberOfTheWorkAndTheirStoredName) {
    // The name is Obra-office-work-number with the number in two digits, followed by the extension
    // as given.
    EXPECT_EQ(NombreDocumentoObra(S("CENTRO"), S("0012"), 3, S(".DWG")), S("Obra-CENTRO-0012-03.DWG"));
    // An empty extension adds nothing, and 12 already has two digits.
    EXPECT_EQ(NombreDocumentoObra(S("01"), S("0001"), 12, QString()), S("Obra-01-0001-12"));
    // Nothing typed in a key can lead the name out of the documents folder.
    EXPECT_EQ(NombreDocumentoObra(S("../x"), S("a/b"), 1, S("./p df")), S("Obra-___x-a_b-01.pdf"));

    Dataset obras(db(), S("KRVObra"), nullptr);
    obras.open(S("Oficina = '01'"));
    ObraDocRules rules(*ctx);
    Dataset docs(db(), S("KRVObraDoc"), &rules);
    docs.setMaster(&obras, {S("Oficina"), S("Obra")});
    docs.open();
    ASSERT_TRUE(obras.locate({S("Obra")}, {S("0002")}));
    // Work 0001 already holds document 7; numbering is per work, so 0002 still starts at 1.
    db().execute(
        S("INSERT INTO KRVObraDoc (Oficina, Obra, Documento, Nombre) VALUES ('01', '0001', 7, 'X')"));
    for (int n = 1; n <= 2; ++n) {
        docs.append();
        EXPECT_EQ(docs.integer(S("Documento")), n);
        // The stored name is built on append from the office, the work and the new number.
        EXPECT_EQ(docs.text(S("Nombre")), S("Obra-01-0002-0%1").arg(n));
        EXPECT_TRUE(docs.text(S("Descripcion")).isEmpty());
        EXPECT_EQ(docs.text(S("Capturo")), S("ANA LOPEZ"));
        docs.post();
    }
    ASSERT_TRUE(obras.locate({S("Obra")}, {S("0001")}));
    docs.append();
    // For 0001 the next number follows its highest, 7 + 1 = 8.
    EXPECT_EQ(docs.integer(S("Documento")), 8);
    // Another user takes number 8 meanwhile: the row becomes 9, with its name.
    docs.setValue(S("Tipo"), S(".pdf"));
    auto otro = tdb->connect();
    otro->execute(
        S("INSERT INTO KRVObraDoc (Oficina, Obra, Documento, Nombre) VALUES ('01', '0001', 8, 'Y')"));
    // Post finds 8 taken by the other connection, takes 9 and rebuilds the name with the Tipo as
    // its extension.
    docs.post();
    EXPECT_EQ(docs.integer(S("Documento")), 9);
    EXPECT_EQ(docs.text(S("Nombre")), S("Obra-01-0001-09.pdf"));
}

} // namespace
