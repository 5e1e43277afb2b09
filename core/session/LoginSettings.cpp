#include "core/session/LoginSettings.h"

#include "core/common/PasswordCipher.h"

#include <QFileInfo>
#include <QSettings>

namespace krv3 {

LoginSettings LoginSettings::defaults() {
    LoginSettings s;
    s.initialPasswordCipher = Encipher(QStringLiteral("MUX8"), s.passwordKey);
    s.masterPasswordCipher = Encipher(QStringLiteral("TAV2640"), s.passwordKey);
    return s;
}

LoginSettings LoginSettings::fromIni(const QString& iniPath, const QString& passwordKey) {
    LoginSettings s;
    s.passwordKey = passwordKey;
    s.initialPasswordCipher = Encipher(QStringLiteral("MUX8"), passwordKey);
    s.masterPasswordCipher = Encipher(QStringLiteral("TAV2640"), passwordKey);
    if (iniPath.isEmpty() || !QFileInfo::exists(iniPath)) return s;
    QSettings ini(iniPath, QSettings::IniFormat);
    s.builtinAdminEnabled = ini.value(QStringLiteral("Login/BuiltinAdmin"), true).toBool();
    s.builtinUser = ini.value(QStringLiteral("Login/BuiltinUser"), s.builtinUser).toString();
    s.initialPasswordCipher =
        ini.value(QStringLiteral("Login/InitialPassword"), s.initialPasswordCipher).toString();
    s.masterPasswordCipher =
        ini.value(QStringLiteral("Login/MasterPassword"), s.masterPasswordCipher).toString();
    return s;
}

} // namespace krv3
