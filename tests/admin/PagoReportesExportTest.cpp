// The payment reports run by krv3-admin report export on the demo data: the payment request of a
// reception and the ageing of the scheduled payments.
#include "core/common/Formatos.h"
#include "core/payments/CalculosPago.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>

using namespace krv3;

namespace {

// Result of one run of the tool, with its output decoded as UTF-8. The default code of -1 is not
// 0, so a result that is never filled in cannot pass a check for success.
struct Corrida {
    int code = -1;
    QString out;
    QString err;
};

class PagoReportesExportTest : public ::testing::Test {
  protected:
    // Tests are skipped when no test engine is available. Otherwise `init` and then `seed-demo`
    // run through the tool itself, in that order, so both tests start on the demo data. A seeding
    // failure prints the tool's standard error.
    void SetUp() override {
        if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
        tdb = std::make_unique<TestDatabase>(false);
        ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
        const Corrida seeded = admin({QStringLiteral("seed-demo")});
        ASSERT_EQ(seeded.code, 0) << seeded.err.toStdString();
    }

    // Runs the admin binary on the same database the fixture holds. With SQLite it passes the file
    // path; otherwise it passes PostgreSQL settings through the KRV3_TEST_PG variable and the
    // schema. The connection arguments go before the command's own.
    Corrida admin(const QStringList& args) {
        QStringList connection;
        if (testEngine() == Engine::SQLite)
            connection = {QStringLiteral("--sqlite"), tdb->settings().database};
        else
            connection = {QStringLiteral("--pg-env"), QStringLiteral("KRV3_TEST_PG"), QStringLiteral("--schema"),
                          tdb->settings().schema};
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The XDG data and config homes point at the test folder, so any files the tool writes
        // stay there. QT_QPA_PLATFORM and DISPLAY are removed, so the child does not inherit the
        // parent's display settings.
        env.insert(QStringLiteral("XDG_DATA_HOME"), tdb->folder());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tdb->folder());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KRV3_ADMIN_PATH), connection + args);
        // A timeout after 60 seconds is only recorded as a failure. The exit code and output are
        // still read from whatever the process left.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Builds `report export` for system 6. --key is appended only when a key is given. For
    // example, exporta(8, 1, pdf, "CIA1-01-5") gives report export --system 6 --module 8 --report
    // 1 --out pdf --key CIA1-01-5.
    QStringList exporta(int modulo, int reporte, const QString& out, const QString& key = QString()) const {
        QStringList a{QStringLiteral("report"),   QStringLiteral("export"), QStringLiteral("--system"),
                      QStringLiteral("6"),        QStringLiteral("--module"), QString::number(modulo),
                      QStringLiteral("--report"), QString::number(reporte), QStringLiteral("--out"), out};
        if (!key.isEmpty()) a << QStringLiteral("--key") << key;
        return a;
    }

    // pdftotext writes the layout text to standard output ("-"). NFKC normalization folds
    // compatibility characters, such as ligatures, into plain letters so that contains() matches
    // them.
    QString textoPdf(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

    std::unique_ptr<TestDatabase> tdb;
};

} // namespace

// The request of a demo reception of CIA1 in pesos carries its invoice and every payment with its
// amount in words.
TEST_F(PagoReportesExportTest, ThePaymentRequestOfAReceptionPrintsItsPaymentsInWords) {
    // Takes the first CIA1 reception in pesos, by office and number, that has at least one
    // payment, so the request has payment lines to check.
    QSqlQuery q = tdb->db().exec(QStringLiteral(
        "SELECT C.Oficina, C.NumRec, C.Factura FROM KRVRecC C WHERE C.Cia = 'CIA1' AND C.Moneda = 'PESOS' AND "
        "EXISTS (SELECT 1 FROM KRVRecPago P WHERE P.Cia = C.Cia AND P.Oficina = C.Oficina AND P.NumRec = C.NumRec) "
        "ORDER BY C.Oficina, C.NumRec"));
    ASSERT_TRUE(q.next());
    const QString oficina = q.value(0).toString();
    const int numRec = q.value(1).toInt();
    const QString factura = q.value(2).toString();
    q.finish();
    const QString pdf = tdb->folder() + QStringLiteral("/solicitud.pdf");
    // The reception key is company, office and number, for example office 01 and reception 5 give
    // CIA1-01-5.
    const QString key = QStringLiteral("CIA1-%1-%2").arg(oficina).arg(numRec);
    const Corrida run = admin(exporta(8, 1, pdf, key));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("SOLICITUD DE PAGO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(factura));
    // The payments are read in Pago order. Each one must appear as a formatted amount and in
    // words, and n counts them.
    QSqlQuery pagos = tdb->db().exec(
        QStringLiteral("SELECT Monto FROM KRVRecPago WHERE Cia = 'CIA1' AND Oficina = ? AND NumRec = ? ORDER BY Pago"),
        {oficina, numRec});
    int n = 0;
    while (pagos.next()) {
        const Money monto = Money::fromVariant(pagos.value(0));
        EXPECT_TRUE(texto.contains(Formato::importe(monto))) << Formato::importe(monto).toStdString();
        // The words may wrap: their first word is enough to show the line is there.
        EXPECT_TRUE(texto.contains(MontoLetra(monto, QStringLiteral("PESOS")).section(QLatin1Char(' '), 0, 0)));
        ++n;
    }
    // Requiring at least one payment keeps the loop from passing on no rows. The footer count must
    // then equal the rows read.
    EXPECT_GT(n, 0);
    EXPECT_TRUE(texto.contains(QStringLiteral("Pagos: %1").arg(n)));
}

// The ageing report of the scheduled payments runs over the list as the window opens it.
TEST_F(PagoReportesExportTest, TheAgeingOfScheduledPaymentsListsEverySchedule) {
    const QString pdf = tdb->folder() + QStringLiteral("/antiguedad.pdf");
    // No --key is passed, so the report runs over the whole list.
    const Corrida run = admin(exporta(14, 1, pdf));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Antigüedad de Saldos por Proveedor")));
    // Counts scheduled payments of every company. The report's footer must show the same number,
    // so no scheduled payment is left out.
    const int programados =
        tdb->db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVRecPago WHERE Estatus = 'Programado'")).toInt();
    EXPECT_GT(programados, 0);
    EXPECT_TRUE(texto.contains(QStringLiteral("Pagos: %1").arg(programados))) << texto.toStdString();
}
