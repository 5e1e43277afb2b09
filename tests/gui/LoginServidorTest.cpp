// The shared server from scratch, as the README tells it: krv3-admin seeds the demo on the
// server, and the login dialog logs a demo user in, reconnecting with the parameter row's account.
#include "core/data/CargaParametros.h"
#include "core/session/LoginSettings.h"
#include "core/session/Sesion.h"
#include "tests/support/TestDatabase.h"
#include "ui/session/TfmPassword.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace krv3;

namespace {

// Runs only on PostgreSQL with the server reachable; otherwise every test here is skipped before
// DbTest::SetUp, so no test database is prepared.
class LoginServidorTest : public DbTest {
  protected:
    void SetUp() override {
        if (testEngine() != Engine::PostgreSQL || !testEngineAvailable())
            GTEST_SKIP() << "runs on the PostgreSQL server named by KRV3_TEST_PG";
        DbTest::SetUp();
    }
    // Runs the admin tool on the test server and schema, with its XDG data and config folders
    // pointed at the test database's folder; returns the exit code and keeps standard error in err
    // for the failure message.
    int admin(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), tdb->folder());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tdb->folder());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KRV3_ADMIN_PATH),
                QStringList{QStringLiteral("--pg-env"), QStringLiteral("KRV3_TEST_PG"),
                            QStringLiteral("--schema"), tdb->settings().schema} +
                    args);
        // Closing stdin lets the tool see end of input at once instead of waiting for it.
        p.closeWriteChannel();
        // Waits up to two minutes.
        EXPECT_TRUE(p.waitForFinished(120000));
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    QString err;
};

} // namespace

TEST_F(LoginServidorTest, ADemoSeededByTheAdminToolLogsInThroughTheReconnectingLogin) {
    // The demo must be seeded before the dialog can find its users.
    ASSERT_EQ(admin({QStringLiteral("seed-demo")}), 0) << err.toStdString();

    TfmPassword dialog(*ctx, LoginSettings::defaults());
    dialog.show();
    QTest::keyClicks(dialog.userId(), QStringLiteral("admin"));
    QTest::keyClicks(dialog.password(), QStringLiteral("Admin.2026"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("bbAceptar")), Qt::LeftButton);

    ASSERT_EQ(dialog.result(), QDialog::Accepted) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    // The id typed in lower case comes back in upper case.
    EXPECT_EQ(ctx->usuario.UserId, QStringLiteral("ADMIN"));
    EXPECT_EQ(ctx->usuario.Usuario, QStringLiteral("ADMINISTRADOR DEMO"));
    // The session now runs on the parameter row's account, in the same schema.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT current_user")).toString(), tdb->settings().bootstrapUser());
    // The demo seeds five users.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuario")).toInt(), 5);
    // FechaEXE is set from Version::fechaExe at midnight before IniciaSesion runs, after which the
    // parameters must be loaded.
    ctx->programa.FechaEXE = QDateTime(Version::fechaExe(), QTime(0, 0));
    EXPECT_TRUE(IniciaSesion(*ctx));
    EXPECT_TRUE(ctx->parametros.ParametrosCargados);
}
