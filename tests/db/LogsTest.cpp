/*
 * Tests the session context's two text logs, rastreo for tracing and logExcel for imports, and the
 * audit rows that RegistraLogUsuario and reportaError write to KRVUsuarioLog. The fixture pins
 * both log clocks to a fixed moment so stamps are predictable. Each test enables writing with
 * setTraceEnabled first, since nothing is written before that.
 */
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace krv3;

namespace {
// Reads a file as UTF-8 lines. A missing file gives an empty list, and a trailing newline adds no
// empty last entry; blank lines in the middle are kept.
QStringList lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

class LogsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        const QDateTime when(QDate(2019, 3, 5), QTime(14, 7, 59));
        // Stamps show minutes only, so 14:07:59 appears as 14:07.
        ctx->rastreo.setClock([when] { return when; });
        ctx->logExcel.setClock([when] { return when; });
    }
};
} // namespace

TEST_F(LogsTest, NothingIsTracedBeforeLogin) {
    ctx->rastreo.EscribeRastreo(QStringLiteral("antes"));
    ctx->logExcel.EscribeLogExcel(QStringLiteral("antes"), true);
    EXPECT_FALSE(QFile::exists(ctx->rastreo.path()));
    EXPECT_FALSE(QFile::exists(ctx->logExcel.path()));
}

TEST_F(LogsTest, TraceLinesCarryTheStampAfterTheText) {
    ctx->setTraceEnabled(true);
    ctx->rastreo.EscribeRastreo(QStringLiteral("Inicio KRVCompras. Fecha EXE: 01/12/2026"));
    // Empty text writes an empty line with no stamp.
    ctx->rastreo.EscribeRastreo(QString());
    ctx->rastreo.EscribeRastreo(QStringLiteral("Fin"));
    EXPECT_EQ(lines(ctx->rastreo.path()),
              (QStringList{QStringLiteral("Inicio KRVCompras. Fecha EXE: 01/12/2026 - 05/Mar/2019 14:07"),
                           QString(), QStringLiteral("Fin - 05/Mar/2019 14:07")}));
    EXPECT_TRUE(ctx->rastreo.path().endsWith(QLatin1String("/KRV3.Log")));
}

TEST_F(LogsTest, ImportLogPutsTheStampFirst) {
    ctx->setTraceEnabled(true);
    ctx->logExcel.EscribeLogExcel(QStringLiteral("Renglón 4 importado"), true);
    // Passing false writes the text alone, without the leading stamp.
    ctx->logExcel.EscribeLogExcel(QStringLiteral("sin sello"), false);
    EXPECT_EQ(lines(ctx->logExcel.path()),
              (QStringList{QStringLiteral("05/Mar/2019 14:07 - Renglón 4 importado"),
                           QStringLiteral("sin sello")}));
    EXPECT_TRUE(ctx->logExcel.path().endsWith(QLatin1String("/KRV3ImpExcel.Log")));
}

