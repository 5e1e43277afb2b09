/*
 * Exercises the rules for works, their three-level account tree and their budget entries against a
 * real database. ObraTest stores offices, grants access positions and builds works and tree nodes
 * directly in SQL. PresupuestoTest adds two works with leaves and puts an entry on the neighbour,
 * so every roll-up can be checked for leaking across works. Changes go through Dataset with rules
 * attached; the tests then compare the fake UI's messages, questions and beeps, the audit log and
 * the stored amounts, including a case where the database itself makes the roll-up fail.
 */
#include "core/data/Dataset.h"
#include "core/app/ListaModulos.h"
#include "core/session/Usuarios.h"
#include "core/works/ObraRules.h"
#include "core/works/Presupuestos.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ObraTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // Office 01's counter starts at 6, so the next new work in that office gets number 0007;
        // office 02's counter starts at 0.
        db().execute(S("INSERT INTO KRVOficina (Clave, Nombre, FolioObra) VALUES ('01', 'CENTRO', 6), "
                       "('02', 'NORTE', 0)"));
        ctx->parametros.OficinaDefault = S("01");
        ctx->parametros.MonedaBase = S("PESOS");
        // Digit widths for account, sub-account and sub-sub-account codes; new codes are
        // left-padded to these widths.
        ctx->parametros.SICDigitosCuenta = 3;
        ctx->parametros.SICDigitosSubCuenta = 2;
        ctx->parametros.SICDigitosSubSubCuenta = 4;
        ctx->usuario.Usuario = S("ANA LOPEZ");
        ctx->usuario.TipoObra = S("EDIFICACION");
        // Grants positions 41, 45 and 46; tests that need a different set call grant again.
        grant(S("41,45,46"));
        ui.clear();
    }
    // Fails the test at once if the position list does not parse.
    void grant(const QString& positions) {
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
        ASSERT_TRUE(ok);
    }
    // A work stored directly, from 1 Jan to 31 Dec 2026.
    void obra(const char* oficina, const char* numero, const char* estatus = "ACTIVA") {
        db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, FechaInicio, FechaFin) "
                       "VALUES (?, ?, 'OBRA', ?, ?, ?)"),
                     {S(oficina), S(numero), S(estatus), QDate(2026, 1, 1), QDate(2026, 12, 31)});
    }
    // Inserts one node named NODO. The key columns are taken from the front of the five-column
    // list, one per key given, so three keys fill Oficina, Obra and Cuenta.
    void nodo(const char* tabla, QStringList keys) {
        const QStringList cols =
            QStringList{S("Oficina"), S("Obra"), S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")}.mid(
                0, keys.size());
        QStringList marks;
        Binds binds;
        for (const QString& k : keys) {
            marks << S("?");
            binds << k;
        }
        db().execute(S("INSERT INTO %1 (%2, Nombre) VALUES (%3, 'NODO')")
                         .arg(S(tabla), cols.join(S(", ")), marks.join(S(", "))),
                     binds);
    }
    // The whole tree of one leaf: account, sub-account and sub-sub-account.
    void hoja(const char* oficina, const char* numero, const char* c, const char* sc, const char* ssc) {
        // Parent nodes are inserted only when missing, so several leaves can share one account and
        // sub-account; the leaf itself is always inserted.
        if (db().scalar(S("SELECT COUNT(*) FROM KRVObraCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ?"),
                        {S(oficina), S(numero), S(c)})
                .toInt() == 0)
            nodo("KRVObraCuenta", {S(oficina), S(numero), S(c)});
        if (db().scalar(
                    S("SELECT COUNT(*) FROM KRVObraSubCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ? "
                      "AND SubCuenta = ?"),
                    {S(oficina), S(numero), S(c), S(sc)})
                .toInt() == 0)
            nodo("KRVObraSubCuenta", {S(oficina), S(numero), S(c), S(sc)});
        nodo("KRVObraSubSubCuenta", {S(oficina), S(numero), S(c), S(sc), S(ssc)});
    }
    Money monto(const QString& sql, const Binds& binds = {}) {
        return Money::fromVariant(db().scalar(sql, binds));
    }
    QStringList audit() {
        QStringList out;
        // Returns audit references in time order, with the reference text breaking ties between
        // lines written at the same instant.
        QSqlQuery q = db().exec(S("SELECT Referencia FROM KRVUsuarioLog ORDER BY FechaHora, Referencia"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int count(const QString& sql, const Binds& binds = {}) { return db().scalar(sql, binds).toInt(); }
};

// ------------------------------------------------------------------ works

TEST_F(ObraTest, NewWorkTakesDefaultsAndTheNextFourDigitNumberOfItsOffice) {
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    // The '1 = 0' filter opens an empty dataset that is ready for appends.
    obras.open(S("1 = 0"));
    obras.append();
    EXPECT_EQ(obras.text(S("Oficina")), S("01"));
    // Before posting, the number is 'NA'; the real number is assigned only when the work is
    // posted.
    EXPECT_EQ(obras.text(S("Obra")), S("NA"));
    EXPECT_EQ(obras.date(S("FechaInicio")), ctx->reloj.FechaServidor());
    EXPECT_EQ(obras.text(S("Estatus")), S("ACTIVA"));
    EXPECT_EQ(obras.text(S("Moneda")), S("PESOS"));
    EXPECT_EQ(obras.text(S("TipoObra")), S("EDIFICACION"));
    for (const char* c : {"Vicerrectoria", "Direccion", "Responsable"})
        EXPECT_EQ(obras.text(S(c)), S("NA")) << c;
    EXPECT_TRUE(obras.flag(S("Matriz")));
    EXPECT_FALSE(obras.flag(S("Autorizado")));
    EXPECT_EQ(obras.text(S("Capturo")), S("ANA LOPEZ"));

    obras.setValue(S("Nombre"), S("TORRE A"));
    obras.setValue(S("CentroCostos"), S("123"));
    obras.setValue(S("FechaFin"), obras.date(S("FechaInicio")).addYears(1));
    obras.setValue(S("MatrizAge"), 2026);
    obras.post();
    // The number is drawn from office 01's counter: 6 + 1 gives 0007, and the counter is left at
    // 7.
    EXPECT_EQ(obras.text(S("Obra")), S("0007"));
    // A short cost-centre code is left-padded to six digits, so '123' is stored as '000123'.
    EXPECT_EQ(
        db().scalar(S("SELECT CentroCostos FROM KRVObra WHERE Oficina = '01' AND Obra = '0007'")).toString(),
        S("000123"));
    EXPECT_EQ(obras.text(S("CapturoCambio")), S("ANA LOPEZ"));

    obras.edit();
    obras.setValue(S("Nombre"), S("TORRE B"));
    obras.setValue(S("CentroCostos"), S("1234567"));
    obras.post();
    EXPECT_EQ(obras.text(S("Obra")), S("0007"));
    EXPECT_EQ(obras.text(S("CentroCostos")), S("1234567")); // longer codes stay as typed
    EXPECT_EQ(count(S("SELECT FolioObra FROM KRVOficina WHERE Clave = '01'")), 7);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra")), 1);
    // Expects one audit line for the insert and one for the edit, both naming 01-0007.
    EXPECT_EQ(audit(), (QStringList{S("Alta Obra: 01-0007"), S("Modificó Obra: 01-0007")}));
}

TEST_F(ObraTest, ANumberTakenMeanwhileIsRenumberedAndAMissingCounterSavesNothing) {
    // Number 0007 is already taken while the counter still says 6, so the new work has to move on
    // to 0008.
    obra("01", "0007");
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open(S("1 = 0"));
    obras.append();
    obras.setValue(S("FechaFin"), obras.date(S("FechaInicio")));
    obras.setValue(S("MatrizAge"), 2026);
    obras.post();
    EXPECT_EQ(obras.text(S("Obra")), S("0008"));

    obras.append();
    // Office 99 has no row in KRVOficina, so no number can be drawn. The post throws, the dataset
    // stays in insert, and nothing is stored, not even under 0000.
    obras.setValue(S("Oficina"), S("99")); // an office without a counter row
    obras.setValue(S("FechaFin"), obras.date(S("FechaInicio")));
    obras.setValue(S("MatrizAge"), 2026);
    EXPECT_THROW(obras.post(), Abort);
    EXPECT_EQ(obras.state(), Dataset::State::Insert);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra WHERE Oficina = '99'")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra WHERE Obra = '0000'")), 0);
}

