#pragma once

#include <QString>

namespace krv3 {

class Database;

// The database account of the parameter row (KRVParam UserIdG and UserPassG, the password
// enciphered with the password cipher): the login reconnects with it before it reads the
// users. The embedded engine has no accounts, so there it stays empty.
struct CuentaBD {
    // Stores the account in the row of this system. On PostgreSQL it first opens a second
    // connection with the account and reads the parameter row through it, so a stored account
    // always lets the login in; when that fails it throws DbError and nothing is stored.
    // On SQLite it refuses any account (DbError) and stores nothing.
    static void asigna(Database& db, const QString& user, const QString& password,
                       const QString& passwordKey);
    // The account of the connection db was opened with (its settings' credential).
    static void asignaDeConexion(Database& db);
    // The user name stored, empty when none.
    static QString usuario(Database& db);
};

} // namespace krv3
