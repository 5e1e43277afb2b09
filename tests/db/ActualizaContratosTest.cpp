/*
 * Exercises the contract routines against contracts stored with plain inserts. ActualizaContratos
 * recomputes each contract's Monto from its leaves and reports progress and failures.
 * ContratosDeObra selects the contracts that cover a work. MarcaDesmarcaEncuesta toggles survey
 * flags, and the tests also cover the two AnalisisEncuestas selections and the derived columns of
 * ListaContratos. contrato() stores Monto as 1 and puts the real amount on a single leaf, so a
 * refreshed contract reads as its leaf amount and an untouched one reads 1.00. Failures are
 * checked through the ui sink's messages and errors.
 */
#include "core/contracts/ListaContratos.h"
#include "core/contracts/ActualizaContratos.h"
#include "core/data/Dataset.h"
#include "core/data/ListQuery.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>

using namespace krv3;

namespace {

// Converts a UTF-8 C string to QString for SQL texts, binds and expected messages.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Contracts stored directly, refreshed over a list, their survey flags turned over by hand, and
// the two selections of finished contracts due a survey.
class ActualizaContratosTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The user, access level and clock are set only when DbTest::SetUp did not skip.
        if (IsSkipped()) return;
        ctx->usuario.Usuario = S("ANA LOPEZ");
        bool ok = false;
        // Builds the access level from a comma-separated list of positions; every test here runs
        // with this same level.
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(S("60,61,65,69,71"), &ok);
        // A fixed PC clock, so anything stamped with the time gets the same value on every run.
        ctx->reloj.setPcClock([] { return QDateTime(QDate(2026, 5, 4), QTime(11, 30)); });
    }
    void exec(const char* sql, const Binds& b = {}) { db().execute(S(sql), b); }
    QVariant valor(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b); }

    // A contract with one leaf of the given amount (its stored Monto deliberately stale: 1).
    void contrato(const ClaveContrato& k, const char* estatus, const char* obra, const char* importe) {
        // Header with Pagado 0 and supplier '0007'; the single chain 100-01-01 below it is charged
        // to the given work.
        exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Estatus, TipoObra, Monto, Pagado, Proveedor) "
             "VALUES (?, ?, ?, 'CONTRATO', ?, 'EDIFICACION', 1, 0, '0007')",
             {k.Cia, k.Oficina, k.Contrato, S(estatus)});
        const Binds base = {k.Cia, k.Oficina, k.Contrato, S(obra)};
        exec("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES (?, ?, ?, ?, 'OBRA')", base);
        exec("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES (?, ?, ?, ?, '100', "
             "'CTA')",
             base);
        exec("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, Nombre) VALUES (?, ?, "
             "?, ?, '100', '01', 'SCTA')",
             base);
        // Only the leaf carries an amount, at exchange rate 1, so a refreshed Monto equals
        // importe.
        exec("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, "
             "Nombre, Monto, TipoCambio) VALUES (?, ?, ?, ?, '100', '01', '01', 'SSCTA', ?, 1)",
             base + Binds{S(importe)});
    }
    // Reads Monto back as two-decimal text, e.g. 700 becomes "700.00", so results compare as
    // strings.
    QString monto(const ClaveContrato& k) {
        return Money::fromVariant(db().scalar(S("SELECT Monto FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND "
                                                "Contrato = ?"),
                                              {k.Cia, k.Oficina, k.Contrato}))
            .toString();
    }
    int flag(const ClaveContrato& k, const char* columna) {
        // The column name is spliced in with arg() and only the key values are bound, so callers
        // pass fixed column names only.
        return db().scalar(S("SELECT %1 FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?").arg(S(columna)),
                           {k.Cia, k.Oficina, k.Contrato})
            .toInt();
    }
};

// Keys in the order Cia, Oficina, Contrato. A, B and D share office 01 and C is in office 02; each
// is stored only when a test calls contrato() for it.
const ClaveContrato A{S("01"), S("01"), S("A-1")};
const ClaveContrato B{S("01"), S("01"), S("B-2")};
const ClaveContrato C{S("01"), S("02"), S("C-3")};
const ClaveContrato D{S("01"), S("01"), S("D-4")};

