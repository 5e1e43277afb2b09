/*
 * Stores, checks and reads the database account kept in the KRVParam row of system 'KRV'. asigna
 * verifies the account on a separate probe connection, then enciphers the password with the given
 * key and writes both columns. asignaDeConexion passes in the current connection's own bootstrap
 * user and password.
 */
#include "core/data/CuentaBD.h"

#include "core/common/PasswordCipher.h"
#include "core/data/Database.h"

namespace krv3 {

void CuentaBD::asigna(Database& db, const QString& user, const QString& password,
                      const QString& passwordKey) {
    if (db.dialect().engine() == Engine::SQLite)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("SQLite no tiene cuentas de base de datos; la cuenta queda vacía."));
    if (user.isEmpty())
        throw DbError(DbError::Kind::Other, QStringLiteral("Falta el usuario de la base de datos."));
    {
        // What the login will do: connect with the account and read the parameter row.
        auto probe = Database::open(db.settings(), user, password);
        probe->scalar(QStringLiteral("SELECT COUNT(*) FROM KRVParam WHERE Sistema = 'KRV'"));
        probe->scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuario"));
    }
    // The update must change exactly one row; zero rows means the parameter row does not exist.
    const int rows =
        db.execute(QStringLiteral("UPDATE KRVParam SET UserIdG = ?, UserPassG = ? WHERE Sistema = 'KRV'"),
                   {user, Encipher(password, passwordKey)});
    if (rows != 1)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("No existe el renglón de parámetros 'KRV' (cargue los datos primero)."));
}

void CuentaBD::asignaDeConexion(Database& db) {
    const ConnectionSettings& s = db.settings();
    asigna(db, s.bootstrapUser(), s.bootstrapPassword(), s.passwordKey);
}

QString CuentaBD::usuario(Database& db) {
    // With no matching row the scalar is null, and the result is an empty string.
    return db.scalar(QStringLiteral("SELECT UserIdG FROM KRVParam WHERE Sistema = 'KRV'")).toString();
}

} // namespace krv3
