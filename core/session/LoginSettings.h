#pragma once

#include <QString>

namespace krv3 {

// The built-in administrator of the login: an initial user for an empty users table and a
// master password. Both passwords are kept enciphered (never in clear) and can be switched
// off in the settings.
struct LoginSettings {
    bool builtinAdminEnabled = true;
    QString builtinUser = QStringLiteral("MUX8");
    QString initialPasswordCipher; // enciphered; default: the cipher of "MUX8"
    QString masterPasswordCipher;  // enciphered; default: the cipher of "TAV2640"
    QString passwordKey = QStringLiteral("PLYHUD5072");
    int requiredPosition = 15;
    int maxAttempts = 3;

    static LoginSettings defaults();
    // [Login] section of krv3.conf: BuiltinAdmin=true|false, BuiltinUser, InitialPassword,
    // MasterPassword (both enciphered with the password cipher).
    static LoginSettings fromIni(const QString& iniPath, const QString& passwordKey);
};

} // namespace krv3
