/*
 * Tests the password cipher. ripemd256 and blowfishEncryptBlock are checked against published
 * vectors, then Encipher and Decipher are checked against stored reference strings. Encipher turns
 * text into Windows-1252 bytes, enciphers them and gives Base64 whose decoded length equals the
 * input's, and Decipher reverses it. Both take an optional key, and each call starts from the same
 * state, so equal text and key always give the same output.
 */
#include "core/common/PasswordCipher.h"
#include "core/common/Ansi.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

TEST(PasswordCipher, Ripemd256PublishedVectors) {
    EXPECT_EQ(ripemd256(QByteArray()).toHex(),
              QByteArray("02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"));
    EXPECT_EQ(ripemd256(QByteArray("abc")).toHex(),
              QByteArray("afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"));
    EXPECT_EQ(ripemd256(QByteArray("message digest")).toHex(),
              QByteArray("87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"));
}

TEST(PasswordCipher, BlowfishPublishedVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    };
    // Each case is a single 8-byte block, with key, plaintext and cipher all given in hex.
    for (const Case& c : cases)
        EXPECT_EQ(blowfishEncryptBlock(QByteArray::fromHex(c.key), QByteArray::fromHex(c.plain)).toHex(),
                  QByteArray(c.cipher))
            << c.key;
}

// Reference values computed with an independent Blowfish (OpenSSL's) following the stored
// format step by step: they pin the chaining, the 0xFF start and the tail.
TEST(PasswordCipher, StoredFormatReferenceValues) {
    struct Case {
        QString plain;
        const char* stored;
    } cases[] = {
        {QStringLiteral("a"), "+A=="},
        {QStringLiteral("1234567"), "qHtPu8/GeQ=="},
        {QStringLiteral("12345678"), "cpE1TKmo+Sw="},
        {QStringLiteral("123456789"), "cpE1TKmo+SyE"},
        {QStringLiteral("1234567890"), "cpE1TKmo+SyEtw=="},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), "J4m1V2HW7BRZUsiYK6g32Q=="},
        {QStringLiteral("contraseña"), "NEcJAHgFjifagg=="},
        {QStringLiteral("TAV2640"), "zQgqvczEfg=="},
    };
    for (const Case& c : cases) {
        // Each case is checked both ways: enciphering the text gives the stored string, and
        // deciphering the stored string gives the text.
        EXPECT_EQ(Encipher(c.plain), QString::fromLatin1(c.stored)) << c.plain.toStdString();
        EXPECT_EQ(Decipher(QString::fromLatin1(c.stored)), c.plain) << c.stored;
    }
}

TEST(PasswordCipher, LengthsAndRoundTrip) {
    // The lengths go around the 8-byte block size. Whatever the length, the enciphered bytes are
    // exactly as many as the plain ones, so the tail is not padded up to a whole block.
    for (int n : {0, 1, 7, 8, 9, 10, 16, 17, 33}) {
        const QString plain = QString(n, QLatin1Char('k'));
        const QString stored = Encipher(plain);
        EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), n) << n;
        EXPECT_EQ(Decipher(stored), plain) << n;
    }
    // 8 bytes take 12 Base64 characters with no padding. 10 bytes take 16 characters, the last two
    // being "==".
    EXPECT_EQ(Encipher(QStringLiteral("abcdefgh")).size(), 12);
    const QString ten = Encipher(QStringLiteral("abcdefghij"));
    EXPECT_EQ(ten.size(), 16);
    EXPECT_TRUE(ten.endsWith(QLatin1String("==")));
    // Empty text maps to empty text in both directions.
    EXPECT_EQ(Encipher(QString()), QString());
    EXPECT_EQ(Decipher(QString()), QString());
}

TEST(PasswordCipher, EveryCallStartsAfresh) {
    const QString a = Encipher(QStringLiteral("secreto123"));
    // The same input gives the same output on a second call, so nothing is carried from one call
    // to the next.
    EXPECT_EQ(Encipher(QStringLiteral("secreto123")), a);
    // The second argument changes the key, and text enciphered with a key comes back only when
    // deciphered with that same key.
    EXPECT_NE(Encipher(QStringLiteral("secreto123"), QStringLiteral("OTRACLAVE")), a);
    EXPECT_EQ(Decipher(Encipher(QStringLiteral("x"), QStringLiteral("K")), QStringLiteral("K")),
              QStringLiteral("x"));
}

TEST(PasswordCipher, AccentedTextIsEnciphredAsSingleBytes) {
    const QString plain = QStringLiteral("Ñandú€");
    // Ñ, ú and € each become one Windows-1252 byte, and € takes 0x80, a byte Latin-1 leaves
    // unused.
    EXPECT_EQ(toWindows1252(plain), QByteArray("\xD1"
                                               "and\xFA\x80"));
    // Six characters give six enciphered bytes.
    EXPECT_EQ(QByteArray::fromBase64(Encipher(plain).toLatin1()).size(), 6);
    EXPECT_EQ(Decipher(Encipher(plain)), plain);
}

TEST(PasswordCipher, InvalidBase64GivesEmptyText) {
    // Text that is not Base64 deciphers to empty text.
    EXPECT_EQ(Decipher(QStringLiteral("%%%")), QString());
}