TEST_F(ObraTest, PostingAWorkChecksOfficeDatesAndMatrixYearInThatOrder) {
    const QDate d(2026, 5, 10);
    // The first failing check wins: an empty office is reported even when the dates are also
    // wrong. With an office, an end date before the start, or a missing end date, is refused
    // before the matrix year is looked at; an end date equal to the start passes. With Matriz 0,
    // empty dates and year 0 are accepted.
    struct Case {
        const char* oficina;
        QDate inicio, fin;
        int matriz, age;
        const char* mensaje; // nullptr: accepted
    } cases[] = {
        {"", d, d.addDays(-1), 1, 0, "Falta Asignar la Oficina de Obra. No Factible..."},
        {"01", d, d.addDays(-1), 1, 0, "Fecha de Inicio debe ser menor a Fecha Fin. No Factible..."},
        {"01", d, QDate(), 1, 2026, "Fecha de Inicio debe ser menor a Fecha Fin. No Factible..."},
        {"01", d, d, 1, 0, "Falta Asignar Matriz.Año. No Factible..."},
        {"01", d, d, 1, 2026, nullptr},
        {"01", QDate(), QDate(), 0, 0, nullptr},
        {"01", d, d.addDays(1), 0, 0, nullptr},
    };
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open(S("1 = 0"));
    int saved = 0;
    for (const Case& c : cases) {
        ui.clear();
        obras.append();
        obras.setValue(S("Oficina"), S(c.oficina));
        obras.setValue(S("FechaInicio"), c.inicio.isValid() ? QVariant(c.inicio) : QVariant());
        obras.setValue(S("FechaFin"), c.fin.isValid() ? QVariant(c.fin) : QVariant());
        obras.setValue(S("Matriz"), c.matriz);
        obras.setValue(S("MatrizAge"), c.age);
        if (c.mensaje) {
            EXPECT_THROW(obras.post(), Abort) << c.mensaje;
            EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
            EXPECT_EQ(obras.state(), Dataset::State::Insert);
            // Cancels the refused insert so the next case appends a fresh row.
            obras.cancel();
        } else {
            obras.post();
            ++saved;
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
        }
    }
    // Only the accepted cases reach the table.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra")), saved);
}

TEST_F(ObraTest, InsertingAWorkNeedsPosition41) {
    grant(S("45,46"));
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open();
    // Without position 41 the refusal comes at append, before any field is typed.
    EXPECT_THROW(obras.append(), Abort);
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 41 Restringido")});
}

// ------------------------------------------------------------------ account tree

TEST_F(ObraTest, AccountCodesArePaddedToTheirLevelWidthAndAudited) {
    obra("01", "0001");
    // Codes are left-padded to their level's width (3, 2 and 4 from SetUp) and kept as typed when
    // longer: '5' becomes '005', while '1234' stays. The audit line names every code on the node's
    // path, the node's name and the work.
    struct Case {
        NivelCuenta nivel;
        QStringList keys; // parent keys then the typed code
        const char* guardado;
        const char* audit;
    } cases[] = {
        {NivelCuenta::Cuenta, {S("5")}, "005", "Alta Cta: 005-NODO Obra: 01-0001"},
        {NivelCuenta::Cuenta, {S("1234")}, "1234", "Alta Cta: 1234-NODO Obra: 01-0001"},
        {NivelCuenta::SubCuenta, {S("005"), S("7")}, "07", "Alta Cta: 005 SCta: 07-NODO Obra: 01-0001"},
        {NivelCuenta::SubSubCuenta,
         {S("005"), S("07"), S("12")},
         "0012",
         "Alta Cta: 005 SCta: 07 SSCta: 0012-NODO Obra: 01-0001"},
    };
    for (const Case& c : cases) {
        ui.clear();
        CuentaObraRules rules(*ctx, c.nivel);
        Dataset ds(db(), CuentaObraRules::tabla(c.nivel), &rules);
        ds.open(S("1 = 0"));
        ds.append();
        // A new node starts with an empty budget and the current user as Capturo.
        EXPECT_EQ(ds.money(S("Presupuesto")), Money());
        EXPECT_EQ(ds.text(S("Capturo")), S("ANA LOPEZ"));
        ds.setValue(S("Oficina"), S("01"));
        ds.setValue(S("Obra"), S("0001"));
        const QStringList cols = {S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")};
        // The parent codes are typed already padded; only the last key is the level's own code.
        for (int i = 0; i < c.keys.size(); ++i)
            ds.setValue(cols[i], c.keys[i]);
        ds.setValue(S("Nombre"), S("NODO"));
        ds.post();
        const QString column = CuentaObraRules::columnaCodigo(c.nivel);
        EXPECT_EQ(ds.text(column), S(c.guardado));
        EXPECT_EQ(audit().count(S(c.audit)), 1) << c.audit;
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraCuenta WHERE Cuenta IN ('005', '1234')")), 2);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraSubSubCuenta WHERE SubSubCuenta = '0012'")), 1);
}

