/*
 * Tests the contract rules through datasets. It covers a new contract's defaults, numbers drawn
 * from a yearly company counter plus the type's code, and a typed number. It also covers the date
 * and required-field checks and the annex and survey summaries kept on the header. Available and
 * other calculated amounts are checked, as are deletion with its details and audit, document
 * numbering, and numbers drawn by several clients at once. The fixture registers two contract
 * types, one with a blank code, and prepares the context with company, office, base currency, VAT
 * rate and a user with full access.
 */
#include "core/contracts/ContratoRules.h"
#include "core/data/Dataset.h"
#include "core/session/Usuarios.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QSet>

#include <mutex>
#include <thread>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ContratoTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        db().execute(
            S("INSERT INTO KRVContratoTipo (Nombre, Clave) VALUES ('OBRA CIVIL', 'OB'), ('SIN CLAVE', ' ')"));
        prepara(*ctx);
        ui.clear();
    }
    // Static, so the concurrent test can prepare each client's own context the same way.
    static void prepara(AppContext& c) {
        c.parametros.CiaDefault = S("AB0001");
        c.parametros.OficinaDefault = S("01");
        c.parametros.MonedaBase = S("PESOS");
        c.parametros.PorcIva = 16;
        c.usuario.Usuario = S("ANA LOPEZ");
        c.usuario.TipoObra = S("EDIFICACION");
        bool ok = false;
        c.usuario.NivelAcceso = Usuarios::nivelAccesoDe(S("all"), &ok);
    }
    // The fields a contract needs besides its defaults.
    static void llena(Dataset& ds, const QDate& fecha, const char* tipo = "OBRA CIVIL") {
        ds.setValue(S("Nombre"), S("CIMENTACION TORRE A"));
        ds.setValue(S("Fecha"), fecha);
        ds.setValue(S("TipoContrato"), S(tipo));
        ds.setValue(S("Proveedor"), S("0001"));
        ds.setValue(S("ProveedorNombre"), S("ACEROS DEL NORTE"));
        ds.setValue(S("Responsable"), S("ING. RUIZ"));
    }
    // A new contract through the rules; its number.
    QString nuevo(const char* cia, const QDate& fecha, const char* tipo = "OBRA CIVIL",
                  const char* numero = nullptr) {
        Dataset ds(*ctx, S("KRVContrato"));
        ds.open(S("1 = 0"));
        ds.append();
        ds.setValue(S("Cia"), S(cia));
        // When no number is typed, Contrato keeps its default and the rules draw one when posting.
        // A typed number is kept as given.
        if (numero) ds.setValue(S("Contrato"), S(numero));
        llena(ds, fecha, tipo);
        ds.post();
        return ds.text(S("Contrato"));
    }
    int count(const QString& sql, const Binds& b = {}) { return db().scalar(sql, b).toInt(); }
    QStringList audit() {
        QStringList out;
        // Ordered by time and then by reference, so entries with the same time still come back in
        // a fixed order.
        QSqlQuery q = db().exec(S("SELECT Referencia FROM KRVUsuarioLog ORDER BY FechaHora, Referencia"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Key binds in table order: company, office, number.
    Binds clave(const QString& contrato) { return {S("AB0001"), S("01"), contrato}; }
};

} // namespace

TEST_F(ContratoTest, NewContractTakesItsDefaults) {
    Dataset ds(*ctx, S("KRVContrato"));
    ds.open(S("1 = 0"));
    ds.append();
    EXPECT_EQ(ds.text(S("Cia")), S("AB0001"));
    EXPECT_EQ(ds.text(S("Oficina")), S("01"));
    EXPECT_EQ(ds.text(S("Contrato")), S("NA"));
    // The date comes from the server, read through the context's clock.
    EXPECT_EQ(ds.date(S("Fecha")), ctx->reloj.FechaServidor());
    EXPECT_EQ(ds.text(S("Estatus")), S("PENDIENTE"));
    EXPECT_EQ(ds.text(S("Moneda")), S("PESOS"));
    EXPECT_DOUBLE_EQ(ds.real(S("IvaPorc")), 16.0);
    EXPECT_EQ(ds.text(S("TipoObra")), S("EDIFICACION"));
    EXPECT_DOUBLE_EQ(ds.real(S("Paridad")), 1.0);
    EXPECT_TRUE(ds.flag(S("EstatusPresupuesto")));
    EXPECT_TRUE(ds.flag(S("EstatusPresupuestoG")));
    for (const char* c : {"FormatoAnexosCompletos", "FianzaAnticipo", "Encuesta", "EncuestaTM"})
        EXPECT_FALSE(ds.flag(S(c))) << c;
    for (const char* c : {"Monto", "MontoAgregado", "Pagado", "Comprometido", "MontoDolaresComprometido"}) {
        // These amounts start at a zero Money, not NULL.
        EXPECT_FALSE(ds.value(S(c)).isNull()) << c;
        EXPECT_EQ(ds.money(S(c)), Money()) << c;
    }
    EXPECT_EQ(ds.text(S("Capturo")), S("ANA LOPEZ"));
}

TEST_F(ContratoTest, NumberComesFromTheCompanyCounterOfTheYearAndTheTypeCode) {
    // A number is made of the company's first two letters, the two-digit year, the counter of that
    // company and year padded to three digits, and the type code. AB0001 on 2024-12-31 takes the
    // second 2024 number, and its blank code shows as 0: AB-24-002-0. A type without a row still
    // draws a number but gets no code.
    const struct {
        const char* cia;
        QDate fecha;
        const char* tipo;
        const char* esperado;
    } casos[] = {
        {"AB0001", QDate(2024, 5, 10), "OBRA CIVIL", "AB-24-001-OB"},
        {"AB0002", QDate(2024, 1, 2), "NO REGISTRADO", "AB-24-001-"}, // a type without a row
        {"AB0001", QDate(2024, 12, 31), "SIN CLAVE", "AB-24-002-0"},  // a blank code
        {"AB0001", QDate(2025, 1, 1), "OBRA CIVIL", "AB-25-001-OB"},
        {"XY0001", QDate(1999, 7, 7), "OBRA CIVIL", "XY-99-001-OB"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nuevo(c.cia, c.fecha, c.tipo), S(c.esperado)) << c.esperado;
    // Four counter rows: AB0001 in 2024 and in 2025, AB0002 in 2024, and XY0001 in 1999.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVCiaFolio")), 4);
    EXPECT_EQ(count(S("SELECT FolioContrato FROM KRVCiaFolio WHERE Clave = 'AB0001' AND PeriodoAge = 2024")),
              2);
    // The audit reference joins company, office and number with hyphens.
    EXPECT_EQ(audit().first(), S("Alta Contrato: AB0001-01-AB-24-001-OB"));
}

TEST_F(ContratoTest, EditingKeepsTheNumberAndStampsAndAuditsTheChange) {
    const QString numero = nuevo("AB0001", QDate(2024, 5, 10));
    // A second user makes the edit, so the creator and the one who changed it can be told apart.
    ctx->usuario.Usuario = S("LUIS GOMEZ");
    Dataset ds(*ctx, S("KRVContrato"));
    ds.open(S("Contrato = ?"), {numero});
    ds.edit();
    ds.setValue(S("Nombre"), S("CIMENTACION TORRE B"));
    ds.post();
    EXPECT_EQ(ds.text(S("Contrato")), numero);
    EXPECT_EQ(ds.text(S("Capturo")), S("ANA LOPEZ"));
    EXPECT_EQ(ds.text(S("CapturoCambio")), S("LUIS GOMEZ"));
    // Editing draws no number, so the only counter still reads 1.
    EXPECT_EQ(count(S("SELECT FolioContrato FROM KRVCiaFolio")), 1);
    EXPECT_EQ(audit(), (QStringList{S("Alta Contrato: AB0001-01-AB-24-001-OB"),
                                    S("Modificó Contrato: AB0001-01-AB-24-001-OB")}));
}

TEST_F(ContratoTest, ATypedNumberIsKeptAndCheckedBeforeUse) {
    EXPECT_EQ(nuevo("AB0001", QDate(2024, 5, 10), "OBRA CIVIL", "C-100"), S("C-100"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVCiaFolio")), 0); // no number was drawn
    // Refused numbers: empty, blank, the default NA, one already used in AB0001, and a
    // 16-character one. A 15-character number passes.
    const struct {
        const char* numero;
        bool valido;
    } casos[] = {{"", false},
                 {"  ", false},
                 {"NA", false},
                 {"C-100", false},
                 {"1234567890123456", false},
                 {"C-101", true},
                 {"123456789012345", true}};
    for (const auto& c : casos) {
        const QString problema = VerificaNumeroContrato(db(), S("AB0001"), S(c.numero));
        EXPECT_EQ(problema.isEmpty(), c.valido) << c.numero << " " << problema.toStdString();
    }
    // The same number in another company is free.
    EXPECT_TRUE(VerificaNumeroContrato(db(), S("AB0002"), S("C-100")).isEmpty());
}

TEST_F(ContratoTest, StartAndEndDatesAreCheckedBeforeANumberIsDrawn) {
    const QDate d(2024, 3, 1);
    // A start date needs an end date and must not be after it. An end alone, or no dates at all,
    // is accepted.
    const struct {
        QDate inicio, fin;
        bool aceptado;
    } casos[] = {
        {d, d, true},             // the same day
        {d, d.addDays(1), true},  // in order
        {QDate(), QDate(), true}, // neither
        {QDate(), d, true},       // an end alone
        {d, QDate(), false},      // a start without an end
        {d.addDays(1), d, false}, // out of order
    };
    int numerados = 0;
    for (const auto& c : casos) {
        ui.clear();
        Dataset ds(*ctx, S("KRVContrato"));
        ds.open(S("1 = 0"));
        ds.append();
        llena(ds, d);
        // An invalid date is stored as null.
        ds.setValue(S("FechaInicio"), c.inicio.isValid() ? QVariant(c.inicio) : QVariant());
        ds.setValue(S("FechaFin"), c.fin.isValid() ? QVariant(c.fin) : QVariant());
        if (c.aceptado) {
            EXPECT_NO_THROW(ds.post());
            ++numerados;
            EXPECT_TRUE(ui.messages.isEmpty());
        } else {
            // A refused post throws Abort, shows the message and leaves the record in insert
            // state.
            EXPECT_THROW(ds.post(), Abort);
            EXPECT_EQ(ui.messages,
                      QStringList{S("Fecha de Inicio debe ser menor a Fecha Fin. No Factible...")});
            EXPECT_EQ(ds.state(), Dataset::State::Insert);
        }
    }
    // The counter equals the number of stored contracts, so refused posts drew no number and the
    // dates are checked before the draw.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContrato")), numerados);
    EXPECT_EQ(count(S("SELECT FolioContrato FROM KRVCiaFolio")), numerados);
}

TEST_F(ContratoTest, RequiredFieldsAreRefusedByName) {
    Dataset ds(*ctx, S("KRVContrato"));
    ds.open(S("1 = 0"));
    for (const char* campo : {"Nombre", "TipoContrato", "Proveedor", "ProveedorNombre", "Responsable"}) {
        ui.clear();
        ds.append();
        llena(ds, QDate(2024, 1, 1));
        // Blanks one required field at a time. The Abort names that field, and the message embeds
        // the same name.
        ds.setValue(S(campo), QString());
        try {
            ds.post();
            ADD_FAILURE() << campo << " was accepted";
        } catch (const Abort& a) {
            EXPECT_EQ(a.campo(), S(campo));
        }
        EXPECT_EQ(ui.messages, QStringList{S("Falta Capturar %1 de Contrato. No Factible...").arg(S(campo))});
        // Cancel drops the refused record, so the next append starts clean.
        ds.cancel();
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVContrato")), 0);
}

TEST_F(ContratoTest, AnnexesAreCompleteOnlyWhenEveryOneWasDelivered) {
    const QString contrato = nuevo("AB0001", QDate(2024, 5, 10));
    Dataset cab(*ctx, S("KRVContrato"));
    cab.open(S("Contrato = ?"), {contrato});
    Dataset anexos(*ctx, S("KRVContratoAnexo"));
    anexos.setMaster(&cab, {S("Cia"), S("Oficina"), S("Contrato")});
    anexos.open();
    const auto completos = [&] {
        return count(S("SELECT FormatoAnexosCompletos FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND "
                       "Contrato = ?"),
                     clave(contrato));
    };
    // Set to 1 by hand, so the later zero shows that adding undelivered annexes recomputes it.
    db().execute(S("UPDATE KRVContrato SET FormatoAnexosCompletos = 1"));
    for (const char* d : {"ACTA CONSTITUTIVA", "PLANOS"}) {
        anexos.append();
        anexos.setValue(S("Descripcion"), S(d));
        anexos.post();
    }
    // The annexes are numbered 1 and 2 within the contract.
    EXPECT_EQ(anexos.integer(S("Documento")), 2);
    EXPECT_EQ(completos(), 0);
    anexos.first();
    anexos.edit();
    anexos.setValue(S("Entregado"), 1);
    anexos.post();
    EXPECT_EQ(completos(), 0); // one of two
    anexos.last();
    anexos.edit();
    anexos.setValue(S("Entregado"), 1);
    anexos.post();
    EXPECT_EQ(completos(), 1);
    // remove deletes the current record, which is the last one just posted.
    anexos.remove();
    EXPECT_EQ(completos(), 1); // the one left was delivered
    anexos.remove();
    EXPECT_EQ(completos(), 0); // none: not complete
}

TEST_F(ContratoTest, SurveysGiveTheAverageAndTheLatestDateAndDeletingAllResets) {
    const QString contrato = nuevo("AB0001", QDate(2024, 5, 10));
    Dataset cab(*ctx, S("KRVContrato"));
    cab.open(S("Contrato = ?"), {contrato});
    Dataset encuestas(*ctx, S("KRVContratoCalificacion"));
    encuestas.setMaster(&cab, {S("Cia"), S("Oficina"), S("Contrato")});
    encuestas.open();
    const auto resumen = [&] {
        QSqlQuery q =
            db().exec(S("SELECT Encuesta, UltimaEncuesta, CalificacionPromedio FROM KRVContrato WHERE "
                        "Cia = ? AND Oficina = ? AND Contrato = ?"),
                      clave(contrato));
        EXPECT_TRUE(q.next());
        QDate f = q.value(1).toDate();
        // When the value does not convert to a date directly, its first ten characters are read as
        // an ISO date.
        if (!f.isValid()) f = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
        return std::tuple<int, QDate, double>(q.value(0).toInt(), f, q.value(2).toDouble());
    };
    // The later survey is typed first: the last one posted is not the latest.
    const struct {
        double calificacion;
        QDate fecha;
    } filas[] = {{8, QDate(2024, 9, 30)}, {9, QDate(2024, 6, 1)}};
    for (const auto& f : filas) {
        encuestas.append();
        // A new survey takes the supplier from its contract.
        EXPECT_EQ(encuestas.text(S("Proveedor")), S("0001"));
        encuestas.setValue(S("Calificacion"), f.calificacion);
        encuestas.setValue(S("FechaEncuesta"), f.fecha);
        encuestas.post();
    }
    EXPECT_EQ(encuestas.integer(S("Folio")), 2);
    // The average of 8 and 9 is 8.5, and the latest date is 2024-09-30 even though that survey was
    // posted first.
    EXPECT_EQ(resumen(), std::make_tuple(1, QDate(2024, 9, 30), 8.5));

    encuestas.append();
    encuestas.setValue(S("Calificacion"), 9.0);
    encuestas.setValue(S("FechaEncuesta"), QDate(2024, 7, 1));
    encuestas.post();
    // (8 + 9 + 9) / 3 = 8.666… is stored as 8.6667.
    EXPECT_EQ(resumen(), std::make_tuple(1, QDate(2024, 9, 30), 8.6667)); // four decimals

    while (!encuestas.isEmpty())
        encuestas.remove();
    // Deleting every survey clears the flag, the date and the average.
    EXPECT_EQ(resumen(), std::make_tuple(0, QDate(), 0.0));
}

// The revised amount is 90 + 10 = 100, and the available amount is 100 less committed. The status
// stays true down to -0.01, so -0.005 and -0.01 are green while -0.02 and -0.0101 are red.
TEST_F(ContratoTest, AvailableAmountCountsDownToMinusOneCent) {
    const struct {
        const char* comprometido;
        const char* disponible;
        bool estatus;
    } casos[] = {{"100", "0", true},
                 {"100.005", "-0.005", true},
                 {"100.01", "-0.01", true},
                 {"100.02", "-0.02", false},
                 {"100.0101", "-0.0101", false}};
    for (const auto& c : casos) {
        db().execute(S("DELETE FROM KRVContrato"));
        db().execute(S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Monto, MontoAgregado, Comprometido, "
                       "Pagado, IvaPorc, AnticipoPorc, RetencionPorc, Paridad) VALUES ('AB0001', '01', 'C1', "
                       "90, 10, ?, "
                       "0, 16, 0, 0, 1)"),
                     {m(c.comprometido).toSqlText()});
        Dataset ds(*ctx, S("KRVContrato"));
        ds.open();
        EXPECT_EQ(ds.calc(S("Disponible")).value<Money>(), m(c.disponible)) << c.comprometido;
        EXPECT_EQ(ds.calc(S("EstatusDisponible")).toBool(), c.estatus) << c.comprometido;
    }
}

TEST_F(ContratoTest, CalculatedAmountsFollowTheirFormulas) {
    ImportesContrato i;
    i.monto = m("116");
    i.montoAgregado = m("10");
    i.comprometido = m("20");
    i.pagado = m("30");
    i.montoRevisado = m("126");
    i.montoDolares = m("58");
    i.montoDolaresAgregado = m("2");
    i.montoDolaresEjercido = m("15");
    i.montoDolaresComprometido = m("5");
    i.retencionIVA = m("4");
    i.retencionISR = m("2");
    i.retencionFG = m("8");
    i.amortizadoFG = m("6");
    i.ivaPorc = 16;
    i.anticipoPorc = 10;
    i.retencionPorc = 5;
    i.paridad = 20;
    // 116 at 16% VAT is 100 before tax, and 58 is 50. The 126 revised, less committed 20 and paid
    // 30, leaves 76. The retentions 4 + 2 come off committed (14) and are added to paid (36),
    // which leaves 90. Dollars revised are 58 + 2 = 60; less the 15 exercised that is 45, and less
    // the 5 committed as well it is 40. The peso retentions 4 and 6 at a rate of 20 are 0.2 and
    // 0.3.
    CalculoContrato c = CalculaContrato(i);
    EXPECT_FALSE(c.fallo);
    EXPECT_EQ(*c.montoSIva, m("100"));
    EXPECT_EQ(*c.montoDolaresSIva, m("50"));
    EXPECT_EQ(*c.anticipoMonto, m("10"));
    EXPECT_EQ(*c.retencionMonto, m("5"));
    EXPECT_EQ(*c.ivaMonto, m("16"));
    EXPECT_EQ(*c.ivaMontoDolares, m("8"));
    EXPECT_EQ(*c.disponible, m("76"));
    EXPECT_EQ(*c.comprometidoSRet, m("14"));
    EXPECT_EQ(*c.ejercidoSRet, m("36"));
    EXPECT_EQ(*c.disponibleSRet, m("90"));
    EXPECT_EQ(*c.disponible2, m("90"));
    EXPECT_EQ(*c.montoDolaresRevisado, m("60"));
    EXPECT_EQ(*c.montoDolaresRestante, m("45"));
    EXPECT_EQ(*c.disponibleDolares, m("40"));
    EXPECT_EQ(*c.retencionIVADolares, m("0.2"));
    EXPECT_EQ(*c.amortizadoFGDolares, m("0.3"));
    EXPECT_EQ(*c.montoDolaresComprometidoSRet, m("4.7"));
    // Paid 30 over the revised 126; dollars exercised 15 of 60 give 25, and the remaining 45 gives
    // 75.
    EXPECT_NEAR(*c.porcEjercido, 30.0 / 126.0 * 100, 1e-9);
    EXPECT_NEAR(*c.porcDolaresEjercido, 25.0, 1e-9);
    EXPECT_NEAR(*c.porcDolaresRestante, 75.0, 1e-9);

    // No rate: no dollar retentions; no revised amount: no percentages; no dollars: 0 percent.
    i.paridad = 0;
    i.montoRevisado = Money();
    i.montoDolares = Money();
    i.montoDolaresAgregado = Money();
    c = CalculaContrato(i);
    EXPECT_FALSE(c.retencionIVADolares.has_value());
    EXPECT_FALSE(c.porcEjercido.has_value());
    EXPECT_EQ(c.porcDolaresEjercido, 0.0);

    // A missing value or an impossible division: the shown amounts are 0 and not available.
    for (int caso = 0; caso < 2; ++caso) {
        ImportesContrato f = i;
        // Case 0 sets VAT to -100 percent; case 1 removes the paid amount.
        if (caso == 0)
            f.ivaPorc = -100;
        else
            f.pagado.reset();
        c = CalculaContrato(f);
        EXPECT_TRUE(c.fallo) << caso;
        EXPECT_EQ(*c.anticipoMonto, Money());
        EXPECT_EQ(*c.ivaMonto, Money());
        EXPECT_FALSE(c.estatusDisponible);
    }
}

namespace {
// A contract with every kind of detail row, stored directly.
void contratoConDetalles(Database& db, const QString& contrato, bool conObra) {
    const Binds k = {S("AB0001"), S("01"), contrato};
    // Each call inserts one header and one row in each detail table under the given number; the
    // work row is added only when asked.
    db.execute(S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Estatus) VALUES (?, ?, ?, 'CERRADO')"), k);
    if (conObra)
        db.execute(S("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra) VALUES (?, ?, ?, '0001')"),
                   k);
    db.execute(S("INSERT INTO KRVContratoSubSubCuentaA (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, "
                 "SubSubCuenta, "
                 "OrdenCambio, MontoAgregado) VALUES (?, ?, ?, '0001', '001', '01', '0001', 1, 50)"),
               k);
    db.execute(
        S("INSERT INTO KRVContratoDoc (Cia, Oficina, Contrato, Documento, Nombre) VALUES (?, ?, ?, 1, 'D')"),
        k);
    db.execute(S("INSERT INTO KRVContratoAnexo (Cia, Oficina, Contrato, Documento) VALUES (?, ?, ?, 1)"), k);
    db.execute(S("INSERT INTO KRVContratoCalificacion (Cia, Oficina, Contrato, Folio, Calificacion) VALUES "
                 "(?, ?, ?, "
                 "1, 9)"),
               k);
}
} // namespace

TEST_F(ContratoTest, DeletingAContractWithWorksIsRefusedAndWithoutWorksTakesItsDetailsButSurveys) {
    // A number holding a quote and a comment marker. It must reach the database only as a bound
    // value, or the deletion would touch other contracts.
    const QString hostil = S("' OR 1=1--");
    contratoConDetalles(db(), S("C-OBRA"), true);
    contratoConDetalles(db(), hostil, false);
    contratoConDetalles(db(), S("C-OTRO"), false);
    const auto filas = [&](const char* tabla, const QString& contrato) {
        return count(
            S("SELECT COUNT(*) FROM %1 WHERE Cia = ? AND Oficina = ? AND Contrato = ?").arg(S(tabla)),
            clave(contrato));
    };
    const char* const detalles[] = {"KRVContratoSubSubCuentaA", "KRVContratoDoc", "KRVContratoAnexo"};

    Dataset ds(*ctx, S("KRVContrato"));
    ds.open(S("Contrato = ?"), {S("C-OBRA")});
    // Refused because the contract has a work row, and nothing is removed.
    EXPECT_FALSE(EliminaContrato(*ctx, ds));
    EXPECT_EQ(ui.messages,
              QStringList{S("No Factible Eliminar porque tiene Información Asociada. Verificar...")});
    EXPECT_EQ(filas("KRVContrato", S("C-OBRA")), 1);
    for (const char* t : detalles)
        EXPECT_EQ(filas(t, S("C-OBRA")), 1) << t;

    // A number that reads like SQL deletes that contract alone.
    ds.open(S("Contrato = ?"), {hostil});
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_TRUE(EliminaContrato(*ctx, ds));
    EXPECT_EQ(filas("KRVContrato", hostil), 0);
    for (const char* t : detalles)
        EXPECT_EQ(filas(t, hostil), 0) << t;
    EXPECT_EQ(filas("KRVContratoCalificacion", hostil), 1); // surveys stay
    for (const QString& otro : {S("C-OBRA"), S("C-OTRO")}) {
        EXPECT_EQ(filas("KRVContrato", otro), 1);
        for (const char* t : detalles)
            EXPECT_EQ(filas(t, otro), 1) << t;
    }
    // Only the deletion that succeeded is audited.
    EXPECT_EQ(audit(), QStringList{S("Baja Contrato: AB0001-01-") + hostil});
}

TEST_F(ContratoTest, DocumentsAreNumberedPerContractWithASafeStoredName) {
    const QString contrato = nuevo("AB0001", QDate(2024, 5, 10));
    Dataset cab(*ctx, S("KRVContrato"));
    cab.open(S("Contrato = ?"), {contrato});
    Dataset docs(*ctx, S("KRVContratoDoc"));
    docs.setMaster(&cab, {S("Cia"), S("Oficina"), S("Contrato")});
    docs.open();
    for (int i = 0; i < 2; ++i) {
        docs.append();
        docs.setValue(S("Descripcion"), S("PLANO"));
        docs.setValue(S("Tipo"), S("PLANOS"));
        docs.post();
    }
    EXPECT_EQ(docs.integer(S("Documento")), 2);
    // The stored name is Cont-, the contract number, and the document number padded to two digits.
    EXPECT_EQ(docs.text(S("Nombre")), S("Cont-AB-24-001-OB-02"));
    // Each '.' and '/' of ../x/y becomes '_', which gives Cont-___x_y-03.
    EXPECT_EQ(NombreDocumentoContrato(S("../x/y"), 3), S("Cont-___x_y-03"));
}

// Four clients draw contract numbers of one company in a year nobody used yet: each number is
// given once, they run 1..N without gaps, and the year's counter is one row.
TEST_F(ContratoTest, ConcurrentClientsDrawDistinctConsecutiveNumbersFromOneCounterRow) {
    constexpr int Clients = 4;
    constexpr int Draws = 6;
    std::mutex mutex;
    QStringList numbers;
    QStringList failures;
    std::vector<std::thread> threads;
    const ConnectionSettings settings = tdb->settings();
    const QString folder = tdb->folder();
    for (int c = 0; c < Clients; ++c) {
        // Each thread opens its own connection, message port and context, so the draws come from
        // separate clients.
        threads.emplace_back([&] {
            try {
                auto conn = Database::open(settings);
                ScriptedUiPort port;
                AppContext client(*conn, port, folder);
                prepara(client);
                Dataset ds(client, S("KRVContrato"));
                ds.open(S("1 = 0"));
                QStringList mine;
                for (int i = 0; i < Draws; ++i) {
                    ds.append();
                    // A year no other test uses, so the counter row is created while the clients
                    // compete.
                    llena(ds, QDate(2031, 2, 3));
                    ds.post();
                    mine << ds.text(S("Contrato"));
                }
                // Results are merged under the mutex, and any message shown to a client counts as
                // a failure.
                std::lock_guard lock(mutex);
                numbers += mine;
                failures += port.messages;
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                failures << QString::fromUtf8(e.what());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(S("; ")).toStdString();
    QStringList expected;
    for (int n = 1; n <= Clients * Draws; ++n)
        expected << S("AB-31-%1-OB").arg(n, 3, 10, QLatin1Char('0'));
    // Once sorted, the numbers must run exactly from AB-31-001-OB to AB-31-024-OB, with no
    // duplicate and no gap.
    numbers.sort();
    EXPECT_EQ(numbers, expected);
    // One counter row, and it ends at 4 × 6 = 24.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KRVCiaFolio WHERE Clave = 'AB0001' AND PeriodoAge = 2031")), 1);
    EXPECT_EQ(count(S("SELECT FolioContrato FROM KRVCiaFolio WHERE Clave = 'AB0001' AND PeriodoAge = 2031")),
              Clients * Draws);
}
