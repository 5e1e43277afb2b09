/*
 * Runs a user-typed statement read-only and collects its columns and rows. SentenciaUnicaSelect
 * first strips trailing semicolons, refuses any other ';', and accepts only SELECT or WITH as the
 * first word. The engine-specific runner then executes the statement. On PostgreSQL it runs inside
 * a READ ONLY transaction that is rolled back afterwards. On SQLite it runs through a separate
 * read-only connection, or for an in-memory database with query_only switched on and back off.
 * Failures land in ResultadoConsulta::error, with ok left false.
 */
#include "core/data/ConsultaSoloLectura.h"

#include "core/data/ArchivoSqlite.h"
#include "core/data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The first word of the statement, past blanks, opening parentheses and comments.
QString primeraPalabra(const QString& s) {
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int fin = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (fin < 0) return QString();
            i = fin + 2;
        } else {
            break;
        }
    }
    int j = i;
    // Only letters and underscores make up the word, so "SELECT*" still gives SELECT.
    while (j < n && (s.at(j).isLetter() || s.at(j) == QLatin1Char('_')))
        ++j;
    return s.mid(i, j - i).toUpper();
}

// Reads every row of an executed statement, up to the limit.
void leeFilas(QSqlQuery& q, int maxFilas, ResultadoConsulta& r) {
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.columnas << rec.fieldName(i);
    while (q.next()) {
        // The limit is checked only when a further row exists. Exactly maxFilas rows with nothing
        // after them leave truncada false; one more row sets it, and that row is not kept.
        if (int(r.filas.size()) >= maxFilas) {
            r.truncada = true;
            break;
        }
        QVariantList fila;
        fila.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            fila << q.value(i);
        r.filas.push_back(std::move(fila));
    }
}

bool ejecuta(QSqlQuery& q, const QString& sql, ResultadoConsulta& r) {
    q.setForwardOnly(true);
    if (q.exec(sql)) return true;
    r.error = q.lastError().text();
    return false;
}

ResultadoConsulta postgres(Database& db, const QString& sql, int maxFilas) {
    ResultadoConsulta r;
    // The statement would otherwise run inside the caller's open transaction, and the closing
    // ROLLBACK would undo the caller's work with it.
    if (db.transactionDepth() > 0) {
        r.error = L("La consulta no puede correr dentro de una transacción abierta.");
        return r;
    }
    QSqlDatabase h = db.handle();
    {
        QSqlQuery control(h);
        // SET LOCAL limits the two-minute statement timeout (the value is in milliseconds) to this
        // transaction only.
        if (!control.exec(QStringLiteral("START TRANSACTION READ ONLY")) ||
            !control.exec(QStringLiteral("SET LOCAL statement_timeout = 120000"))) {
            r.error = control.lastError().text();
            // Failing setup still rolls back, so the connection is not left inside a half-started
            // transaction.
            QSqlQuery(h).exec(QStringLiteral("ROLLBACK"));
            return r;
        }
    }
    {
        QSqlQuery q(h);
        if (ejecuta(q, sql, r)) {
            leeFilas(q, maxFilas, r);
            r.ok = true;
        }
    }
    // Nothing the statement did survives, whether it read or failed.
    QSqlQuery(h).exec(QStringLiteral("ROLLBACK"));
    return r;
}

ResultadoConsulta sqlite(Database& db, const QString& sql, int maxFilas) {
    ResultadoConsulta r;
    if (sqlitePath(db.settings()) != QLatin1String(":memory:")) {
        std::unique_ptr<Database> lectura;
        try {
            // This connection is opened read-only at the file level and is closed when lectura
            // goes out of scope on return.
            lectura = Database::openReadOnly(db.settings());
        } catch (const DbError& e) {
            r.error = e.text();
            return r;
        }
        QSqlDatabase h = lectura->handle();
        QSqlQuery(h).exec(QStringLiteral("PRAGMA query_only = 1"));
        {
            QSqlQuery q(h);
            if (ejecuta(q, sql, r)) {
                leeFilas(q, maxFilas, r);
                r.ok = true;
            }
        }
        return r;
    }
    // One connection holds an in-memory database: it reads with query_only set for the while.
    QSqlDatabase h = db.handle();
    // The shared connection is switched back to normal after the read, whether the statement ran
    // or failed.
    QSqlQuery(h).exec(QStringLiteral("PRAGMA query_only = 1"));
    {
        QSqlQuery q(h);
        if (ejecuta(q, sql, r)) {
            leeFilas(q, maxFilas, r);
            r.ok = true;
        }
    }
    QSqlQuery(h).exec(QStringLiteral("PRAGMA query_only = 0"));
    return r;
}

} // namespace

QString SentenciaUnicaSelect(const QString& sql, QString* error) {
    QString s = sql;
    // Trailing blanks and semicolons end the statement; any other ";" would start a second one.
    while (!s.isEmpty() && (s.back().isSpace() || s.back() == QLatin1Char(';')))
        s.chop(1);
    // Example: "select 1 ;  \n" becomes "select 1". "select 1; select 2" is refused, and so is a
    // ';' inside quoted text.
    if (s.trimmed().isEmpty()) {
        if (error) *error = L("No hay consulta que ejecutar.");
        return QString();
    }
    if (s.contains(QLatin1Char(';'))) {
        if (error)
            *error = L("La consulta debe ser una sola instrucción: no se permite \";\" dentro de ella.");
        return QString();
    }
    const QString palabra = primeraPalabra(s);
    if (palabra != QLatin1String("SELECT") && palabra != QLatin1String("WITH")) {
        if (error) *error = L("Sólo se permiten consultas (SELECT): la consulta no puede modificar datos.");
        return QString();
    }
    return s;
}

ResultadoConsulta ConsultaSoloLectura(Database& db, const QString& sql, int maxFilas) {
    ResultadoConsulta r;
    // A refusal from the check is written straight into r.error, and ok stays false.
    const QString s = SentenciaUnicaSelect(sql, &r.error);
    if (s.isEmpty()) return r;
    return db.dialect().engine() == Engine::PostgreSQL ? postgres(db, s, maxFilas) : sqlite(db, s, maxFilas);
}

} // namespace krv3
