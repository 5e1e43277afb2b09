/*
 * Implements the password format described in the header on top of Crypto++ Blowfish and
 * RIPEMD-256. Encipher and Decipher convert between texts, Windows-1252 bytes and Base64. run does
 * the byte work with a CipherState built fresh for each call, so every call starts from the same
 * feedback block derived from the key. Whole 8-byte blocks go through the block step, and a
 * shorter tail is xored with one more encryption of the feedback, so the output is exactly as long
 * as the input.
 */
#include "core/common/PasswordCipher.h"

#include "core/common/Ansi.h"

#include <crypto++/blowfish.h>
#include <crypto++/ripemd.h>

#include <array>

namespace krv3 {

// Declared ahead of the anonymous namespace because CipherState calls it before its definition
// further down.
QByteArray ripemd256(const QByteArray& data);

namespace {

using Block = std::array<CryptoPP::byte, 8>;

struct CipherState {
    CryptoPP::BlowfishEncryption enc;
    CryptoPP::BlowfishDecryption dec;
    Block feedback{};

    // The 32-byte digest of the key text is the Blowfish key for both directions. The first
    // feedback block is the encryption of eight 0xFF bytes.
    explicit CipherState(const QByteArray& key) {
        const QByteArray digest = ripemd256(key);
        const auto* k = reinterpret_cast<const CryptoPP::byte*>(digest.constData());
        enc.SetKey(k, size_t(digest.size()));
        dec.SetKey(k, size_t(digest.size()));
        Block ones;
        ones.fill(0xFF);
        enc.ProcessBlock(ones.data(), feedback.data());
    }

    void xorInto(Block& target, const Block& other) const {
        for (size_t i = 0; i < 8; ++i)
            target[i] ^= other[i];
    }
};

enum class Direction { Encipher, Decipher };

QByteArray run(const QByteArray& input, const QByteArray& key, Direction direction) {
    if (input.isEmpty()) return QByteArray();
    CipherState s(key);
    QByteArray out(input.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const CryptoPP::byte*>(input.constData());
    auto* dst = reinterpret_cast<CryptoPP::byte*>(out.data());
    // The length rounded down to a multiple of 8: 13 bytes give 8 bytes of full blocks and a
    // 5-byte tail.
    const qsizetype full = input.size() / 8 * 8;

    for (qsizetype pos = 0; pos < full; pos += 8) {
        Block block, result;
        std::copy(in + pos, in + pos + 8, block.begin());
        if (direction == Direction::Encipher) {
            s.xorInto(block, s.feedback);
            s.enc.ProcessBlock(block.data(), result.data());
            s.xorInto(s.feedback, result); // F = C xor F
        } else {
            // Inverts the encipher step: P = D(C) xor F. The feedback is updated with the incoming
            // cipher block, so both directions keep the same feedback sequence.
            s.dec.ProcessBlock(block.data(), result.data());
            s.xorInto(result, s.feedback);
            s.xorInto(s.feedback, block); // F = C xor F
        }
        std::copy(result.begin(), result.end(), dst + pos);
    }

    if (const qsizetype rest = input.size() - full; rest > 0) {
        Block stream;
        // The tail uses encryption in both directions, so xoring with the same stream again gives
        // back the original bytes.
        s.enc.ProcessBlock(s.feedback.data(), stream.data());
        for (qsizetype i = 0; i < rest; ++i)
            dst[full + i] = in[full + i] ^ stream[size_t(i)];
        s.xorInto(s.feedback, stream);
    }
    return out;
}

} // namespace

QByteArray ripemd256(const QByteArray& data) {
    QByteArray digest(CryptoPP::RIPEMD256::DIGESTSIZE, Qt::Uninitialized);
    CryptoPP::RIPEMD256().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                                          reinterpret_cast<const CryptoPP::byte*>(data.constData()),
                                          size_t(data.size()));
    return digest;
}

// Uses the key bytes directly, with no digest, unlike run. block8 must hold at least 8 bytes.
QByteArray blowfishEncryptBlock(const QByteArray& key, const QByteArray& block8) {
    CryptoPP::BlowfishEncryption e(reinterpret_cast<const CryptoPP::byte*>(key.constData()),
                                   size_t(key.size()));
    QByteArray out(8, Qt::Uninitialized);
    e.ProcessBlock(reinterpret_cast<const CryptoPP::byte*>(block8.constData()),
                   reinterpret_cast<CryptoPP::byte*>(out.data()));
    return out;
}

QByteArray encipherBytes(const QByteArray& plain, const QByteArray& key) {
    return run(plain, key, Direction::Encipher);
}

QByteArray decipherBytes(const QByteArray& cipher, const QByteArray& key) {
    return run(cipher, key, Direction::Decipher);
}

QString Encipher(const QString& text, const QString& key) {
    return QString::fromLatin1(encipherBytes(toWindows1252(text), toWindows1252(key)).toBase64());
}

QString Decipher(const QString& text, const QString& key) {
    // An empty text gives an empty result with no decoding. Encipher of an empty text gives an
    // empty text too, because run returns nothing for empty input.
    if (text.isEmpty()) return QString();
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Only invalid Base64 gives an empty result here; a wrong key still gives some text.
    if (!decoded) return QString();
    return fromWindows1252(decipherBytes(*decoded, toWindows1252(key)));
}

} // namespace krv3
