#pragma once

#include "core/data/ConnectionSettings.h"
#include "core/data/DbError.h"
#include "core/data/Dialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace krv3 {

using Binds = QVariantList;                                   // positional "?" values
using NamedBinds = std::vector<std::pair<QString, QVariant>>; // ":Name" values

// One connection to the shared database. Every value enters SQL as a bound parameter;
// failures come back as DbError with their kind.
class Database {
  public:
    // Opens a connection of its own; throws DbError(Connection) when it cannot.
    static std::unique_ptr<Database> open(const ConnectionSettings& settings, const QString& user,
                                          const QString& password);
    // With the bootstrap credential of the settings.
    static std::unique_ptr<Database> open(const ConnectionSettings& settings);
    // Only reads: the file or server is never changed through this connection (a check of a
    // database must not switch its journal or write a byte to it).
    static std::unique_ptr<Database> openReadOnly(const ConnectionSettings& settings);
    bool readOnly() const { return readOnly_; }
    // The engine's own check of the stored pages and indexes; empty when sound, else the
    // problems it names (SQLite; a server keeps its own pages).
    QStringList integrityProblems();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const Dialect& dialect() const { return dialect_; }
    const ConnectionSettings& settings() const { return settings_; }
    QSqlDatabase handle() const;
    bool isOpen() const;
    // Closes and opens again with another credential (the login does this).
    void reconnect(const QString& user, const QString& password);

    QSqlQuery prepare(const QString& sql);
    QSqlQuery exec(const QString& sql, const Binds& binds = {});
    QSqlQuery execNamed(const QString& sql, const NamedBinds& binds);
    // Runs a prepared query already bound; throws on failure.
    void run(QSqlQuery& query, const QString& sql);
    // Statements run through execute() and scalar() are prepared once per connection and
    // reused; their results are consumed before the call returns.
    int execute(const QString& sql, const Binds& binds = {});
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Binds& binds = {});
    // The first column of every row, read to the end before returning. Lookup lists use it:
    // on PostgreSQL a forward-only result is streamed, so a second statement run while one is
    // still being walked (a combo's change signal reloading a grid) would cut the first short.
    QStringList column(const QString& sql, const Binds& binds = {});

    // One value: column of the first row of table, optionally restricted by a condition whose
    // values are bound ("Clave = ?"). Table and column must be plain identifiers.
    QVariant LeeValor(const QString& table, const QString& column, const QString& condition = QString(),
                      const Binds& binds = {});
    // The last value LeeValor read.
    QVariant ultimoValorLeido() const { return lastValue_; }

    QDateTime serverNow();

    // Transactions nest; only the outermost commits. A nested one is a savepoint: its rollback
    // undoes its own writes and the caller's transaction goes on. Prefer the Transaction guard.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    DbError errorFrom(const QSqlError& error, const QString& statement) const;

    // Runs statements so that their failure does not poison a caller's open transaction.
    template <typename F> void withSavepoint(F&& statements);

  private:
    Database(const ConnectionSettings& settings);
    void openConnection(const QString& user, const QString& password);
    QSqlQuery& cached(const QString& sql);
    void runCached(QSqlQuery& q, const QString& sql, const Binds& binds);

    ConnectionSettings settings_;
    Dialect dialect_;
    QString connectionName_;
    QVariant lastValue_;
    int depth_ = 0;
    bool readOnly_ = false;
    std::list<std::pair<QString, QSqlQuery>> statements_; // most recently used first
};

// Scope guard: begins on construction, rolls back unless commit() was called.
class Transaction {
  public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    ~Transaction() {
        if (!done_) {
            try {
                db_.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        done_ = true;
        db_.commit();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    Database& db_;
    bool done_ = false;
};

template <typename F> void Database::withSavepoint(F&& statements) {
    if (depth_ == 0) {
        statements();
        return;
    }
    Transaction t(*this);
    statements();
    t.commit();
}

} // namespace krv3
