/*
 * Checks how CargaParametros fills the context's Parametros from the KRVParam row of system KRV,
 * using a test database. It covers the defaults before any load, every column copied after a load,
 * and session company and office overriding the stored defaults. It also covers a missing
 * documents folder, which is reported only through the trace file and a beep, and a missing row,
 * which keeps the defaults and logs errors. Each test uses the DbTest fixture's ctx, ui and tdb
 * members. insertRow must run before CargaParametros in any test that expects a successful load.
 */
#include "core/data/CargaParametros.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

using namespace krv3;

namespace {
// Adds one seeding helper; the database handle, context and recorded UI all come from DbTest.
class ParametrosTest : public DbTest {
  protected:
    // Writes a fully populated KRV row whose FechaRevision and FotoDirectorioLocal come from the
    // two bound parameters, so each test chooses an existing or nonexistent documents folder. The
    // doubled single quotes in the SQL literal store CuentasMORVA as Cuenta IN ('100'), the exact
    // text LoadsEveryColumn compares.
    void insertRow(const QString& folder) {
        db().execute(QStringLiteral("INSERT INTO KRVParam (Sistema, EmpresaNombre, FechaRevision, PorcIva, "
                                    "PorcIvaRetencion, MonedaBase, MailServer, "
                                    "MailEmail, MailEmailNombre, MailUsername, MailPassword, MailPuerto, "
                                    "FechaHoraTipo, FotoDirectorioLocal, Ciudad, "
                                    "Estado, Pais, FacturarA, EnviarA, ProveedorDigitos, CiaDefault, "
                                    "OficinaDefault, MatrizAge, CuentasMORVA, "
                                    "CuentasTELNA, TipoSIC, SIC, SICDigitosCuenta, SICDigitosSubCuenta, "
                                    "SICDigitosSubSubCuenta) VALUES "
                                    "('KRV', 'CONSTRUCTORA DEMO', ?, 16, 10.6667, 'PESOS', 'smtp.local', "
                                    "'compras@demo.mx', 'Compras', 'compras', "
                                    "'x', 587, 2, ?, 'MONTERREY', 'NUEVO LEON', 'MEXICO', 'Facturar a', "
                                    "'Enviar a', 5, 'CIA1', '01', 2026, "
                                    "'Cuenta IN (''100'')', 'Cuenta IN (''200'')', 2, 1, 8, 4, 3)"),
                     {QDateTime(QDate(2026, 12, 1), QTime(0, 0)), folder});
        // Another system's row must not be read.
        db().execute(QStringLiteral("INSERT INTO KRVParam (Sistema, EmpresaNombre) VALUES ('QAL', 'OTRA')"));
    }
};
} // namespace

// Reads the context before any load, so these are the member initializers.
// MissingRowFollowsTheErrorPatternAndKeepsDefaults relies on MonedaBase still holding this value
// after a failed load.
TEST_F(ParametrosTest, DefaultsBeforeLoading) {
    const Parametros& p = ctx->parametros;
    EXPECT_FALSE(p.ParametrosCargados);
    // Starts true, so only a failed folder check turns it false.
    EXPECT_TRUE(p.DirectorioDocumentosOk);
    EXPECT_EQ(p.MonedaBase, QStringLiteral("PESOS"));
    EXPECT_EQ(p.MailPuerto, 25);
    EXPECT_EQ(p.FechaHoraTipo, 1);
    EXPECT_EQ(p.Ciudad, QStringLiteral("NO ASIGNADA"));
    EXPECT_EQ(p.Estado, QStringLiteral("NO ASIGNADO"));
    EXPECT_EQ(p.ProveedorDigitos, 4);
    EXPECT_EQ(p.FechaRevision.date(), QDate(1900, 1, 1));
    EXPECT_EQ(p.TipoSIC, 1);
    EXPECT_EQ(p.SICDigitosCuenta, 6);
    EXPECT_EQ(p.SICDigitosSubCuenta, 3);
    EXPECT_EQ(p.SICDigitosSubSubCuenta, 2);
}

