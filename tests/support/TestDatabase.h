#pragma once

#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "tests/support/ScriptedUiPort.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace krv3 {

// The engine the database tests run on: KRV3_TEST_ENGINE=sqlite (default) or pg; the
// PostgreSQL server is named by KRV3_TEST_PG ("host=... port=... dbname=... user=... password=...").
Engine testEngine();
bool testEngineAvailable();
// Parses KRV3_TEST_PG into connection settings (without a schema).
ConnectionSettings pgSettingsFromEnvironment();

// A fresh database with the whole schema: a file in a temporary folder on SQLite, a schema
// of its own on PostgreSQL (dropped afterwards), so tests never see each other's rows.
class TestDatabase {
  public:
    // install=false leaves the database empty (for tools that create the schema themselves).
    explicit TestDatabase(bool install = true);
    ~TestDatabase();

    const ConnectionSettings& settings() const { return settings_; }
    Database& db() { return *db_; }
    // Another connection to the same database, as a second client would have.
    std::unique_ptr<Database> connect() const;
    QString folder() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    ConnectionSettings settings_;
    std::unique_ptr<Database> admin_;
    std::unique_ptr<Database> db_;
};

// Fixture: a fresh database, a scripted screen and a session context over them.
class DbTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    Database& db() { return tdb->db(); }
    std::unique_ptr<TestDatabase> tdb;
    ScriptedUiPort ui;
    std::unique_ptr<AppContext> ctx;
};

} // namespace krv3