// The callback sees every index of the list, always with total 4, D included even though D isn't
// stored. The count includes only stored contracts, closed C among them, although C's Monto stays
// at 1.
TEST_F(ActualizaContratosTest, RefreshOverTheListCountsEveryStoredContractAndLeavesAClosedOneAsItWas) {
    contrato(A, "ABIERTO", "0012", "700");
    contrato(B, "PENDIENTE", "0012", "300");
    contrato(C, "CERRADO", "0007", "500");
    std::vector<int> vistos;
    const int n = ActualizaContratos(*ctx, {A, B, C, D}, [&](const ClaveContrato&, int i, int total) {
        EXPECT_EQ(total, 4);
        vistos.push_back(i);
        return true;
    });
    EXPECT_EQ(n, 3); // D is not stored
    EXPECT_EQ(vistos, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(monto(A), S("700.00"));
    EXPECT_EQ(monto(B), S("300.00"));
    EXPECT_EQ(monto(C), S("1.00")); // closed: frozen by rule
    EXPECT_EQ(MensajeContratosActualizados(n), S("Proceso Terminado. Se Actualizaron 3 Contratos"));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S("\n")).toStdString();
}

TEST_F(ActualizaContratosTest, ProgressThatAsksToStopEndsTheRefreshBeforeTheNextContract) {
    contrato(A, "ABIERTO", "0012", "700");
    contrato(B, "ABIERTO", "0012", "300");
    // The callback answers true only for index 0. A is refreshed, then index 1 gets false and B
    // keeps its stale 1, so the callback for an index runs before that contract is touched.
    const int n = ActualizaContratos(*ctx, {A, B}, [](const ClaveContrato&, int i, int) { return i == 0; });
    EXPECT_EQ(n, 1);
    EXPECT_EQ(monto(A), S("700.00"));
    EXPECT_EQ(monto(B), S("1.00"));
}

TEST_F(ActualizaContratosTest, AContractWhoseRefreshFailedIsReportedAndNotCounted) {
    contrato(A, "ABIERTO", "0012", "700");
    contrato(C, "CERRADO", "0007", "500");
    // Without this table A's refresh fails. The failure is reported with the key as
    // Cia-Oficina-Contrato, A isn't counted, and A keeps its stale Monto.
    exec("DROP TABLE KRVContratoSubSubCuentaA");
    EXPECT_EQ(ActualizaContratos(*ctx, {A, C}), 1); // the closed one needs no table to stay as it is
    EXPECT_TRUE(ui.messages.contains(S("Error al Actualizar Totales de Contrato: 01-01-A-1")))
        << ui.messages.join(S("\n")).toStdString();
    EXPECT_EQ(monto(A), S("1.00"));
}

TEST_F(ActualizaContratosTest, TheContractsOfAWorkAreThoseThatCoverItInItsOffice) {
    contrato(A, "ABIERTO", "0012", "700");
    contrato(B, "CERRADO", "0012", "300");
    contrato(C, "ABIERTO", "0012", "500"); // office 02
    contrato(D, "ABIERTO", "0007", "100");
    // Office 01 with work 0012 selects A and closed B. C has the work but belongs to office 02,
    // and D is charged to another work.
    const auto claves = ContratosDeObra(db(), S("01"), S("0012"));
    QStringList got;
    for (const ClaveContrato& k : claves)
        got << k.texto();
    EXPECT_EQ(got, (QStringList{S("01-01-A-1"), S("01-01-B-2")}));
    // Both contracts count, the closed B included, as in the first test; D, outside the list,
    // stays stale.
    EXPECT_EQ(ActualizaContratos(*ctx, claves), 2);
    EXPECT_EQ(monto(A), S("700.00"));
    EXPECT_EQ(monto(D), S("1.00"));
    // An office value holding quotes and an OR clause must match nothing: it is compared as a
    // literal value.
    EXPECT_TRUE(ContratosDeObra(db(), S("01' OR '1'='1"), S("0012")).empty());
}

