#pragma once

#include <QByteArray>
#include <QString>

// The stored format of every password the system keeps in the database (users' passwords,
// the database account's password, the bootstrap credential). Shared with the rest of the
// suite, so it must match bit for bit:
//   key   = RIPEMD-256 of the key text, used as a 32-byte Blowfish key;
//   F     = E(FF FF FF FF FF FF FF FF);
//   block = C_i = E(P_i xor F), then F = C_i xor F;
//   tail  = B = E(F), bytes xor B, then F = B xor F;
//   text  = Base64 of exactly as many bytes as the plain text (no padding block).
namespace krv3 {

// The key the system has always used; kept as the default of a setting.
inline constexpr const char* DefaultPasswordKey = "PLYHUD5072";

QByteArray encipherBytes(const QByteArray& plain, const QByteArray& key);
QByteArray decipherBytes(const QByteArray& cipher, const QByteArray& key);

// The two published building blocks, exposed so they can be checked against their test vectors.
QByteArray ripemd256(const QByteArray& data);
QByteArray blowfishEncryptBlock(const QByteArray& key, const QByteArray& block8);

// Texts are converted to Windows-1252 bytes before enciphering, as the suite stores them.
QString Encipher(const QString& text, const QString& key = QLatin1String(DefaultPasswordKey));
// Returns an empty text for input that is not valid Base64.
QString Decipher(const QString& text, const QString& key = QLatin1String(DefaultPasswordKey));

} // namespace krv3
