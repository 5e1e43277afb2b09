#pragma once
// What the roll-up benchmarks share: batched inserts for their synthetic trees and a fresh
// database per case (a file on SQLite, a schema on PostgreSQL).
#include "core/data/ConnectionSettings.h"
#include "core/data/Database.h"
#include "core/data/SchemaInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace krv3::bench {

// Inserts rows of `width` values in batches of a hundred.
class Cargador {
  public:
    Cargador(Database& db, const QString& head, int width) : db_(db), head_(head), width_(width) {}
    ~Cargador() { flush(); }
    void add(const Binds& row) {
        rows_ << row;
        if (rows_.size() / width_ >= 100) flush();
    }
    void flush() {
        if (rows_.isEmpty()) return;
        const int n = int(rows_.size()) / width_;
        const QString one = QStringLiteral("(") + QStringList(width_, QStringLiteral("?")).join(QStringLiteral(",")) +
                            QStringLiteral(")");
        db_.execute(head_ + QStringLiteral(" VALUES ") + QStringList(n, one).join(QStringLiteral(",")), rows_);
        rows_.clear();
    }

  private:
    Database& db_;
    QString head_;
    int width_;
    Binds rows_;
};

struct Base {
    ConnectionSettings settings;
    std::unique_ptr<Database> db;
};

// A new database named `nombre` with the schema installed: a file in dir, or a schema of the
// server named by the connection string in the environment variable connEnv.
inline Base abre(bool pg, const QString& connEnv, const QString& nombre, QTemporaryDir& dir, Database* admin) {
    Base b;
    if (pg) {
        b.settings = ConnectionSettings::fromConnInfo(qEnvironmentVariable(connEnv.toUtf8().constData()));
        b.settings.schema = QStringLiteral("bench_%1_%2").arg(nombre).arg(QCoreApplication::applicationPid());
        admin->exec(QStringLiteral("CREATE SCHEMA ") + b.settings.schema);
    } else {
        b.settings = ConnectionSettings::defaults();
        b.settings.database = dir.filePath(nombre + QStringLiteral(".sqlite"));
        QFile f(b.settings.database);
        f.open(QIODevice::WriteOnly);
    }
    b.settings.dataFolder = dir.path();
    b.db = Database::open(b.settings);
    SchemaInstaller::upgrade(*b.db);
    return b;
}

} // namespace krv3::bench
