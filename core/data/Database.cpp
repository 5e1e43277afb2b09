#include "core/data/Database.h"

#include "core/data/SqliteFunciones.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace krv3 {

namespace {
QAtomicInt connectionCounter;

QString sqliteFile(const ConnectionSettings& s) {
    QString name = s.database;
    if (name == QLatin1String(":memory:")) return name;
    if (QFileInfo(name).isRelative()) {
        // "-d OTHERDB" names a database in the data folder.
        if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".sqlite");
        name = QDir(s.dataFolder).filePath(name);
    }
    return name;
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

Database::~Database() {
    statements_.clear(); // prepared statements go before their connection
    {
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
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(dialect_.qtDriver(), connectionName_);
    if (!db.isValid())
        throw DbError(DbError::Kind::Connection,
                      QStringLiteral("The database driver %1 is not available.").arg(dialect_.qtDriver()));
    statements_.clear();
    if (db.isOpen()) db.close();
    if (dialect_.engine() == Engine::SQLite) {
        const QString file = sqliteFile(settings_);
        if (file != QLatin1String(":memory:") && !QFileInfo::exists(file))
            throw DbError(DbError::Kind::Connection,
                          QStringLiteral("No existe el archivo de base de datos: ") + file);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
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
        // WAL lets readers go on while another connection writes.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } else {
        // Exact NUMERIC values come back as text, never through a double.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!settings_.schema.isEmpty()) {
            if (!isPlainIdentifier(settings_.schema))
                throw DbError(DbError::Kind::Connection,
                              QStringLiteral("Invalid schema name: ") + settings_.schema);
            exec(QStringLiteral("SET search_path TO ") + settings_.schema);
        }
    }
    depth_ = 0;
    rollbackOnly_ = false;
}

void Database::reconnect(const QString& user, const QString& password) {
    openConnection(user, password);
}

DbError Database::errorFrom(const QSqlError& error, const QString& statement) const {
    if (dialect_.isKeyViolation(error))
        return DbError(DbError::Kind::KeyViolation, QStringLiteral("Key violation. ") + error.databaseText(),
                       statement);
    if (error.type() == QSqlError::ConnectionError || !handle().isOpen())
        return DbError(DbError::Kind::Connection, error.text(), statement);
    QString text = error.databaseText();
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

QSqlQuery Database::execNamed(const QString& sql, const NamedBinds& binds) {
    QSqlQuery q = prepare(sql);
    for (const auto& [name, value] : binds)
        q.bindValue(name, value);
    run(q, sql);
    return q;
}

QSqlQuery& Database::cached(const QString& sql) {
    constexpr size_t Capacity = 64;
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
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    run(q, sql);
}

int Database::execute(const QString& sql, const Binds& binds) {
    if (binds.isEmpty()) return exec(sql).numRowsAffected();
    QSqlQuery& q = cached(sql);
    runCached(q, sql, binds);
    const int n = q.numRowsAffected();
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
    if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return dt;
}

void Database::begin() {
    if (depth_ == 0) {
        rollbackOnly_ = false;
        if (!handle().transaction()) throw errorFrom(handle().lastError(), QStringLiteral("BEGIN"));
    }
    ++depth_;
}

void Database::commit() {
    if (depth_ <= 0) return;
    if (--depth_ > 0) return;
    if (rollbackOnly_) {
        handle().rollback();
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("La transacción fue cancelada por una operación interna."));
    }
    if (!handle().commit()) {
        const QSqlError e = handle().lastError();
        handle().rollback();
        throw errorFrom(e, QStringLiteral("COMMIT"));
    }
}

void Database::rollback() {
    if (depth_ <= 0) return;
    if (--depth_ > 0) {
        rollbackOnly_ = true;
        return;
    }
    handle().rollback();
}

} // namespace krv3