TEST_F(ObraTest, AccountNodesWithChildrenCannotBeDeleted) {
    // Account 001 has a sub-account, which has two leaves. Leaf 0001 also has a budget entry,
    // while nothing hangs from leaf 0002.
    obra("01", "0001");
    hoja("01", "0001", "001", "01", "0001");
    nodo("KRVObraSubSubCuenta", {S("01"), S("0001"), S("001"), S("01"), S("0002")});
    db().execute(S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha) "
                   "VALUES ('01', '0001', '001', '01', '0001', ?)"),
                 {QDate(2026, 2, 1)});
    const QString refused = S("No Factible Eliminar porque tiene Información Asociada. Verificar...");
    struct Case {
        NivelCuenta nivel;
        const char* where;
        bool deleted;
    } cases[] = {
        {NivelCuenta::Cuenta, "Cuenta = '001'", false},
        {NivelCuenta::SubCuenta, "SubCuenta = '01'", false},
        {NivelCuenta::SubSubCuenta, "SubSubCuenta = '0001'", false}, // has a budget entry
        {NivelCuenta::SubSubCuenta, "SubSubCuenta = '0002'", true},
    };
    for (const Case& c : cases) {
        ui.clear();
        CuentaObraRules rules(*ctx, c.nivel);
        Dataset ds(db(), CuentaObraRules::tabla(c.nivel), &rules);
        ds.open(S(c.where));
        ASSERT_EQ(ds.recordCount(), 1);
        // Only the bare leaf is deleted. Each refusal gives one message and one beep and keeps the
        // row.
        EXPECT_EQ(EliminaCuentaObra(*ctx, ds), c.deleted) << c.where;
        EXPECT_EQ(
            count(S("SELECT COUNT(*) FROM %1 WHERE %2").arg(CuentaObraRules::tabla(c.nivel), S(c.where))),
            c.deleted ? 0 : 1);
        EXPECT_EQ(ui.messages, c.deleted ? QStringList() : QStringList{refused}) << c.where;
        EXPECT_EQ(ui.beeps, c.deleted ? 0 : 1);
    }
    // Refused deletions write no audit line.
    EXPECT_EQ(audit(), QStringList{S("Baja Cta: 001 SCta: 01 SSCta: 0002-NODO Obra: 01-0001")});

    // Without position 45 the deletion is refused on access before any children check, and append
    // throws as well.
    grant(S("41,46"));
    ui.clear();
    CuentaObraRules rules(*ctx, NivelCuenta::SubSubCuenta);
    Dataset ds(db(), S("KRVObraSubSubCuenta"), &rules);
    ds.open();
    EXPECT_FALSE(EliminaCuentaObra(*ctx, ds));
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 45 Restringido")});
    EXPECT_THROW(ds.append(), Abort);
}

// ------------------------------------------------------------------ budget entries

class PresupuestoTest : public ObraTest {
  protected:
    void SetUp() override {
        ObraTest::SetUp();
        if (IsSkipped()) return;
        obra("01", "0001");
        hoja("01", "0001", "001", "01", "0001");
        hoja("01", "0001", "001", "01", "0002");
        hoja("01", "0001", "002", "01", "0001");
        // Work 0002 gets an entry of 777 but a stored total of 5. Roll-ups of 0001 must leave that
        // 5 alone, and the budget check is expected to change it to 777.
        obra("01", "0002"); // a neighbour whose totals nobody may touch
        hoja("01", "0002", "001", "01", "0001");
        db().execute(
            S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
              "Presupuesto) VALUES ('01', '0002', '001', '01', '0001', ?, 777)"),
            {QDate(2026, 1, 5)});
        db().execute(S("UPDATE KRVObra SET Presupuesto = 5 WHERE Obra = '0002'"));
        ui.clear();
    }
    // A budget dataset over one leaf of work 01-0001.
    void abre(Dataset& ds, const char* cuenta, const char* ssc = "0001") {
        // Remembers the leaf for each dataset address so entrada can type the keys. Datasets
        // opened through a master are not in this map and take their keys from the master.
        hojas_[&ds] = {S(cuenta), S(ssc)};
        ds.open(
            S("Oficina = '01' AND Obra = '0001' AND Cuenta = ? AND SubCuenta = '01' AND SubSubCuenta = ?"),
            {S(cuenta), S(ssc)});
    }
    // Types one entry and posts it. An Abort from the rules reaches the caller and leaves the
    // dataset in insert.
    void entrada(Dataset& ds, QDate fecha, const char* presupuesto, const char* agregado = "0",
                 const char* potencial = "0", int c = 0, int f = 0) {
        ds.append();
        ds.setValue(S("Oficina"), S("01"));
        ds.setValue(S("Obra"), S("0001"));
        if (hojas_.contains(&ds)) {
            ds.setValue(S("Cuenta"), hojas_[&ds].first);
            ds.setValue(S("SubCuenta"), S("01"));
            ds.setValue(S("SubSubCuenta"), hojas_[&ds].second);
        }
        ds.setValue(S("Fecha"), fecha);
        ds.setMoney(S("Presupuesto"), m(presupuesto));
        ds.setMoney(S("PresupuestoAgregado"), m(agregado));
        ds.setMoney(S("Potencial"), m(potencial));
        ds.setValue(S("PresupuestoAgregadoC"), c);
        ds.setValue(S("PresupuestoAgregadoF"), f);
        ds.post();
    }
    QHash<Dataset*, QPair<QString, QString>> hojas_;
    // Reads one amount from an office 01 row matching the extra condition, as in de("KRVObra",
    // "Potencial", "Obra = '0001'").
    Money de(const char* tabla, const char* columna, const char* where) {
        return monto(S("SELECT %1 FROM %2 WHERE Oficina = '01' AND %3").arg(S(columna), S(tabla), S(where)));
    }
};