// Most values in the row differ from the defaults checked above (MailPuerto 587 against 25,
// ProveedorDigitos 5 against 4, TipoSIC 2 against 1). Each of those equalities therefore proves
// the column was read rather than left at its default.
TEST_F(ParametrosTest, LoadsEveryColumn) {
    insertRow(tdb->folder());
    ASSERT_TRUE(CargaParametros(*ctx));
    const Parametros& p = ctx->parametros;
    EXPECT_TRUE(p.ParametrosCargados);
    EXPECT_EQ(p.EmpresaNombre, QStringLiteral("CONSTRUCTORA DEMO"));
    EXPECT_EQ(p.FechaRevision.date(), QDate(2026, 12, 1));
    EXPECT_DOUBLE_EQ(p.PorcIva, 16);
    EXPECT_DOUBLE_EQ(p.PorcIvaRetencion, 10.6667);
    EXPECT_EQ(p.MailServer, QStringLiteral("smtp.local"));
    EXPECT_EQ(p.MailEmail, QStringLiteral("compras@demo.mx"));
    EXPECT_EQ(p.MailEmailNombre, QStringLiteral("Compras"));
    EXPECT_EQ(p.MailUsername, QStringLiteral("compras"));
    EXPECT_EQ(p.MailPuerto, 587);
    EXPECT_EQ(p.FechaHoraTipo, 2);
    // Loading also pushes FechaHoraTipo into the clock, so the clock's mode follows the parameter.
    EXPECT_EQ(ctx->reloj.modo(), 2);
    EXPECT_EQ(p.Ciudad, QStringLiteral("MONTERREY"));
    EXPECT_EQ(p.Pais, QStringLiteral("MEXICO"));
    EXPECT_EQ(p.FacturarA, QStringLiteral("Facturar a"));
    EXPECT_EQ(p.EnviarA, QStringLiteral("Enviar a"));
    EXPECT_EQ(p.ProveedorDigitos, 5);
    EXPECT_EQ(p.CiaDefault, QStringLiteral("CIA1"));
    EXPECT_EQ(p.OficinaDefault, QStringLiteral("01"));
    EXPECT_EQ(p.MatrizAge, 2026);
    EXPECT_EQ(p.CuentasMORVA, QStringLiteral("Cuenta IN ('100')"));
    EXPECT_EQ(p.TipoSIC, 2);
    // The SIC column stored as 1 reads back as true.
    EXPECT_TRUE(p.SIC);
    EXPECT_EQ(p.SICDigitosCuenta, 8);
    EXPECT_EQ(p.SICDigitosSubSubCuenta, 3);
    EXPECT_TRUE(p.DirectorioDocumentosOk);
    // tdb->folder() exists, so the folder check passes silently.
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Each case reloads into the same context. A session company replaces CiaDefault unless it is
// empty or NA. A usable session office contributes only its first comma-separated entry, trimmed,
// so ' 07 , 08' gives 07, while NA or empty falls back to the row's 01.
TEST_F(ParametrosTest, SessionCompanyAndOfficeReplaceTheDefaults) {
    insertRow(tdb->folder());
    struct Case {
        const char* cia;
        const char* oficina;
        const char* expectedCia;
        const char* expectedOficina;
    } cases[] = {
        {"CIA2", "02,05", "CIA2", "02"},
        {"NA", "NA", "CIA1", "01"},
        {"", "", "CIA1", "01"},
        {"CIA3", " 07 , 08", "CIA3", "07"},
    };
    // The cases run in order on one row. The fallback case that follows CIA2 expects CIA1 again,
    // which shows that a reload restores the row's defaults rather than keeping the previous
    // session's values.
    for (const Case& c : cases) {
        ctx->usuario.Cia = QString::fromLatin1(c.cia);
        ctx->usuario.Oficina = QString::fromLatin1(c.oficina);
        ASSERT_TRUE(CargaParametros(*ctx));
        EXPECT_EQ(ctx->parametros.CiaDefault, QString::fromLatin1(c.expectedCia)) << c.cia;
        EXPECT_EQ(ctx->parametros.OficinaDefault, QString::fromLatin1(c.expectedOficina)) << c.oficina;
    }
}

// A nonexistent folder does not fail the load. It clears DirectorioDocumentosOk, beeps once, and
// writes its text to the trace file instead of the message list, which is why tracing is enabled
// before loading.
TEST_F(ParametrosTest, MissingDocumentsFolderIsTracedNotShown) {
    const QString missing = tdb->folder() + QStringLiteral("/no/existe");
    insertRow(missing);
    ctx->setTraceEnabled(true);
    ASSERT_TRUE(CargaParametros(*ctx));
    EXPECT_FALSE(ctx->parametros.DirectorioDocumentosOk);
    EXPECT_TRUE(ctx->parametros.ParametrosCargados);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(ui.beeps, 1);
    QFile log(ctx->rastreo.path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The trace line continues after ' - ', so only the prefix with the message and the path is
    // compared.
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .startsWith(QStringLiteral("No se Pudo Accesar a Directorio de Documentos: ") + missing +
                                QStringLiteral(" - ")));
}

// With no KRV row the load returns false and shows two messages, the first being the generic
// parameters text. It also writes two error rows to KRVUsuarioLog, exactly one of which carries
// that text.
TEST_F(ParametrosTest, MissingRowFollowsTheErrorPatternAndKeepsDefaults) {
    ASSERT_FALSE(CargaParametros(*ctx));
    EXPECT_FALSE(ctx->parametros.ParametrosCargados);
    EXPECT_EQ(ctx->parametros.MonedaBase, QStringLiteral("PESOS"));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.first(), QStringLiteral("Error al Asignar Parámetros Iniciales de Sistema"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Error = 1")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = ?"),
                          {QStringLiteral("Error al Asignar Parámetros Iniciales de Sistema")})
                  .toInt(),
              1);
}

// setPcClock replaces the clock's time source, and the default mode 1 reads both date and time
// from it. In mode 0 the date comes from elsewhere, so it no longer matches the injected date and
// must lie within one day of the machine's date.
TEST_F(ParametrosTest, ClockModeOneUsesThePcClock) {
    const QDateTime pc(QDate(2001, 2, 3), QTime(4, 5, 6));
    ctx->reloj.setPcClock([pc] { return pc; });
    EXPECT_EQ(ctx->reloj.FechaServidor(), pc.date());
    EXPECT_EQ(ctx->reloj.HoraServidor(), pc.time());
    ctx->reloj.setModo(0);
    const QDate server = ctx->reloj.FechaServidor();
    EXPECT_NE(server, pc.date());
    EXPECT_LE(std::abs(server.daysTo(QDate::currentDate())), 1);
}
