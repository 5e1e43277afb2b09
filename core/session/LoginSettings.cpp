/*
 * Builds the login settings from built-in defaults or from the [Login] section of an ini file. It
 * stores a site's own passwords as salted PBKDF2-SHA256 digests, and checks a typed password
 * against either such a digest or a text enciphered under the password key. Both constructors
 * first encipher the suite's two built-in passwords under the key, and fromIni() then overrides
 * each field the ini holds. Every password check, including the factory-default checks behind
 * avisosSeguridad(), goes through coincide().
 */
#include "core/session/LoginSettings.h"

#include "core/common/PasswordCipher.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include <crypto++/pwdbased.h>
#include <crypto++/sha.h>

namespace krv3 {

namespace {

// The suite's built-in passwords: the default of the settings, never shown or logged.
const char* const SuiteInitialPassword = "MUX8";
const char* const SuiteMasterPassword = "TAV2640";
// Marks a stored form as a digest; coincide() treats any stored value without this prefix as an
// enciphered text.
const QLatin1String DigestPrefix("pbkdf2-sha256$");
// Written into every stored form, and coincide() reads the count back from the text, so changing
// it affects only digests made afterwards.
constexpr unsigned DigestIterations = 120000;

// Derives a 32-byte key, the SHA-256 output size, from the password bytes and salt with PKCS#5
// PBKDF2-HMAC; the same inputs always give the same bytes, which coincide() relies on.
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, unsigned iterations) {
    QByteArray out(32, Qt::Uninitialized);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(out.data()), size_t(out.size()), 0,
                  reinterpret_cast<const CryptoPP::byte*>(password.constData()), size_t(password.size()),
                  reinterpret_cast<const CryptoPP::byte*>(salt.constData()), size_t(salt.size()), iterations);
    return out;
}

} // namespace

// A freshly built LoginSettings holds the struct's default passwordKey, so both ciphers are made
// under that key.
LoginSettings LoginSettings::defaults() {
    LoginSettings s;
    s.initialPasswordCipher = Encipher(QLatin1String(SuiteInitialPassword), s.passwordKey);
    s.masterPasswordCipher = Encipher(QLatin1String(SuiteMasterPassword), s.passwordKey);
    return s;
}

// The ciphers are computed under the given key before the file is read, so a missing file or a
// missing ini entry leaves the built-in passwords enciphered under that key.
LoginSettings LoginSettings::fromIni(const QString& iniPath, const QString& passwordKey) {
    LoginSettings s;
    s.passwordKey = passwordKey;
    s.initialPasswordCipher = Encipher(QLatin1String(SuiteInitialPassword), passwordKey);
    s.masterPasswordCipher = Encipher(QLatin1String(SuiteMasterPassword), passwordKey);
    // An empty path or an absent file returns these defaults, with the built-in administrator
    // enabled.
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

// The salt is 16 bytes from the system generator, so the result reads like "pbkdf2-sha256$120000$"
// followed by a 24-character base64 salt, a '$' and a 44-character base64 digest; two calls with
// the same password give different texts.
QString LoginSettings::passwordGuardado(const QString& plain) {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char*>(words), sizeof words);
    return DigestPrefix + QString::number(DigestIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(pbkdf2(plain.toUtf8(), salt, DigestIterations).toBase64());
}

// An empty stored form or an empty typed password never matches, so clearing a stored value
// refuses every attempt.
bool LoginSettings::coincide(const QString& stored, const QString& typed, const QString& key) {
    if (stored.isEmpty() || typed.isEmpty()) return false;
    if (!stored.startsWith(DigestPrefix)) return Encipher(typed, key) == stored;
    // Base64 never contains '$', so a well-formed digest splits into exactly three parts:
    // iteration count, salt and digest.
    const QStringList parts = stored.mid(DigestPrefix.size()).split(QLatin1Char('$'));
    bool ok = false;
    const unsigned iterations = parts.value(0).toUInt(&ok);
    // parts.value(0) is safe on any list, and the size check comes before at(1) and at(2) are
    // read; a zero count is refused.
    if (parts.size() != 3 || !ok || iterations == 0) return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(1).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(2).toLatin1());
    // Text that decodes to an empty digest is refused, so it cannot match an empty derived result.
    return !expected.isEmpty() && pbkdf2(typed.toUtf8(), salt, iterations) == expected;
}

bool LoginSettings::esPasswordInicial(const QString& typed) const {
    return coincide(initialPasswordCipher, typed, passwordKey);
}

bool LoginSettings::esPasswordMaestro(const QString& typed) const {
    return coincide(masterPasswordCipher, typed, passwordKey);
}

// Passing the suite's own plain password through the stored-form check makes this true for the
// suite's cipher and also for a site digest of that same password.
bool LoginSettings::masterPasswordDeFabrica() const {
    return esPasswordMaestro(QLatin1String(SuiteMasterPassword));
}

bool LoginSettings::initialPasswordDeFabrica() const {
    return esPasswordInicial(QLatin1String(SuiteInitialPassword));
}

bool LoginSettings::passwordKeyDeFabrica() const {
    return passwordKey == QLatin1String(DefaultPasswordKey);
}

// Both password warnings appear only while the built-in administrator is enabled; the key warning
// appears whatever that setting is.
QStringList LoginSettings::avisosSeguridad() const {
    QStringList out;
    if (builtinAdminEnabled && masterPasswordDeFabrica())
        out << QStringLiteral("Aviso de seguridad: el administrador integrado usa el password maestro de "
                              "fábrica de la suite (cámbielo con krv3-admin security master-password).");
    if (builtinAdminEnabled && initialPasswordDeFabrica())
        out << QStringLiteral("Aviso de seguridad: el administrador integrado usa el password inicial de "
                              "fábrica de la suite (cámbielo con krv3-admin security initial-password).");
    if (passwordKeyDeFabrica())
        out << QStringLiteral("Aviso de seguridad: los passwords se cifran con la llave de fábrica de la "
                              "suite ([Security] PasswordKey de krv3.conf).");
    return out;
}

} // namespace krv3
