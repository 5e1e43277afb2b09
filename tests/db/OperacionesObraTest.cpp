/*
 * Exercises the work operations (authorizing, reactivating and deleting a work, and deleting
 * budget entries) against a test database that the fixture seeds. SetUp builds one work with an
 * account, a subaccount and two leaves. It inserts three dated budget entries, rolls them up with
 * RecalculaPresupuestoObra, and gives the user the access positions the operations check. Each
 * test opens a Dataset over one table with its rules object and drives an operation with scripted
 * confirmation answers on ui. It then checks the returned flag, the stored rows, the recorded
 * prompts and the audit lines in KRVUsuarioLog. The concurrency test opens a second connection and
 * context to show that a post over a row another session changed is refused.
 */
#include "core/works/OperacionesObra.h"
#include "core/data/Dataset.h"
#include "core/session/Usuarios.h"
#include "core/works/ObraRules.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

// Builds a QString from a UTF-8 literal, so the accented prompts and audit texts compare exactly.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The four budget tables from the work down to the leaf level; originales() and the date check
// walk them in this order, and Niveles[3] is the only level seeded with two rows.
const char* const Niveles[] = {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta"};

// One work of office 01 with two leaves under one account and rolled-up budgets.
class OperacionesObraTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Nothing is seeded when the base fixture marked the test skipped.
        if (IsSkipped()) return;
        // The work starts ACTIVA and not authorized, the state that authorization and the delete
        // checks start from.
        db().execute(
            S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, FechaInicio, FechaFin, "
              "Matriz, MatrizAge) VALUES ('01', '0001', 'TORRE', 'ACTIVA', 0, ?, ?, 1, 2026)"),
            {QDate(2026, 1, 1), QDate(2026, 12, 31)});
        db().execute(
            S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre) VALUES ('01', '0001', '100', "
              "'OBRA NEGRA')"));
        db().execute(
            S("INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre) VALUES ('01', "
              "'0001', '100', '10', 'CIMENTACION')"));
        for (const char* hoja : {"01", "02"})
            db().execute(S("INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, "
                           "Nombre) VALUES ('01', '0001', '100', '10', ?, 'PARTIDA')"),
                         {S(hoja)});
        // Leaf 01 gets 1500.25 + 499.75 = 2000.00 and leaf 02 gets 0.01, so after the roll-up
        // every level holds a positive amount and the work holds 2000.01.
        entrada("01", QDate(2026, 2, 1), "1500.25");
        entrada("01", QDate(2026, 3, 1), "499.75");
        entrada("02", QDate(2026, 2, 15), "0.01");
        // Rolls the entries up through the subaccount, account and work rows; the authorization
        // test relies on these totals being non-zero.
        RecalculaPresupuestoObra(db(), S("01"), S("0001"), QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
        ctx->usuario.Usuario = S("ANA LOPEZ");
        // Authorization asks for position 47 and deleting a closed work for 42; tests narrow this
        // set with grant().
        grant(S("41,42,45,46,47"));
        // Each test starts with no recorded questions, messages or errors.
        ui.clear();
    }
    // Inserts one dated entry for a leaf of account 100, subaccount 10, with no added amount; the
    // amount is passed in its SQL text form.
    void entrada(const char* hoja, const QDate& fecha, const char* presupuesto) {
        db().execute(
            S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
              "Presupuesto, PresupuestoAgregado) VALUES ('01', '0001', '100', '10', ?, ?, ?, 0)"),
            {S(hoja), fecha, m(presupuesto).toSqlText()});
    }
    void grant(const QString& positions) {
        bool ok = false;
        // A position list the parser rejects fails the test here instead of leaving the previous
        // access level in place.
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
        ASSERT_TRUE(ok);
    }
    // Presupuesto and PresupuestoOriginal of every row of the four levels.
    std::vector<std::pair<Money, Money>> originales() {
        std::vector<std::pair<Money, Money>> out;
        // Pairs are appended table by table in Niveles order and, within a table, by ascending
        // Presupuesto.
        for (const char* t : Niveles) {
            QSqlQuery q =
                db().exec(S("SELECT Presupuesto, PresupuestoOriginal FROM %1 ORDER BY 1").arg(S(t)));
            while (q.next())
                out.emplace_back(Money::fromVariant(q.value(0)), Money::fromVariant(q.value(1)));
        }
        return out;
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    QStringList audit() {
        QStringList out;
        QSqlQuery q = db().exec(S("SELECT Referencia FROM KRVUsuarioLog ORDER BY FechaHora, Referencia"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(OperacionesObraTest, AuthorizingFreezesTheBudgetAtAllFourLevelsWithTheServerDate) {
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open();
    ASSERT_TRUE(AutorizaObra(*ctx, obras));
    const QDate hoy = ctx->reloj.FechaServidor();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Autorizar Presupuesto de Obra ?")});
    EXPECT_EQ(ui.messages, QStringList{S("Presupuesto Autorizado")});
    const auto montos = originales();
    // One work, one account, one subaccount and two leaves give five pairs.
    ASSERT_EQ(montos.size(), 5u);
    // Authorization copies each level's budget into PresupuestoOriginal; the positive check keeps
    // a zero-to-zero copy from passing.
    for (const auto& [presupuesto, original] : montos) {
        EXPECT_EQ(original, presupuesto);
        EXPECT_GT(presupuesto, Money());
    }
    EXPECT_EQ(montos.back().first, m("2000.00")); // the work
    // Rows are stamped with the server date: one row at each upper level and both leaves.
    for (const char* t : Niveles)
        EXPECT_EQ(
            db().scalar(S("SELECT COUNT(*) FROM %1 WHERE PresupuestoOriginalFecha = ?").arg(S(t)), {hoy})
                .toInt(),
            t == Niveles[3] ? 2 : 1)
            << t;
    // The open dataset itself shows the authorization, with the capturing user and date.
    EXPECT_TRUE(obras.flag(S("Autorizado")));
    EXPECT_EQ(obras.text(S("AutorizadoCapturo")), S("ANA LOPEZ"));
    EXPECT_EQ(obras.date(S("AutorizadoFecha")), hoy);
    EXPECT_TRUE(audit().contains(S("Autorizó Obra: 01-0001")));
}

TEST_F(OperacionesObraTest, AuthorizationRefusedOrFailedChangesNothing) {
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open();

    // Without 47 the operation stops at the access check and names the missing position.
    grant(S("41,45"));
    EXPECT_FALSE(AutorizaObra(*ctx, obras));
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 47 Restringido")});
    grant(S("47"));
    // With access granted, declining the confirmation also returns false.
    ui.confirmAnswers = {false};
    EXPECT_FALSE(AutorizaObra(*ctx, obras));

    // The last level cannot be written: the work and the upper levels stay as they were.
    db().execute(S("DROP TABLE KRVObraSubSubCuenta"));
    ui.clear();
    // Writing the leaf level fails, one error is reported, and the checks below show that the work
    // flag and the account and subaccount originals stay unset and no audit line is written.
    EXPECT_FALSE(AutorizaObra(*ctx, obras));
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra WHERE Autorizado = 1")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraCuenta WHERE PresupuestoOriginal <> 0")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraSubCuenta WHERE PresupuestoOriginalFecha IS NOT NULL")),
              0);
    EXPECT_FALSE(obras.flag(S("Autorizado")));
    // The dataset is left browsing, not stuck in an edit state.
    EXPECT_EQ(obras.state(), Dataset::State::Browse);
    EXPECT_TRUE(audit().filter(S("Autorizó")).isEmpty());
}

TEST_F(OperacionesObraTest, TwoUsersEditingTheSameWorkTheSecondIsToldTheRecordChanged) {
    // A second connection and context with the same user act as another session.
    auto other = tdb->connect();
    ScriptedUiPort otherUi;
    AppContext otherCtx(*other, otherUi, tdb->folder());
    otherCtx.usuario = ctx->usuario;
    ObraRules mineRules(*ctx), theirRules(otherCtx);
    Dataset mine(db(), S("KRVObra"), &mineRules);
    Dataset theirs(*other, S("KRVObra"), &theirRules);
    mine.open();
    theirs.open();

    // Their post lands first and changes the row under mine.
    theirs.setValue(S("Nombre"), S("TORRE NORTE"));
    theirs.post();
    mine.setValue(S("CentroCostos"), S("77"));
    try {
        // Mine still holds the row as first read, so its post must throw RecordChanged rather than
        // overwrite the new Nombre.
        mine.post();
        FAIL() << "the second writer must be refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::RecordChanged);
        EXPECT_EQ(e.text(), S("Record changed by another user"));
    }
    EXPECT_EQ(db().scalar(S("SELECT Nombre FROM KRVObra")).toString(), S("TORRE NORTE"));
    // A successful post of '77' stores '000077', as the last check shows, so this proves nothing
    // of mine was written.
    EXPECT_NE(db().scalar(S("SELECT CentroCostos FROM KRVObra")).toString(), S("000077"));

    // A roll-up by the other user also changes the row: the work is re-read before it is written.
    mine.cancel();
    mine.refresh();
    // The roll-up runs after my refresh, so my copy of the row is stale again.
    RecalculaPresupuestoObra(*other, S("01"), S("0001"), QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    mine.setValue(S("CentroCostos"), S("77"));
    EXPECT_THROW(mine.post(), DbError);
    mine.cancel();
    // Refreshing after the roll-up picks up the current row, and the same edit now posts.
    mine.refresh();
    mine.setValue(S("CentroCostos"), S("77"));
    EXPECT_NO_THROW(mine.post());
    EXPECT_EQ(db().scalar(S("SELECT CentroCostos FROM KRVObra")).toString(), S("000077"));
}

TEST_F(OperacionesObraTest, ReactivationTakesOnlyAClosedWorkBackToActive) {
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open();
    // An active work is refused before any question is asked.
    EXPECT_FALSE(ReactivaObra(*ctx, obras));
    EXPECT_TRUE(ui.questions.isEmpty());
    db().execute(S("UPDATE KRVObra SET Estatus = 'TERMINADA'"));
    obras.refresh();
    // The scripted 'no' leaves the status TERMINADA; once it is used up the next call succeeds.
    ui.confirmAnswers = {false};
    EXPECT_FALSE(ReactivaObra(*ctx, obras));
    EXPECT_EQ(db().scalar(S("SELECT Estatus FROM KRVObra")).toString(), S("TERMINADA"));
    EXPECT_TRUE(ReactivaObra(*ctx, obras));
    EXPECT_EQ(db().scalar(S("SELECT Estatus FROM KRVObra")).toString(), S("ACTIVA"));
    EXPECT_TRUE(audit().contains(S("Obra: 01-0001 cambió a Estatus: ACTIVA")));
}

TEST_F(OperacionesObraTest, OnlyAClosedWorkWithoutAccountsIsDeleted) {
    // A second, active work with no accounts lets each delete check be reached separately.
    db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus) VALUES ('01', '0002', 'BODEGA', "
                   "'ACTIVA')"));
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open();
    // 0001 has accounts, so even once closed it is refused for having associated information.
    obras.first(); // 0001, with accounts
    db().execute(S("UPDATE KRVObra SET Estatus = 'TERMINADA' WHERE Obra = '0001'"));
    obras.refresh();
    EXPECT_FALSE(BorraObraTerminada(*ctx, obras));
    EXPECT_EQ(ui.messages.value(0),
              S("No Factible Eliminar porque tiene Información Asociada. Verificar..."));
    // 0002 has no accounts but is still active, so the status check refuses it.
    obras.last(); // 0002, active
    ui.clear();
    EXPECT_FALSE(BorraObraTerminada(*ctx, obras));
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Borrar Obra. Debe estar en Estatus TERMINADA...")});
    db().execute(S("UPDATE KRVObra SET Estatus = 'TERMINADA' WHERE Obra = '0002'"));
    obras.refresh();
    // Closed and without accounts, 0002 is still refused until position 42 is granted.
    grant(S("41"));
    EXPECT_FALSE(BorraObraTerminada(*ctx, obras));
    grant(S("42"));
    ui.clear();
    EXPECT_TRUE(BorraObraTerminada(*ctx, obras));
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Borrar Obra ?")});
    // Only 0001 remains.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra")), 1);
}

TEST_F(OperacionesObraTest, AnAuthorizedWorkKeepsEntriesWithAmounts) {
    // Leaf 02 now has a 0.01 entry and a zero entry.
    entrada("02", QDate(2026, 6, 1), "0");
    PresupuestoObraRules rules(*ctx);
    Dataset entradas(db(), S("KRVObraPresupuesto"), &rules);
    entradas.open(S("SubSubCuenta = '02'"));
    ASSERT_EQ(entradas.recordCount(), 2);
    entradas.first(); // 0.01
    // With the authorized flag set, an entry carrying an amount is refused.
    EXPECT_FALSE(BorraPresupuestoObra(*ctx, true, entradas));
    EXPECT_EQ(ui.messages,
              QStringList{S(
                  "No Factible Borrar Presupuesto. Existen Monto en Presupuesto o Agregado. Verificar...")});
    entradas.last(); // 0
    ui.clear();
    // The zero entry can be deleted even after authorization.
    EXPECT_TRUE(BorraPresupuestoObra(*ctx, true, entradas));
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Borrar Presupuesto de Cuenta ?")});
    // Before authorization any entry may go, and the totals follow.
    entradas.first();
    // With the flag false, the 0.01 entry is deleted and the roll-up runs again: leaf 02 drops to
    // zero and the work goes from 2000.01 to 2000.00.
    EXPECT_TRUE(BorraPresupuestoObra(*ctx, false, entradas));
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT Presupuesto FROM KRVObra"))), m("2000.00"));
    EXPECT_EQ(Money::fromVariant(
                  db().scalar(S("SELECT Presupuesto FROM KRVObraSubSubCuenta WHERE SubSubCuenta = '02'"))),
              Money());
}

} // namespace
