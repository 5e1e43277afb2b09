#pragma once
// What the roll-up benchmarks share: batched inserts for their synthetic trees and a fresh
// database per case (a file on SQLite, a schema on PostgreSQL).
#include "core/data/ConnectionSettings.h"
#include "core/data/Database.h"
#include "core/data/DbError.h"
#include "core/data/SchemaInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// One run of a benchmark over a new database named nombre. The program's arguments are
// "sqlite [N]" or "pg CONNINFO_ENV_VAR [N]" (N is porOmision when not given); mide(pg, base,
// dir, n) measures and returns the exit code. A database error is printed and fails the run;
// the schema made on the server is dropped afterwards.
inline int ejecutaBench(const QString& nombre, int porOmision,
                        const std::function<int(bool pg, Base& base, QTemporaryDir& dir, int n)>& mide) {
    const QStringList args = QCoreApplication::arguments();
    const bool pg = args.value(1) == QLatin1String("pg");
    const int n = std::max(1, args.value(pg ? 3 : 2, QString::number(porOmision)).toInt());
    QTemporaryDir dir;
    std::unique_ptr<Database> admin;
    if (pg)
        admin = Database::open(
            ConnectionSettings::fromConnInfo(qEnvironmentVariable(args.value(2).toUtf8().constData())));
    QString schema;
    int rc = 0;
    try {
        Base b = abre(pg, args.value(2), nombre, dir, admin.get());
        schema = b.settings.schema;
        rc = mide(pg, b, dir, n);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        rc = 1;
    }
    if (admin) admin->exec(QStringLiteral("SET client_min_messages = warning"));
    if (admin && !schema.isEmpty()) admin->exec(QStringLiteral("DROP SCHEMA ") + schema + QStringLiteral(" CASCADE"));
    return rc;
}

} // namespace krv3::bench
