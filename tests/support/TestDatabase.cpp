/*
 * Chooses SQLite or PostgreSQL from KRV3_TEST_ENGINE and gives each TestDatabase its own store.
 * For SQLite this is an empty file in a temporary folder; for PostgreSQL it is a new schema
 * created through an admin connection and dropped with CASCADE in the destructor. DbTest skips
 * when PostgreSQL is chosen without KRV3_TEST_PG, then builds the database before the context and
 * releases them in reverse.
 */
#include "tests/support/TestDatabase.h"

#include "core/common/PasswordCipher.h"
#include "core/data/SchemaInstaller.h"

#include <QFile>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>

namespace krv3 {

namespace {
QAtomicInt schemaCounter;
}

Engine testEngine() {
    return qEnvironmentVariable("KRV3_TEST_ENGINE") == QLatin1String("pg") ? Engine::PostgreSQL
                                                                           : Engine::SQLite;
}

bool testEngineAvailable() {
    return testEngine() == Engine::SQLite || !qEnvironmentVariable("KRV3_TEST_PG").isEmpty();
}

ConnectionSettings pgSettingsFromEnvironment() {
    return ConnectionSettings::fromConnInfo(qEnvironmentVariable("KRV3_TEST_PG"));
}

TestDatabase::TestDatabase(bool install) {
    if (testEngine() == Engine::SQLite) {
        settings_ = ConnectionSettings::defaults();
        settings_.dataFolder = dir_.path();
        settings_.database = dir_.filePath(QStringLiteral("test.sqlite"));
        {
            QFile f(settings_.database);
            // Creates the empty file, so the database file exists before Database::open runs.
            f.open(QIODevice::WriteOnly);
        }
    } else {
        settings_ = pgSettingsFromEnvironment();
        settings_.dataFolder = dir_.path();
        admin_ = Database::open(settings_);
        // With pid 4321, milliseconds ending in 12345678 and counter 0, the schema is
        // t4321_12345678_0; the atomic counter keeps databases made in the same process and
        // millisecond distinct.
        settings_.schema = QStringLiteral("t%1_%2_%3")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
                               .arg(schemaCounter.fetchAndAddRelaxed(1));
        admin_->exec(QStringLiteral("CREATE SCHEMA ") + settings_.schema);
    }
    db_ = Database::open(settings_);
    if (install) SchemaInstaller::upgrade(*db_);
}

TestDatabase::~TestDatabase() {
    // The test connection is closed before its schema is dropped.
    db_.reset();
    if (admin_) {
        try {
            admin_->exec(QStringLiteral("DROP SCHEMA ") + settings_.schema + QStringLiteral(" CASCADE"));
        } catch (...) {
        }
    }
}

std::unique_ptr<Database> TestDatabase::connect() const {
    return Database::open(settings_);
}

void DbTest::SetUp() {
    if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
    tdb = std::make_unique<TestDatabase>();
    ctx = std::make_unique<AppContext>(tdb->db(), ui, tdb->folder());
}

void DbTest::TearDown() {
    // ctx was built on tdb's database, so it goes first.
    ctx.reset();
    tdb.reset();
}

} // namespace krv3