TEST_F(LogsTest, UnwritableTraceShowsTwoMessagesAndGoesOn) {
    // Each failed write shows two messages, and the second write is still attempted after the
    // first fails, so two writes give four messages.
    if (::geteuid() == 0) {
        // root writes through permissions: make the log a folder instead so opening it fails.
        QDir().mkpath(ctx->rastreo.path());
    } else {
        QFile f(ctx->rastreo.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        f.setPermissions(QFileDevice::ReadOwner);
    }
    ctx->setTraceEnabled(true);
    ctx->rastreo.EscribeRastreo(QStringLiteral("uno"));
    ctx->rastreo.EscribeRastreo(QStringLiteral("dos"));
    ASSERT_EQ(ui.messages.size(), 4);
    EXPECT_EQ(ui.messages.at(0), QStringLiteral("Error al Escribir Archivo de Rastreo KRV3.Log"));
    EXPECT_EQ(ui.messages.at(2), QStringLiteral("Error al Escribir Archivo de Rastreo KRV3.Log"));
}

TEST_F(LogsTest, AuditRowCarriesTheSessionAndCutsTheTextAt200) {
    ctx->usuario.UserId = QStringLiteral("JPEREZ");
    ctx->usuario.Usuario = QStringLiteral("JUAN PEREZ");
    ctx->usuario.NumAcceso = 12;
    ctx->usuario.TipoObra = QStringLiteral("CONSTRUCCION");
    ctx->programa.FechaEXE = QDateTime(QDate(2026, 11, 30), QTime(8, 0));
    // Text of 300 characters is cut to 200 in Referencia. The 'x' row sorts after "Inicio" under
    // DESC, so it comes first.
    const QString longText = QString(300, QLatin1Char('x'));
    ctx->RegistraLogUsuario(longText, false);
    ctx->RegistraLogUsuario(QStringLiteral("Inicio"), false);

    QSqlQuery q = db().exec(
        QStringLiteral("SELECT UserId, NumAcceso, Usuario, ExeNombre, ExeFecha, DBRevisionFecha, TipoObra, "
                       "Referencia, Error, FechaHora FROM KRVUsuarioLog ORDER BY Referencia DESC"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("JPEREZ"));
    EXPECT_EQ(q.value(1).toInt(), 12);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("JUAN PEREZ"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("KRVCompras"));
    EXPECT_EQ(q.value(4).toDateTime(), QDateTime(QDate(2026, 11, 30), QTime(8, 0)));
    // No parameters are loaded in this test, and the revision column holds 1900-01-01.
    EXPECT_EQ(q.value(5).toDateTime().date(), QDate(1900, 1, 1));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("CONSTRUCCION"));
    EXPECT_EQ(q.value(7).toString(), QString(200, QLatin1Char('x')));
    EXPECT_EQ(q.value(8).toInt(), 0);
    QDateTime stamp = q.value(9).toDateTime();
    // Some drivers return FechaHora as text, so the value is parsed as ISO with milliseconds. The
    // row is stamped with the real clock, not the pinned one, so it only has to be within 120
    // seconds of now.
    if (!stamp.isValid()) stamp = QDateTime::fromString(q.value(9).toString(), Qt::ISODateWithMs);
    EXPECT_LE(std::abs(stamp.secsTo(QDateTime::currentDateTime())), 120);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("Inicio"));
}

TEST_F(LogsTest, AuditWithTheDatabaseGoneIsReportedAndTheCallerGoesOn) {
    ctx->setTraceEnabled(true);
    // With the connection closed, the failed audit shows two messages and traces two lines, and
    // the call returns normally.
    db().handle().close();
    ctx->RegistraLogUsuario(QStringLiteral("Baja OC: CIA1-01-5"), false);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.first(), QStringLiteral("Error 2 al Escribir Log de Usuario en SQL. Verificar"));
    const QStringList traced = lines(ctx->rastreo.path());
    ASSERT_EQ(traced.size(), 2);
    EXPECT_TRUE(traced.first().startsWith(QLatin1String("Error 2 al Escribir Log de Usuario en SQL - ")));
}

TEST_F(LogsTest, ErrorPatternTracesShowsAndAudits) {
    ctx->setTraceEnabled(true);
    // reportaError shows the title and detail, beeps once, traces each as its own line and audits
    // both as error rows with Error = 1.
    ctx->reportaError(QStringLiteral("Error al Grabar Obra"), QStringLiteral("disk full"));
    EXPECT_EQ(ui.messages,
              (QStringList{QStringLiteral("Error al Grabar Obra"), QStringLiteral("disk full")}));
    EXPECT_EQ(ui.beeps, 1);
    const QStringList traced = lines(ctx->rastreo.path());
    ASSERT_EQ(traced.size(), 2);
    EXPECT_TRUE(traced.at(0).startsWith(QLatin1String("Error al Grabar Obra - ")));
    EXPECT_TRUE(traced.at(1).startsWith(QLatin1String("disk full - ")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Error = 1")).toInt(), 2);

    // A false third argument records the audit row with Error = 0.
    ctx->reportaError(QStringLiteral("Aviso"), QStringLiteral("detalle"), false);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT Error FROM KRVUsuarioLog WHERE Referencia = 'Aviso'")).toInt(), 0);
}