// Each mark call toggles one flag of one contract. A's Encuesta goes 0, 1, 0 while its EncuestaTM
// is toggled on its own, and B never changes.
TEST_F(ActualizaContratosTest, SurveyFlagsTurnOverOnlyTheirContractAndTheNextSurveyPostRecomputesEncuesta) {
    contrato(A, "ABIERTO", "0012", "700");
    contrato(B, "ABIERTO", "0012", "300");
    ASSERT_TRUE(MarcaDesmarcaEncuesta(*ctx, A, MarcaEncuesta::Encuesta));
    EXPECT_EQ(flag(A, "Encuesta"), 1);
    EXPECT_EQ(flag(A, "EncuestaTM"), 0);
    EXPECT_EQ(flag(B, "Encuesta"), 0);
    ASSERT_TRUE(MarcaDesmarcaEncuesta(*ctx, A, MarcaEncuesta::EncuestaTM));
    EXPECT_EQ(flag(A, "EncuestaTM"), 1);
    ASSERT_TRUE(MarcaDesmarcaEncuesta(*ctx, A, MarcaEncuesta::Encuesta));
    EXPECT_EQ(flag(A, "Encuesta"), 0);
    EXPECT_EQ(flag(A, "EncuestaTM"), 1);
    EXPECT_EQ(flag(B, "EncuestaTM"), 0);

    // A survey posted: Encuesta follows the surveys again, whatever was set by hand.
    Dataset encuestas(*ctx, S("KRVContratoCalificacion"));
    encuestas.open(S("Cia = ? AND Oficina = ? AND Contrato = ?"), {A.Cia, A.Oficina, A.Contrato});
    encuestas.append();
    encuestas.setValue(S("Cia"), A.Cia);
    encuestas.setValue(S("Oficina"), A.Oficina);
    encuestas.setValue(S("Contrato"), A.Contrato);
    encuestas.setValue(S("FechaEncuesta"), QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    encuestas.setValue(S("Calificacion"), 8.0);
    encuestas.post();
    EXPECT_EQ(flag(A, "Encuesta"), 1);
    ASSERT_TRUE(MarcaDesmarcaEncuesta(*ctx, A, MarcaEncuesta::Encuesta));
    EXPECT_EQ(flag(A, "Encuesta"), 0);
    encuestas.edit();
    encuestas.setValue(S("Calificacion"), 9.0);
    encuestas.post();
    EXPECT_EQ(flag(A, "Encuesta"), 1);
    EXPECT_EQ(flag(A, "EncuestaTM"), 1); // only changed by hand
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(S("\n")).toStdString();

    ui.clear();
    // Marking a contract that isn't stored returns false, reports "Error al marcar Contrato" and
    // inserts no row.
    EXPECT_FALSE(MarcaDesmarcaEncuesta(*ctx, D, MarcaEncuesta::Encuesta));
    EXPECT_EQ(ui.messages.value(0), S("Error al marcar Contrato"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KRVContrato WHERE Contrato = 'D-4'").toInt(), 0);
}

// The two survey selections over contracts stored with the amounts given.
struct Analizado {
    const char* contrato;
    QDate fecha;
    const char* tipoObra;
    const char* estatus;
    const char* monto;         // Monto; MontoRevisado is the same unless revisado is set
    const char* revisado;      // nullptr: as Monto
    const char* pagado;
    const char* retencionIVA;
    int encuesta, encuestaTM;
    const char* retencionISR = "0";
};

TEST_F(ActualizaContratosTest, SurveySelectionsCompareTheShareExercisedExactlyAndNeverDivideByZero) {
    const QDate d(2020, 3, 1);
    // Out of both lists are ANTES, dated a day before DESDE2012, EDIFICA of another work type,
    // cancelled CANCELA, and AMBAS and ENCUESTADO with Encuesta set. REVISADOCERO and CERO are out
    // too: their revised amount is 0. TERMINOMEDIO, with only EncuestaTM set, stays in.
    const Analizado filas[] = {
        // the example: 99,000 + 600 + 400 of 100,000
        {"CIEN", d, "CONSTRUCCION", "CERRADO", "100000", nullptr, "99000", "600", 0, 0, "400"},
        {"AMBAS", d, "CONSTRUCCION", "CERRADO", "100000", nullptr, "99000", "600", 1, 1, "400"},
        {"ANTES", QDate(2011, 12, 31), "CONSTRUCCION", "ABIERTO", "100000", nullptr, "99000", "600", 0, 0, "400"},
        {"DESDE2012", QDate(2012, 1, 1), "CONSTRUCCION", "ABIERTO", "90000", nullptr, "89991", "0", 0, 0},
        {"ENCUESTADO", d, "CONSTRUCCION", "ABIERTO", "100000", nullptr, "100000", "0", 1, 0},
        {"TERMINOMEDIO", d, "CONSTRUCCION", "ABIERTO", "80000", nullptr, "80000", "0", 0, 1},
        // exactly 99.99 %, and a hundredth of a peso below it
        {"LIMITE", d, "CONSTRUCCION", "ABIERTO", "70000", nullptr, "69993", "0", 0, 0},
        {"BAJOLIMITE", d, "CONSTRUCCION", "ABIERTO", "70000", nullptr, "69992.99", "0", 0, 0},
        // exactly 99.99 % and exactly 50 %, where a division in binary floating point falls short
        {"GRANDE", d, "CONSTRUCCION", "ABIERTO", "573393900", nullptr, "573335018.65", "732.66", 0, 0, "809.30"},
        {"MITAD", d, "CONSTRUCCION", "ABIERTO", "1168263.44", nullptr, "584066.42", "65.30", 0, 0},
        {"EDIFICA", d, "EDIFICACION", "ABIERTO", "100000", nullptr, "100000", "0", 0, 0},
        {"CANCELA", d, "CONSTRUCCION", "CANCELADO", "100000", nullptr, "100000", "0", 0, 0},
        {"REVISADOCERO", d, "CONSTRUCCION", "ABIERTO", "1000", "0", "0", "0", 0, 0},
        {"CERO", d, "CONSTRUCCION", "ABIERTO", "0", nullptr, "0", "0", 0, 0},
        // 25 % and 50 % are in, a cent beyond either is out
        {"Q25", d, "CONSTRUCCION", "ABIERTO", "1000", nullptr, "249.60", "0.40", 0, 0},
        {"Q50", d, "CONSTRUCCION", "CERRADO", "2000", nullptr, "1000", "0", 0, 0},
        {"Q50MAS", d, "CONSTRUCCION", "ABIERTO", "3000", nullptr, "1500.01", "0", 0, 0},
        {"Q25MENOS", d, "CONSTRUCCION", "ABIERTO", "4000", nullptr, "999.99", "0", 0, 0},
    };
    // MontoAgregado is 0 and MontoRevisado takes revisado when given, else Monto, so REVISADOCERO
    // has a Monto of 1,000 but a revised amount of 0.
    for (const Analizado& a : filas)
        exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Fecha, TipoObra, Estatus, Monto, MontoAgregado, "
             "MontoRevisado, Pagado, RetencionIVA, RetencionISR, Encuesta, EncuestaTM) VALUES ('01', '01', ?, ?, ?, ?, "
             "?, 0, ?, ?, ?, ?, ?, ?)",
             {S(a.contrato), a.fecha, S(a.tipoObra), S(a.estatus), S(a.monto), S(a.revisado ? a.revisado : a.monto),
              S(a.pagado), S(a.retencionIVA), S(a.retencionISR), a.encuesta,
              a.encuestaTM});
    // Builds the chosen selection into an empty ListQuery and returns the Contrato column in the
    // order the query yields it.
    const auto corre = [&](int seleccion) {
        ListQuery q(db().dialect(), QString());
        AnalisisEncuestas::construye(q, seleccion);
        QStringList out;
        QSqlQuery r = db().exec(q.sql(), q.binds());
        while (r.next())
            out << r.value(S("Contrato")).toString();
        return out;
    };
    // Largest contract first.
    EXPECT_EQ(corre(AnalisisEncuestas::Terminados100),
              (QStringList{S("GRANDE"), S("CIEN"), S("DESDE2012"), S("TERMINOMEDIO"), S("LIMITE")}));
    // Shares from 25 % to 50 % inclusive. MITAD's 584,066.42 + 65.30 = 584,131.72 is exactly half
    // of 1,168,263.44. Closed Q50 has 1,000 of 2,000 and Q25 has 249.60 + 0.40 = 250 of 1,000.
    // Q50MAS and Q25MENOS fall a cent outside.
    EXPECT_EQ(corre(AnalisisEncuestas::Terminados25a50), (QStringList{S("MITAD"), S("Q50"), S("Q25")}));
    EXPECT_TRUE(ui.errors.isEmpty());
}

TEST_F(ActualizaContratosTest, TheListShowsTheDerivedAmountsOfEachContract) {
    // Contract K has amounts in cents, so any rounding would show; its dollar amounts feed the two
    // dollar columns.
    exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Estatus, Monto, MontoAgregado, MontoRevisado, Comprometido, "
         "Pagado, RetencionIVA, RetencionISR, MontoDolares, MontoDolaresAgregado, MontoDolaresEjercido) VALUES ('01', "
         "'01', 'K', 'ABIERTO', 1000.10, 200.05, 1200.15, 300.30, 500.50, 10.01, 20.02, 100, 50, 30.25)");
    // SOBRE has paid and committed amounts that together exceed its revised 100 by two cents.
    exec("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Estatus, Monto, MontoAgregado, MontoRevisado, Comprometido, "
         "Pagado) VALUES ('01', '01', 'SOBRE', 'ABIERTO', 100, 0, 100, 60, 40.02)");
    ListQuery q(db().dialect(), QString());
    FiltroListaContratos f;
    ListaContratos::construye(q, f, ctx->usuario, ctx->parametros);
    QSqlQuery r = db().exec(q.sql(), q.binds());
    std::map<QString, std::map<QString, QString>> got;
    while (r.next()) {
        auto& fila = got[r.value(S("Contrato")).toString()];
        for (const char* c : {"Disponible", "ComprometidoSRet", "EjercidoSRet", "DisponibleSRet",
                              "MontoDolaresRevisado", "MontoDolaresRestante"})
            fila[S(c)] = Money::fromVariant(r.value(S(c))).toString();
        // EstatusDisponible, read as an integer, is 1 for K's positive 399.35 and 0 for SOBRE's
        // negative balance.
        fila[S("EstatusDisponible")] = QString::number(r.value(S("EstatusDisponible")).toInt());
    }
    ASSERT_EQ(got.size(), 2u);
    // 1,200.15 - 300.30 - 500.50; 300.30 - 10.01 - 20.02; 500.50 + 30.03; 1,200.15 - 530.53
    EXPECT_EQ(got[S("K")][S("Disponible")], S("399.35"));
    EXPECT_EQ(got[S("K")][S("ComprometidoSRet")], S("270.27"));
    EXPECT_EQ(got[S("K")][S("EjercidoSRet")], S("530.53"));
    EXPECT_EQ(got[S("K")][S("DisponibleSRet")], S("669.62"));
    // Dollars: the revised amount is 100 + 50 = 150, and what remains is 150 - 30.25 = 119.75.
    EXPECT_EQ(got[S("K")][S("MontoDolaresRevisado")], S("150.00"));
    EXPECT_EQ(got[S("K")][S("MontoDolaresRestante")], S("119.75"));
    EXPECT_EQ(got[S("K")][S("EstatusDisponible")], S("1"));
    // 100 - 60 - 40.02 = -0.02: a single cent over shows as negative.
    EXPECT_EQ(got[S("SOBRE")][S("Disponible")], S("-0.02"));
    EXPECT_EQ(got[S("SOBRE")][S("EstatusDisponible")], S("0"));
}

} // namespace
