/*
 * Checks ConectaBD. With the test settings it opens a second connection to a database at the
 * current schema version and shows nothing. When -d names another database, or the password is
 * wrong on PostgreSQL, it returns null and shows two messages.
 */
#include "core/data/ConectaBD.h"
#include "core/common/PasswordCipher.h"
#include "core/data/SchemaInstaller.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

class ConectaBDTest : public DbTest {};

TEST_F(ConectaBDTest, ConnectsWithTheSettings) {
    auto second = ConectaBD(tdb->settings(), ui);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->scalar(QStringLiteral("SELECT MAX(Version) FROM KRV3Esquema")).toInt(),
              SchemaInstaller::currentVersion());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ConectaBDTest, DashDSelectsAnotherDatabase) {
    ConnectionSettings s = tdb->settings();
    s.applyCommandLine({QStringLiteral("krv3"), QStringLiteral("-d"), QStringLiteral("OTHERDB")});
    EXPECT_EQ(ConectaBD(s, ui), nullptr);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.first(), QStringLiteral("Error al abrir la Base de Datos 'OTHERDB'. Verificar..."));
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(ConectaBDTest, AWrongCredentialIsReported) {
    if (testEngine() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no credential";
    ConnectionSettings s = tdb->settings();
    // The wrong password is enciphered with the settings' own key, so only the password differs.
    s.credential = Encipher(QStringLiteral("not-the-password"), s.passwordKey);
    EXPECT_EQ(ConectaBD(s, ui), nullptr);
    EXPECT_EQ(ui.messages.size(), 2);
}
