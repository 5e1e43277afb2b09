#pragma once

#include "core/session/Accesos.h"

#include <QString>
#include <QStringList>

namespace krv3 {

// The built-in administrator of the login: an initial user for an empty users table and a
// master password. The suite relies on both, so by default they are the suite's own; a site
// sets its own passwords or switches the built-in administrator off with krv3-admin security.
// No password is ever kept in clear: a site's own is stored as a salted PBKDF2 digest, and an
// enciphered value (the suite's form) is still accepted.
struct LoginSettings {
    bool builtinAdminEnabled = true;
    QString builtinUser = QStringLiteral("MUX8");
    QString initialPasswordCipher; // stored form; default: the cipher of the suite's initial password
    QString masterPasswordCipher;  // stored form; default: the cipher of the suite's master password
    QString passwordKey = QStringLiteral("PLYHUD5072");
    int requiredPosition = Acceso::Login;
    int maxAttempts = 3;

    static LoginSettings defaults();
    // [Login] section of krv3.conf: BuiltinAdmin=true|false, BuiltinUser, InitialPassword,
    // MasterPassword (stored forms, see passwordGuardado()).
    static LoginSettings fromIni(const QString& iniPath, const QString& passwordKey);

    bool esPasswordInicial(const QString& typed) const;
    bool esPasswordMaestro(const QString& typed) const;
    // True while the master password, the initial password or the cipher key is the suite's own.
    bool masterPasswordDeFabrica() const;
    bool initialPasswordDeFabrica() const;
    bool passwordKeyDeFabrica() const;
    // Lines for the trace log naming every suite default in use; never a secret.
    QStringList avisosSeguridad() const;

    // The stored form of a site's own password: "pbkdf2-sha256$iterations$salt$digest".
    static QString passwordGuardado(const QString& plain);
    // Whether a typed password matches a stored form (a digest, or a text enciphered under key).
    static bool coincide(const QString& stored, const QString& typed, const QString& key);
};

} // namespace krv3
