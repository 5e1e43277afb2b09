/*
 * Wraps one named Qt SQL connection per instance, for SQLite or PostgreSQL. openConnection
 * configures and opens the connection, then applies the engine's session settings. The statement
 * methods turn driver failures into DbError through errorFrom. execute and scalar with bound
 * values reuse a small cache of prepared queries, kept most recent first and cleared whenever the
 * connection is reopened. begin, commit and rollback keep a depth counter, so only the outermost
 * level is a real transaction and nested levels are savepoints.
 */
#include "core/data/Database.h"

#include "core/data/ArchivoSqlite.h"
#include "core/data/SqliteFunciones.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace krv3 {

namespace {
// Qt registers connections by name, so each instance takes the next counter value for a name of
// its own, such as krv3-0, then krv3-1.
QAtomicInt connectionCounter;

QString sqliteFile(const ConnectionSettings& s) {
    return sqlitePath(s);
}
} // namespace

Database::Database(const ConnectionSettings& settings)
    : settings_(settings), dialect_(settings.engine),
      connectionName_(QStringLiteral("krv3-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

std::unique_ptr<Database> Database::open(const ConnectionSettings& settings, const QString& user,
                                         const QString& password) {
    std::unique_ptr<Database> db(new Database(settings));
    db->openConnection(user, password);
    return db;
}

std::unique_ptr<Database> Database::open(const ConnectionSettings& settings) {
    return open(settings, settings.bootstrapUser(), settings.bootstrapPassword());
}

std::unique_ptr<Database> Database::openReadOnly(const ConnectionSettings& settings) {
    std::unique_ptr<Database> db(new Database(settings));
    // The flag is set before opening because openConnection reads it to choose the SQLite open
    // mode and the PostgreSQL session setting.
    db->readOnly_ = true;
    db->openConnection(settings.bootstrapUser(), settings.bootstrapPassword());
    return db;
}

QStringList Database::integrityProblems() {
    QStringList problems;
    // Other engines get an empty list, which means no problems are reported.
    if (dialect_.engine() != Engine::SQLite) return problems;
    QSqlQuery q = exec(QStringLiteral("PRAGMA integrity_check"));
    while (q.next()) {
        const QString line = q.value(0).toString();
        // integrity_check returns the single row "ok" when nothing is wrong; every other row is
        // kept as one problem.
        if (line != QLatin1String("ok")) problems << line;
    }
    return problems;
}

Database::~Database() {
    statements_.clear(); // prepared statements go before their connection
    {
        // The handle copy lives in its own block so that it is destroyed before removeDatabase
        // runs, since Qt expects no QSqlDatabase copies of a connection to remain when it is
        // removed.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(connectionName_, false);
}

bool Database::isOpen() const {
    return handle().isOpen();
}

void Database::openConnection(const QString& user, const QString& password) {
    // A reconnect reuses the registered name; only the first call adds the connection with the
    // dialect's driver.
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(dialect_.qtDriver(), connectionName_);
    if (!db.isValid())
        throw DbError(DbError::Kind::Connection,
                      QStringLiteral("The database driver %1 is not available.").arg(dialect_.qtDriver()));
    // Cached prepared statements belong to the old session, so they are dropped before it is
    // closed.
    statements_.clear();
    if (db.isOpen()) db.close();
    if (dialect_.engine() == Engine::SQLite) {
        const QString file = sqliteFile(settings_);
        // Except for ":memory:", the file must already exist; opening is not allowed to create an
        // empty database.
        if (file != QLatin1String(":memory:") && !QFileInfo::exists(file))
            throw DbError(DbError::Kind::Connection,
                          QStringLiteral("No existe el archivo de base de datos: ") + file);
        db.setDatabaseName(file);
        // In both modes the driver waits up to ten seconds for a locked file.
        db.setConnectOptions(readOnly_ ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                       : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setDatabaseName(settings_.database);
        if (!settings_.host.isEmpty()) db.setHostName(settings_.host);
        if (settings_.port) db.setPort(settings_.port);
        db.setUserName(user);
        db.setPassword(password);
    }
    if (!db.open()) throw DbError(DbError::Kind::Connection, db.lastError().text());

    if (dialect_.engine() == Engine::SQLite) {
        registraFuncionesSqlite(db);
        if (readOnly_) {
            depth_ = 0;
            return;
        }
        // WAL lets readers go on while another connection writes.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } else {
        // Exact NUMERIC values come back as text, never through a double.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!settings_.schema.isEmpty()) {
            // The schema is concatenated into SET, so it must pass the plain-identifier check
            // first.
            if (!isPlainIdentifier(settings_.schema))
                throw DbError(DbError::Kind::Connection,
                              QStringLiteral("Invalid schema name: ") + settings_.schema);
            exec(QStringLiteral("SET search_path TO ") + settings_.schema);
        }
        // Every later transaction of this session is read-only.
        if (readOnly_) exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        // The JIT compiler starts on statements the planner thinks costly, such as a large work's
        // roll-up, and adds hundreds of milliseconds to each while gaining nothing measurable
        // on this program's short statements.
        exec(QStringLiteral("SET jit = off"));
    }
    // A freshly opened connection has no open transaction, so the depth starts again from zero.
    depth_ = 0;
}

void Database::reconnect(const QString& user, const QString& password) {
    openConnection(user, password);
}

DbError Database::errorFrom(const QSqlError& error, const QString& statement) const {
    // Key violations are tested first, so they are reported as such whatever type the driver gave.
    if (dialect_.isKeyViolation(error))
        return DbError(DbError::Kind::KeyViolation, QStringLiteral("Key violation. ") + error.databaseText(),
                       statement);
    // The SQLite driver reports every failed step as a "connection" error: there only a closed
    // handle or a file that cannot be read (I/O, corrupt, cannot open, not a database) is one.
    bool connection = error.type() == QSqlError::ConnectionError || !handle().isOpen();
    if (connection && handle().isOpen() && dialect_.engine() == Engine::SQLite) {
        // The native code is masked to its low byte so that extended SQLite codes compare by their
        // primary code.
        const int base = error.nativeErrorCode().toInt() & 0xff;
        connection = base == 10 || base == 11 || base == 14 || base == 26;
    }
    if (connection) return DbError(DbError::Kind::Connection, error.text(), statement);
    QString text = error.databaseText();
    // When the driver gives no database text, the full error text is used instead.
    if (text.isEmpty()) text = error.text();
    return DbError(DbError::Kind::Other, text, statement);
}

QSqlQuery Database::prepare(const QString& sql) {
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw errorFrom(q.lastError(), sql);
    return q;
}

void Database::run(QSqlQuery& query, const QString& sql) {
    if (!query.exec()) throw errorFrom(query.lastError(), sql);
}

QSqlQuery Database::exec(const QString& sql, const Binds& binds) {
    if (binds.isEmpty()) {
        // Statements without values run directly: the PostgreSQL driver cannot prepare
        // utility statements (DDL, SET, SAVEPOINT).
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        if (!q.exec(sql)) throw errorFrom(q.lastError(), sql);
        return q;
    }
    QSqlQuery q = prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    run(q, sql);
    return q;
}

// Unlike exec, execNamed always prepares, even when there are no binds.
QSqlQuery Database::execNamed(const QString& sql, const NamedBinds& binds) {
    QSqlQuery q = prepare(sql);
    for (const auto& [name, value] : binds)
        q.bindValue(name, value);
    run(q, sql);
    return q;
}

QSqlQuery& Database::cached(const QString& sql) {
    constexpr size_t Capacity = 64;
    // The list holds at most 64 entries and is searched in order. A hit moves to the front, so the
    // back is always the least recently used entry, and that one is dropped when a new statement
    // pushes the count past 64.
    for (auto it = statements_.begin(); it != statements_.end(); ++it) {
        if (it->first == sql) {
            statements_.splice(statements_.begin(), statements_, it);
            return statements_.front().second;
        }
    }
    statements_.emplace_front(sql, prepare(sql));
    if (statements_.size() > Capacity) statements_.pop_back();
    return statements_.front().second;
}

void Database::runCached(QSqlQuery& q, const QString& sql, const Binds& binds) {
    // Values are bound by position from 0, replacing those of the cached statement's previous run.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    run(q, sql);
}

int Database::execute(const QString& sql, const Binds& binds) {
    // Without binds nothing is cached; the statement takes the same direct path as exec.
    if (binds.isEmpty()) return exec(sql).numRowsAffected();
    QSqlQuery& q = cached(sql);
    runCached(q, sql, binds);
    const int n = q.numRowsAffected();
    // finish releases the result set so the cached statement is idle for its next use; the count
    // was read before that.
    q.finish();
    return n;
}

QVariant Database::scalar(const QString& sql, const Binds& binds) {
    if (binds.isEmpty()) {
        QSqlQuery q = exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    QSqlQuery& q = cached(sql);
    runCached(q, sql, binds);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

QStringList Database::column(const QString& sql, const Binds& binds) {
    QStringList values;
    QSqlQuery q = exec(sql, binds);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

QVariant Database::LeeValor(const QString& table, const QString& column, const QString& condition,
                            const Binds& binds) {
    // Only the table and the column are checked; condition is appended as given, with its values
    // supplied through binds. The result is also kept in lastValue_.
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column))
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Nombre no válido en LeeValor: ") + table + QLatin1Char('.') + column);
    QString sql = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table;
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    lastValue_ = scalar(sql, binds);
    return lastValue_;
}

QDateTime Database::serverNow() {
    const QVariant v = scalar(QStringLiteral("SELECT ") + dialect_.now());
    QDateTime dt = v.toDateTime();
    // If neither conversion gives a valid time, the result is an invalid QDateTime.
    if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return dt;
}

void Database::begin() {
    // Trace: begin at depth 0 starts a transaction (depth 1); a second begin issues SAVEPOINT
    // krv3_sp1 (depth 2); commit drops to 1 and releases krv3_sp1; a final commit drops to 0 and
    // commits.
    if (depth_ == 0) {
        if (!handle().transaction()) throw errorFrom(handle().lastError(), QStringLiteral("BEGIN"));
    } else {
        // A nested unit of work is a savepoint: its failure undoes its own writes and leaves
        // the caller's transaction usable (PostgreSQL would otherwise abort all of it).
        exec(QStringLiteral("SAVEPOINT krv3_sp%1").arg(depth_));
    }
    ++depth_;
}

void Database::commit() {
    // A commit with no open level does nothing, and so does rollback below.
    if (depth_ <= 0) return;
    if (--depth_ > 0) {
        exec(QStringLiteral("RELEASE SAVEPOINT krv3_sp%1").arg(depth_));
        return;
    }
    // depth_ is already 0 when the commit fails, so after the rollback the object is ready for a
    // new begin.
    if (!handle().commit()) {
        const QSqlError e = handle().lastError();
        handle().rollback();
        throw errorFrom(e, QStringLiteral("COMMIT"));
    }
}

void Database::rollback() {
    if (depth_ <= 0) return;
    if (--depth_ > 0) {
        // Rolling back to a savepoint keeps it alive, so it is also released, leaving the outer
        // transaction as it was before that nested begin.
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT krv3_sp%1").arg(depth_));
        exec(QStringLiteral("RELEASE SAVEPOINT krv3_sp%1").arg(depth_));
        return;
    }
    handle().rollback();
}

} // namespace krv3