TEST_F(PresupuestoTest, NewEntryDefaultsDateRangeAndFlags) {
    PresupuestoObraRules rules(*ctx);
    Dataset ds(db(), S("KRVObraPresupuesto"), &rules);
    Dataset hojas(db(), S("KRVObraSubSubCuenta"), nullptr);
    // The master leaf supplies every key of the new entry through the five link columns.
    hojas.open(S("Obra = '0001' AND Cuenta = '001' AND SubSubCuenta = '0001'"));
    ds.setMaster(&hojas, {S("Oficina"), S("Obra"), S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")});
    ds.open();
    ds.append();
    EXPECT_EQ(ds.text(S("SubSubCuenta")), S("0001"));
    EXPECT_EQ(ds.date(S("Fecha")), QDate(2026, 1, 1)); // the work's start
    EXPECT_EQ(ds.real(S("TipoCambio")), 1.0);
    EXPECT_FALSE(ds.flag(S("PresupuestoAgregadoC")));
    EXPECT_FALSE(ds.flag(S("PresupuestoAgregadoF")));
    EXPECT_EQ(ds.text(S("Capturo")), S("ANA LOPEZ"));
    ds.cancel();

    const char* fuera = "Fecha No Válida. Fuera de Rango de Obra";
    const char* ambas =
        "No Factible Alimentar Deductiva Compra y Monto a Liberar en mismo Registro. Verificar...";
    // The valid range is the work's own dates, inclusive: 1 Jan to 31 Dec 2026. Setting both
    // deduction flags is refused even with zero amounts, and that check comes before the date
    // check.
    struct Case {
        QDate fecha;
        int c, f;
        const char* mensaje; // nullptr: accepted
    } cases[] = {
        {QDate(2027, 1, 1), 0, 0, fuera},                                       // one day after the end
        {QDate(2025, 12, 31), 0, 0, fuera},   {QDate(2026, 6, 1), 1, 1, ambas}, // even with every amount 0
        {QDate(2027, 1, 1), 1, 1, ambas},                                       // the flags are checked first
        {QDate(2026, 12, 31), 0, 0, nullptr}, {QDate(2026, 1, 1), 1, 0, nullptr},
    };
    int saved = 0;
    for (const Case& c : cases) {
        ui.clear();
        if (c.mensaje) {
            EXPECT_THROW(entrada(ds, c.fecha, "0", "0", "0", c.c, c.f), Abort) << c.mensaje;
            EXPECT_EQ(ui.messages, QStringList{S(c.mensaje)});
            EXPECT_EQ(ui.beeps, 1);
            EXPECT_EQ(ds.state(), Dataset::State::Insert);
            ds.cancel();
        } else {
            entrada(ds, c.fecha, "0", "0", "0", c.c, c.f);
            ++saved;
        }
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraPresupuesto WHERE Obra = '0001'")), saved);
    // The audit line writes the date with a Spanish month abbreviation, such as 31/Dic/2026.
    EXPECT_EQ(
        audit().count(S("Alta Presupuesto Cta: 001 SCta: 01 SSCta: 0001 Fecha: 31/Dic/2026 Obra: 01-0001")),
        1);
}

TEST_F(PresupuestoTest, APotentialAboveTheAvailableBudgetNeedsPosition55AndConfirmation) {
    // A work budget of 1000 with 400 committed leaves the 600 that the first entry's potential
    // matches exactly.
    db().execute(S("UPDATE KRVObra SET Presupuesto = 1000, Comprometido = 400 WHERE Obra = '0001'"));
    PresupuestoObraRules rules(*ctx);
    Dataset ds(db(), S("KRVObraPresupuesto"), &rules);
    abre(ds, "001");
    const QString alto =
        S("Monto de Potencial No Factible. Es mayor al Disponible de la Cuenta. Verificar...");
    const QString pregunta = S("Monto de Potencial > Disponible ¿ Desea Continuar ?");

    entrada(ds, QDate(2026, 2, 1), "1000", "0", "600"); // exactly the available 600
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.questions.isEmpty());

    // The potential is one ten-thousandth over. Without position 55, the overage message is
    // followed by the access refusal, and nothing is asked.
    EXPECT_THROW(entrada(ds, QDate(2026, 2, 2), "0", "0", "600.0001"), Abort);
    ds.cancel();
    EXPECT_EQ(ui.messages, (QStringList{alto, S("Nivel de Acceso 55 Restringido")}));
    EXPECT_TRUE(ui.questions.isEmpty());

    grant(S("46,55"));
    ui.clear();
    // With position 55 the user is asked; a no answer aborts the post, and the entry count stays
    // at one.
    ui.confirmAnswers = {false};
    EXPECT_THROW(entrada(ds, QDate(2026, 2, 2), "0", "0", "600.0001"), Abort);
    ds.cancel();
    EXPECT_EQ(ui.questions, QStringList{pregunta});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraPresupuesto WHERE Obra = '0001'")), 1);

    ui.clear();
    // Asked again, the post goes through. The overage message is still shown, and an audit line
    // records the authorization.
    entrada(ds, QDate(2026, 2, 2), "0", "0", "600.0001");
    EXPECT_EQ(ui.messages, QStringList{alto});
    EXPECT_EQ(
        audit().count(S("Autorización para Continuar con Monto de Potencial > Disponible en Obra: 01-0001")),
        1);
    // The work's potential is the sum of both entries: 600 + 600.0001 = 1200.0001.
    EXPECT_EQ(de("KRVObra", "Potencial", "Obra = '0001'"), m("1200.0001"));
}

TEST_F(PresupuestoTest, EveryPostAndDeleteRollsTheEntriesUpIntoTheFourLevelsOfThatWorkOnly) {
    // A stale amount on a node that never had entries must also come back to zero.
    db().execute(S("UPDATE KRVObraSubSubCuenta SET Presupuesto = 50 WHERE Obra = '0001' AND Cuenta = '002'"));
    PresupuestoObraRules rules(*ctx);
    // Three datasets, one per leaf, share one rules object.
    Dataset a(db(), S("KRVObraPresupuesto"), &rules);
    Dataset b(db(), S("KRVObraPresupuesto"), &rules);
    Dataset c(db(), S("KRVObraPresupuesto"), &rules);
    abre(a, "001", "0001");
    abre(b, "001", "0002");
    abre(c, "002", "0001");
    // Leaf 001/01/0001 gets 100.25 + 200 = 300.25, with 10 + 20 = 30 added. Leaf 0002's 0.0001 and
    // 3 bring the sub-account and the account to 300.2501 and 33. Account 002's 1000 brings the
    // work to 1300.2501.
    entrada(a, QDate(2026, 3, 1), "100.25", "10", "0", 1, 0);
    entrada(a, QDate(2026, 4, 1), "200", "20", "5", 0, 1); // within the 110.25 then available
    entrada(b, QDate(2026, 3, 1), "0.0001", "3", "0", 1, 0);
    entrada(c, QDate(2026, 5, 1), "1000", "0", "0");

    struct Row {
        const char* tabla;
        const char* where;
        const char* presupuesto;
        const char* agregado;
        const char* potencial;
    };
    auto comprueba = [&](std::initializer_list<Row> rows) {
        for (const Row& r : rows) {
            EXPECT_EQ(de(r.tabla, "Presupuesto", r.where), m(r.presupuesto)) << r.tabla << " " << r.where;
            EXPECT_EQ(de(r.tabla, "PresupuestoAgregado", r.where), m(r.agregado))
                << r.tabla << " " << r.where;
            EXPECT_EQ(de(r.tabla, "Potencial", r.where), m(r.potencial)) << r.tabla << " " << r.where;
        }
    };
    const char* ss1 = "Obra = '0001' AND Cuenta = '001' AND SubCuenta = '01' AND SubSubCuenta = '0001'";
    const char* ss2 = "Obra = '0001' AND Cuenta = '001' AND SubCuenta = '01' AND SubSubCuenta = '0002'";
    comprueba({
        {"KRVObraSubSubCuenta", ss1, "300.25", "30", "5"},
        {"KRVObraSubSubCuenta", ss2, "0.0001", "3", "0"},
        {"KRVObraSubCuenta", "Obra = '0001' AND Cuenta = '001' AND SubCuenta = '01'", "300.2501", "33", "5"},
        {"KRVObraCuenta", "Obra = '0001' AND Cuenta = '001'", "300.2501", "33", "5"},
        {"KRVObraCuenta", "Obra = '0001' AND Cuenta = '002'", "1000", "0", "0"},
        {"KRVObra", "Obra = '0001'", "1300.2501", "33", "5"},
        {"KRVObra", "Obra = '0002'", "5", "0", "0"}, // another work is never touched
    });
    // Flag C is set on the first entry of leaf 0001 and on leaf 0002's entry, giving 10 + 3 = 13.
    // Flag F is set only on the second entry of leaf 0001, giving 20.
    EXPECT_EQ(de("KRVObra", "PresupuestoAgregadoC", "Obra = '0001'"), m("13"));
    EXPECT_EQ(de("KRVObra", "PresupuestoAgregadoF", "Obra = '0001'"), m("20"));
    // Account 002 is stamped because the roll-up changed its sums.
    EXPECT_TRUE(
        db().scalar(S("SELECT UltimaActualizacion FROM KRVObraCuenta WHERE Obra = '0001' AND Cuenta = '002'"))
            .isValid());

    // Deleting the last entry of a leaf rolls that leaf to zero.
    b.remove();
    c.remove();
    comprueba({
        {"KRVObraSubSubCuenta", ss2, "0", "0", "0"},
        {"KRVObraSubSubCuenta", "Obra = '0001' AND Cuenta = '002'", "0", "0", "0"},
        {"KRVObraSubCuenta", "Obra = '0001' AND Cuenta = '002'", "0", "0", "0"},
        {"KRVObraCuenta", "Obra = '0001' AND Cuenta = '002'", "0", "0", "0"},
        {"KRVObraCuenta", "Obra = '0001' AND Cuenta = '001'", "300.25", "30", "5"},
        {"KRVObra", "Obra = '0001'", "300.25", "30", "5"},
        {"KRVObra", "Obra = '0002'", "5", "0", "0"},
    });
    EXPECT_EQ(de("KRVObra", "PresupuestoAgregadoC", "Obra = '0001'"), m("10"));
    EXPECT_EQ(
        audit().count(S("Baja Presupuesto Cta: 002 SCta: 01 SSCta: 0001 Fecha: 01/May/2026 Obra: 01-0001")),
        1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
}

TEST_F(PresupuestoTest, AFailedRollUpIsReportedAndUndoesTheEntry) {
    PresupuestoObraRules rules(*ctx);
    Dataset ds(db(), S("KRVObraPresupuesto"), &rules);
    abre(ds, "001");
    // Without the sub-account table the roll-up cannot run. The post then fails as a whole: the
    // entry is not stored, and no level keeps an amount.
    db().execute(S("DROP TABLE KRVObraSubCuenta"));
    EXPECT_THROW(entrada(ds, QDate(2026, 3, 1), "10"), Abort);
    EXPECT_EQ(ui.messages.value(0), S("Error al Actualizar Totales de Obra: 01-0001"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraPresupuesto WHERE Obra = '0001'")), 0);
    EXPECT_EQ(de("KRVObra", "Presupuesto", "Obra = '0001'"), Money()); // all four levels or none
    EXPECT_EQ(de("KRVObraSubSubCuenta", "Presupuesto",
                 "Obra = '0001' AND Cuenta = '001' AND SubSubCuenta = '0001'"),
              Money());
}

// ------------------------------------------------------------------ calculated fields

TEST_F(ObraTest, CalculatedFieldsCountOneCentOfOverspendingAsWithinBudget) {
    // Restante is the total less committed, payable, spent and saved; Disponible is Restante less
    // Potencial. In case 3, 1000 + 250 − 100 − 200 − 300 − 50 = 600, and 600 − 600 = 0. A
    // shortfall of exactly one cent still counts as within budget, but −0.0101 does not.
    struct Case {
        const char *presupuesto, *agregado, *comprometido, *porPagar, *ejercido, *ahorrado, *potencial;
        const char *restante, *disponible;
        bool estatus, estatusPotencial;
    } cases[] = {
        {"100", "0", "100.01", "0", "0", "0", "0", "-0.01", "-0.01", true, true},
        {"100", "0", "100.0101", "0", "0", "0", "0", "-0.0101", "-0.0101", false, false},
        {"1000", "250", "100", "200", "300", "50", "600", "600", "0", true, true},
        {"1000", "250", "100", "200", "300", "50", "600.0101", "600", "-0.0101", true, false},
        {"0", "0", "0", "0", "0", "0", "0", "0", "0", true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Retentions of 16 and 10 add up to the 26 that ComprometidoSRet subtracts and
        // EjercidoSRet adds.
        db().execute(
            S("INSERT INTO KRVObra (Oficina, Obra, Presupuesto, PresupuestoAgregado, Comprometido, PorPagar, "
              "Ejercido, Ahorrado, Potencial, RetencionIVA, RetencionISR) VALUES "
              "('01', ?, ?, ?, ?, ?, ?, ?, ?, 16, 10)"),
            {QString::number(++n), m(c.presupuesto).toSqlText(), m(c.agregado).toSqlText(),
             m(c.comprometido).toSqlText(), m(c.porPagar).toSqlText(), m(c.ejercido).toSqlText(),
             m(c.ahorrado).toSqlText(), m(c.potencial).toSqlText()});
        // Each work gets one account with the same amounts, so the account's calculated fields
        // must agree with the work's.
        nodo("KRVObraCuenta", {S("01"), QString::number(n), S("001")});
        db().execute(S("UPDATE KRVObraCuenta SET Presupuesto = ?, PresupuestoAgregado = ?, Comprometido = ?, "
                       "PorPagar = ?, Ejercido = ?, Ahorrado = ?, Potencial = ? WHERE Obra = ?"),
                     {m(c.presupuesto).toSqlText(), m(c.agregado).toSqlText(), m(c.comprometido).toSqlText(),
                      m(c.porPagar).toSqlText(), m(c.ejercido).toSqlText(), m(c.ahorrado).toSqlText(),
                      m(c.potencial).toSqlText(), QString::number(n)});
    }
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    CuentaObraRules rulesCta(*ctx, NivelCuenta::Cuenta);
    Dataset cuentas(db(), S("KRVObraCuenta"), &rulesCta);
    // The accounts follow the current work through the master link, so after obras.next() they
    // show that work's single account.
    cuentas.setMaster(&obras, {S("Oficina"), S("Obra")});
    // Ordered by Obra, so the works come back in the order of the cases, '1' to '5'.
    obras.open(QString(), {}, {S("Obra")});
    ASSERT_EQ(obras.recordCount(), int(std::size(cases)));
    for (const Case& c : cases) {
        const QString at = obras.text(S("Obra"));
        const Money total = m(c.presupuesto) + m(c.agregado);
        EXPECT_EQ(Money::fromVariant(obras.calc(S("PresupuestoTotal"))), total) << at.toStdString();
        EXPECT_EQ(Money::fromVariant(obras.calc(S("PresupuestoRestante"))), m(c.restante))
            << at.toStdString();
        EXPECT_EQ(Money::fromVariant(obras.calc(S("PresupuestoRestante2"))), m(c.restante));
        EXPECT_EQ(Money::fromVariant(obras.calc(S("DisponiblePotencial"))), m(c.disponible))
            << at.toStdString();
        EXPECT_EQ(obras.calc(S("EstatusPresupuesto")).toBool(), c.estatus) << at.toStdString();
        EXPECT_EQ(obras.calc(S("EstatusPotencial")).toBool(), c.estatusPotencial) << at.toStdString();
        EXPECT_EQ(Money::fromVariant(obras.calc(S("ComprometidoSRet"))), m(c.comprometido) - m("26"));
        EXPECT_EQ(Money::fromVariant(obras.calc(S("EjercidoSRet"))), m(c.ejercido) + m("26"));

        ASSERT_EQ(cuentas.recordCount(), 1);
        EXPECT_EQ(Money::fromVariant(cuentas.calc(S("PresupuestoTotal"))), total);
        EXPECT_EQ(Money::fromVariant(cuentas.calc(S("PresupuestoRestante"))), m(c.restante));
        EXPECT_EQ(Money::fromVariant(cuentas.calc(S("DisponiblePotencial"))), m(c.disponible));
        // The account's single status combines both checks: it is true only when the budget and
        // the potential are both within tolerance.
        EXPECT_EQ(cuentas.calc(S("EstatusPresupuesto")).toBool(), c.estatus && c.estatusPotencial)
            << at.toStdString();
        obras.next();
    }
}

// ------------------------------------------------------------------ deleting a work

TEST_F(ObraTest, AWorkWithAccountsIsKeptAndOneWithoutGoesWithEveryChildRow) {
    obra("01", "0001");
    obra("01", "0002");
    nodo("KRVObraCuenta", {S("01"), S("0002"), S("001")});
    // Every child table gets one row for each work, so the test can see that only the deleted
    // work's rows go.
    const char* const children[] = {"KRVObraPresupuestoA",   "KRVObraDoc",
                                    "KRVObraFicha",          "KRVObraProyeccion",
                                    "KRVObraProyeccionAcum", "KRVObraProyeccionAcumM"};
    for (const char* obraNum : {"0001", "0002"}) {
        const Binds k = {S(obraNum)};
        db().execute(S("INSERT INTO KRVObraPresupuestoA (Oficina, Obra, Age) VALUES ('01', ?, 2026)"), k);
        db().execute(S("INSERT INTO KRVObraDoc (Oficina, Obra, Documento) VALUES ('01', ?, 1)"), k);
        db().execute(S("INSERT INTO KRVObraFicha (Oficina, Obra, NumFicha) VALUES ('01', ?, 1)"), k);
        db().execute(
            S("INSERT INTO KRVObraProyeccion (UserId, Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta) "
              "VALUES ('ANA', '01', ?, '001', '', '')"),
            k);
        db().execute(
            S("INSERT INTO KRVObraProyeccionAcum (UserId, Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta) "
              "VALUES ('ANA', '01', ?, '001', '', '')"),
            k);
        db().execute(S("INSERT INTO KRVObraProyeccionAcumM (UserId, Oficina, Obra, Age, Mes) "
                       "VALUES ('ANA', '01', ?, 2026, 1)"),
                     k);
    }
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open(QString(), {}, {S("Obra")});
    // Sorted by number, the last row is 0002, which has an account and is refused.
    obras.last();
    EXPECT_FALSE(EliminaObra(*ctx, obras));
    EXPECT_EQ(ui.messages,
              QStringList{S("No Factible Eliminar porque tiene Información Asociada. Verificar...")});
    EXPECT_EQ(ui.beeps, 1);

    obras.first();
    EXPECT_TRUE(EliminaObra(*ctx, obras));
    // The dataset also drops the deleted row, leaving only 0002.
    EXPECT_EQ(obras.recordCount(), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra WHERE Obra = '0001'")), 0);
    for (const char* t : children) {
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM %1 WHERE Obra = '0001'").arg(S(t))), 0) << t;
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM %1 WHERE Obra = '0002'").arg(S(t))), 1) << t;
    }
    EXPECT_EQ(audit(), QStringList{S("Baja Obra: 01-0001")});
}

// With KRVObraFicha gone, the child-table deletion fails. The document row, the work and the
// dataset row all stay, and no audit line is written, so the deletions take place together or not
// at all.
TEST_F(ObraTest, AFailingChildTableLeavesTheWholeWorkInPlace) {
    obra("01", "0001");
    db().execute(S("INSERT INTO KRVObraDoc (Oficina, Obra, Documento) VALUES ('01', '0001', 1)"));
    db().execute(S("DROP TABLE KRVObraFicha"));
    ObraRules rules(*ctx);
    Dataset obras(db(), S("KRVObra"), &rules);
    obras.open();
    EXPECT_FALSE(EliminaObra(*ctx, obras));
    EXPECT_EQ(ui.messages.value(0), S("Error al Eliminar Tablas Asociadas a KRVObra de Obra: 01-0001"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraDoc")), 1);
    EXPECT_EQ(obras.recordCount(), 1);
    EXPECT_TRUE(audit().filter(S("Baja Obra")).isEmpty());
}

// ------------------------------------------------------------------ consistency check

TEST_F(PresupuestoTest, TheBudgetCheckListsAndRepairsRollUpsThatDifferFromTheEntries) {
    bool registered = false;
    // The check must be registered under the name Presupuestos.
    for (const Verificacion& v : verificaciones())
        registered = registered || v.nombre == S("Presupuestos");
    EXPECT_TRUE(registered);

    db().execute(S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
                   "Presupuesto, PresupuestoAgregado, PresupuestoAgregadoF) "
                   "VALUES ('01', '0001', '001', '01', '0001', ?, 10, 4, 1)"),
                 {QDate(2026, 3, 1)});
    // After both works are recomputed, the stored totals match their entries, so the check finds
    // nothing. This also lifts work 0002 from its stale 5 to 777.
    ASSERT_TRUE(ActualizaTotalesObra(*ctx, S("01"), S("0001")));
    ASSERT_TRUE(ActualizaTotalesObra(*ctx, S("01"), S("0002")));
    EXPECT_TRUE(verificaPresupuestos(db(), false).empty());

    // Two stale values: account 002 now claims a potential of 3 where its entries sum to zero, and
    // the work's F total is 0 where its one F-flagged entry adds 4.
    db().execute(S("UPDATE KRVObraCuenta SET Potencial = 3 WHERE Obra = '0001' AND Cuenta = '002'"));
    db().execute(S("UPDATE KRVObra SET PresupuestoAgregadoF = 0 WHERE Obra = '0001'"));
    auto found = verificaPresupuestos(db(), false);
    // Differences are listed with the account row before the work row, and listing alone leaves
    // the stored values unchanged.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].tabla, S("KRVObraCuenta"));
    EXPECT_EQ(found[0].clave, S("01-0001-002"));
    EXPECT_EQ(found[0].columna, S("Potencial"));
    EXPECT_EQ(Money::fromVariant(found[0].guardado), m("3"));
    EXPECT_EQ(Money::fromVariant(found[0].calculado), Money());
    EXPECT_EQ(found[1].tabla, S("KRVObra"));
    EXPECT_EQ(found[1].columna, S("PresupuestoAgregadoF"));
    EXPECT_EQ(Money::fromVariant(found[1].calculado), m("4"));
    EXPECT_EQ(de("KRVObra", "PresupuestoAgregadoF", "Obra = '0001'"), Money()); // listing changes nothing

    // Repair mode returns the same two differences and writes the computed values, after which a
    // new listing is empty.
    EXPECT_EQ(verificaPresupuestos(db(), true).size(), 2u);
    EXPECT_TRUE(verificaPresupuestos(db(), false).empty());
    EXPECT_EQ(de("KRVObra", "PresupuestoAgregadoF", "Obra = '0001'"), m("4"));
    EXPECT_EQ(de("KRVObra", "Presupuesto", "Obra = '0002'"), m("777"));
}

TEST_F(PresupuestoTest, TheRollUpEqualsAFreshSumOfEveryLevelAndZeroesAWorkWithoutAccounts) {
    // A wider tree with stale amounts everywhere, entries on some leaves only, flags on a few.
    hoja("01", "0001", "001", "01", "0003");
    for (const char* c : {"003", "004"})
        for (const char* sc : {"01", "02"})
            for (const char* ssc : {"0001", "0002", "0003"})
                hoja("01", "0001", c, sc, ssc);
    db().execute(S("UPDATE KRVObraSubSubCuenta SET Presupuesto = 9, Potencial = 9 WHERE Obra = '0001'"));
    db().execute(S("UPDATE KRVObraSubCuenta SET Presupuesto = 9 WHERE Obra = '0001'"));
    db().execute(S("UPDATE KRVObraCuenta SET PresupuestoAgregado = 9 WHERE Obra = '0001'"));
    db().execute(S("UPDATE KRVObra SET PresupuestoAgregadoC = 9, Potencial = 9 WHERE Obra = '0001'"));
    // n runs from 1 to 4 over accounts 001 and 003 and leaves 0001 and 0003. Presupuesto is n·100
    // + 0.0001, which sums to 1000.0004. The added amount is n + 0.5: flag C on n = 1 and 3 gives
    // 1.5 + 3.5 = 5, and flag F on n = 3 alone gives 3.5.
    int n = 0;
    for (const char* c : {"001", "003"})
        for (const char* ssc : {"0001", "0003"}) {
            ++n;
            db().execute(S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
                           "Presupuesto, PresupuestoAgregado, Potencial, PresupuestoAgregadoC, PresupuestoAgregadoF) "
                           "VALUES ('01', '0001', ?, '01', ?, ?, ?, ?, ?, ?, ?)"),
                         {S(c), S(ssc), QDate(2026, 2, n), S("%1.0001").arg(n * 100), S("%1.5").arg(n), S("0.0003"),
                          n % 2, n == 3 ? 1 : 0});
        }
    RecalculaPresupuestoObra(db(), S("01"), S("0001"), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    // Afterwards every node of work 0001 matches a fresh sum, including the stale nodes without
    // entries, and every leaf is stamped.
    for (const Diferencia& d : verificaPresupuestos(db(), false))
        EXPECT_FALSE(d.clave.startsWith(S("01-0001"))) << d.tabla.toStdString() << " " << d.clave.toStdString()
                                                       << " " << d.columna.toStdString();
    EXPECT_EQ(de("KRVObra", "Presupuesto", "Obra = '0001'"), m("1000.0004"));
    EXPECT_EQ(de("KRVObra", "PresupuestoAgregadoC", "Obra = '0001'"), m("5"));
    EXPECT_EQ(de("KRVObra", "PresupuestoAgregadoF", "Obra = '0001'"), m("3.5"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObraSubSubCuenta WHERE Obra = '0001' AND UltimaActualizacion IS NULL")),
              0);

    // A work whose accounts are all gone keeps no stale totals, and no NULLs either.
    obra("01", "0003");
    // Work 0003 has no accounts at all, so its totals must become zero rather than stay at 7 or
    // turn NULL.
    db().execute(S("UPDATE KRVObra SET Presupuesto = 7, PresupuestoAgregadoF = 7 WHERE Obra = '0003'"));
    RecalculaPresupuestoObra(db(), S("01"), S("0003"), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVObra WHERE Obra = '0003' AND Presupuesto = 0 AND "
                      "PresupuestoAgregado = 0 AND Potencial = 0 AND PresupuestoAgregadoC = 0 AND "
                      "PresupuestoAgregadoF = 0")),
              1);
    EXPECT_EQ(de("KRVObra", "Presupuesto", "Obra = '0002'"), m("5")); // the neighbour is never touched
}

// A roll-up after one entry changed rewrites that entry's branch and the work; the other nodes
// keep their amounts and the stamp of the roll-up that last changed them.
TEST_F(PresupuestoTest, ARollUpRewritesOnlyTheBranchWhoseSumsChangedAndAlwaysTheWork) {
    // Two entries of 10, one on leaf 001/01/0001 and one on leaf 003/01/0001; the first roll-up
    // stamps every node with the first time.
    hoja("01", "0001", "003", "01", "0001");
    for (const char* c : {"001", "003"})
        db().execute(S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
                       "Presupuesto) VALUES ('01', '0001', ?, '01', '0001', ?, 10)"),
                     {S(c), QDate(2026, 2, 1)});
    const QDateTime primera(QDate(2026, 6, 1), QTime(9, 0)), segunda(QDate(2026, 6, 2), QTime(10, 30));
    RecalculaPresupuestoObra(db(), S("01"), S("0001"), primera);
    // Only account 003's entry changes, to 25. The second roll-up must stamp that branch and the
    // work with the second date and leave account 001's branch at the first. The work then totals
    // 10 + 25 = 35.
    db().execute(S("UPDATE KRVObraPresupuesto SET Presupuesto = 25 WHERE Obra = '0001' AND Cuenta = '003'"));
    RecalculaPresupuestoObra(db(), S("01"), S("0001"), segunda);

    struct Caso {
        const char* tabla;
        const char* donde;
        QDate sello;
    } casos[] = {
        {"KRVObraSubSubCuenta", "Cuenta = '003'", segunda.date()},
        {"KRVObraSubCuenta", "Cuenta = '003'", segunda.date()},
        {"KRVObraCuenta", "Cuenta = '003'", segunda.date()},
        {"KRVObra", "1 = 1", segunda.date()},
        {"KRVObraSubSubCuenta", "Cuenta = '001' AND SubSubCuenta = '0001'", primera.date()},
        {"KRVObraSubCuenta", "Cuenta = '001'", primera.date()},
        {"KRVObraCuenta", "Cuenta = '001'", primera.date()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(db().scalar(S("SELECT UltimaActualizacion FROM %1 WHERE Oficina = '01' AND Obra = '0001' AND %2")
                                  .arg(S(c.tabla), S(c.donde)))
                      .toDate(),
                  c.sello)
            << c.tabla << " " << c.donde;
    EXPECT_EQ(de("KRVObra", "Presupuesto", "Obra = '0001'"), m("35"));
    for (const Diferencia& d : verificaPresupuestos(db(), false))
        EXPECT_FALSE(d.clave.startsWith(S("01-0001"))) << d.tabla.toStdString() << " " << d.clave.toStdString();
}

} // namespace

// A fault inside the roll-up, made by the database itself: every update of the account level fails.
void fallaEnRollUp(Database& db, bool on) {
    // Makes every update of KRVObraCuenta fail inside the database. SQLite raises the error
    // straight from the trigger body, while the other engine needs a plpgsql function for its
    // trigger to call.
    if (db.dialect().engine() == Engine::SQLite) {
        db.exec(on ? S("CREATE TRIGGER falla_rollup BEFORE UPDATE ON KRVObraCuenta "
                       "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END")
                   : S("DROP TRIGGER falla_rollup"));
        return;
    }
    if (on) {
        db.exec(S("CREATE FUNCTION falla_rollup() RETURNS trigger AS $$ BEGIN "
                  "RAISE EXCEPTION 'fallo inyectado'; END $$ LANGUAGE plpgsql"));
        db.exec(S("CREATE TRIGGER falla_rollup BEFORE UPDATE ON KRVObraCuenta "
                  "FOR EACH ROW EXECUTE FUNCTION falla_rollup()"));
    } else {
        db.exec(S("DROP TRIGGER falla_rollup ON KRVObraCuenta"));
    }
}

TEST_F(PresupuestoTest, AFailedRollUpStoresNeitherTheEntryNorItsDeleteAndKeepsWhatWasTyped) {
    PresupuestoObraRules rules(*ctx);
    Dataset ds(db(), S("KRVObraPresupuesto"), &rules);
    abre(ds, "001");
    // A first entry of 100.10 goes through and sets the work's total.
    entrada(ds, QDate(2026, 3, 1), "100.10");
    const QString entradas = S("SELECT COUNT(*) FROM KRVObraPresupuesto WHERE Obra = '0001'");
    ASSERT_EQ(de("KRVObra", "Presupuesto", "Obra = '0001'"), m("100.10"));

    fallaEnRollUp(db(), true);
    ui.clear();
    // With the failure switched on, the post fails and the error is shown. The dataset stays in
    // insert with 50.05 still typed, and no row or audit line is written.
    EXPECT_THROW(entrada(ds, QDate(2026, 4, 1), "50.05"), Abort);
    EXPECT_TRUE(ui.errors.contains(S("Error al Actualizar Totales de Obra: 01-0001")));
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(ds.money(S("Presupuesto")), m("50.05"));
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(count(entradas), 1);
    EXPECT_EQ(audit().count(S("Alta Presupuesto Cta: 001 SCta: 01 SSCta: 0001 Fecha: 01/Abr/2026 Obra: 01-0001")),
              0);
    ds.cancel();

    // Deleting the stored entry fails in the same way and leaves the row, its amount and the
    // work's total as they were.
    ds.first();
    EXPECT_THROW(ds.remove(), Abort);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.money(S("Presupuesto")), m("100.10"));
    EXPECT_EQ(count(entradas), 1);
    EXPECT_EQ(de("KRVObra", "Presupuesto", "Obra = '0001'"), m("100.10"));

    // The same operations go through once the fault is gone, and the totals follow them.
    fallaEnRollUp(db(), false);
    // Without the failure the same entry posts, giving 100.10 + 50.05 = 150.15. Removing the first
    // row, the 100.10 entry, then leaves 50.05.
    entrada(ds, QDate(2026, 4, 1), "50.05");
    EXPECT_EQ(de("KRVObra", "Presupuesto", "Obra = '0001'"), m("150.15"));
    ds.first();
    ds.remove();
    EXPECT_EQ(count(entradas), 1);
    EXPECT_EQ(de("KRVObra", "Presupuesto", "Obra = '0001'"), m("50.05"));
}
