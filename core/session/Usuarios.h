#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace krv3 {

class Database;

// A user row as the suite's administration keeps it.
struct UsuarioNuevo {
    QString UserId;
    QString Usuario; // full name, written into every Capturo column
    QString Tipo = QStringLiteral("OPERADOR");
    QString Password;    // plain; stored enciphered only
    QString NivelAcceso; // one character per position
    QString Oficina;
    QString Cia;
    QString TipoObra;
    bool Activado = true;
    bool Bitacora = false;
};

struct UsuarioResumen {
    QString UserId, Usuario, Tipo, Oficina, Cia, TipoObra;
    bool Activado = false;
    int NumAcceso = 0;
    int posicionesConcedidas = 0;
};

// Maintenance of KRVUsuario for the administration tool. Passwords are written with the
// password cipher under the configured key; nothing here ever reads one back in clear.
class Usuarios {
  public:
    Usuarios(Database& db, QString passwordKey) : db_(db), key_(std::move(passwordKey)) {}

    // Throws DbError (KeyViolation for an existing user, also one spelled with other case;
    // Other for invalid values: a user type that does not exist, an office, company or work
    // type not in its catalog). Nothing is stored when it throws.
    void agrega(const UsuarioNuevo& u);
    // The user types the system knows.
    static const QStringList& tipos();
    // False when the user does not exist.
    bool cambiaPassword(const QString& userId, const QString& password);
    std::vector<UsuarioResumen> lista();
    // True when the typed password matches the stored one.
    bool passwordCorrecto(const QString& userId, const QString& password);

    // "all" grants every position; otherwise a list like "15,20-23,255" or a raw 0/1 string.
    static QString nivelAccesoDe(const QString& positions, bool* ok);

  private:
    Database& db_;
    QString key_;
};

} // namespace krv3
