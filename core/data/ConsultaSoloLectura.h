#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace krv3 {

class Database;

// The rows of a statement typed by the user, read whole.
struct ResultadoConsulta {
    bool ok = false;
    QString error; // why nothing was read (refused or failed)
    QStringList columnas;
    std::vector<QVariantList> filas;
    bool truncada = false; // more rows than the limit: only the first ones are kept
};

// Runs a statement typed by the user so that it can change nothing, whatever it says: a single
// SELECT (or WITH ... SELECT), with no ";" but a trailing one; on PostgreSQL inside a READ ONLY
// transaction that is rolled back, on SQLite on a connection of its own opened read-only (or,
// for an in-memory database, the same connection with query_only set and restored after).
ResultadoConsulta ConsultaSoloLectura(Database& db, const QString& sql, int maxFilas = 50000);

// The statement without its trailing blanks and ";", or empty with *error set when it is not one
// single SELECT.
QString SentenciaUnicaSelect(const QString& sql, QString* error);

} // namespace krv3
