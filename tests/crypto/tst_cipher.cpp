/*
 * Checks a string cipher that gives Base64 text, and the digest that turns the key's characters
 * into key bytes. Behind the Base64 stand an 8-byte first block used as chaining value and then
 * the enciphered blocks, the last of which ends in the count of its used bytes. Texts from
 * EncryptString are deciphered again, damaged on purpose, or taken apart with nettle to pin that
 * layout. DecryptString reports input it cannot accept by throwing CipherError.
 */
#include "Cipher.h"
#include "LmdDigest.h"

#include <QTest>
#include <nettle/des.h>

using crypto::CipherError;
using crypto::DecryptString;
using crypto::EncryptString;

namespace {

const QString kKey = QStringLiteral("3F9A0C77D21E4B8A96C05E13A7F2D448");
const QString kOtherKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// Gives the message of the CipherError, or an empty string if deciphering succeeds, so one
// comparison covers both outcomes.
QString decryptError(const QString &cipherText, const QString &key)
{
    try {
        DecryptString(cipherText, key);
    } catch (const CipherError &e) {
        return e.message();
    }
    return QString();
}

// The enciphered text with the byte at `index` of its decoded form xor-ed with `mask`.
QString withFlippedByte(const QString &cipherText, int index, char mask)
{
    // Works on decoded bytes because a Base64 character holds only six bits and does not line up
    // with a byte. Encoding again keeps the text well formed, so only its content is damaged. The
    // index must lie inside the decoded data.
    QByteArray bytes = QByteArray::fromBase64(cipherText.toLatin1());
    bytes[index] = char(bytes[index] ^ mask);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class TestCipher : public QObject
{
    Q_OBJECT

private slots:
    void lmdDigest_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("digest");
        // The length is given because the text contains zero bytes, at the first of which the
        // constructor would otherwise stop.
        const QByteArray abc("a\0b\0c\0", 6);
        QTest::newRow("abc as UTF-16LE") << abc << 16 << QByteArray::fromHex("32c47f689ed674419bb4d120376097d6");
        QTest::newRow("shorter digest is a prefix") << abc << 4 << QByteArray::fromHex("32c47f68");
    }
    void lmdDigest()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, size);
        QFETCH(QByteArray, digest);
        QCOMPARE(crypto::LmdDigest(input, size), digest);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("padding");
        // For n UTF-16 units there are 2n / 8 + 1 enciphered blocks, rounded down before the 1 is
        // added, after the first block. Empty text gives 16 bytes, or 24 characters with two
        // padding signs. Four units fill 8 bytes and leave no room for the count, so a further
        // block makes it 24 bytes, or 32 characters without padding.
        QTest::newRow("empty") << QString() << 24 << 2;
        QTest::newRow("1 character") << "7" << 24 << 2;
        QTest::newRow("3 characters") << "abc" << 24 << 2;
        QTest::newRow("4 characters, one full block") << "0000" << 32 << 0;
        QTest::newRow("7 characters") << "pass123" << 32 << 0;
        QTest::newRow("Korean") << QStringLiteral("비밀번호") << 32 << 0;
        QTest::newRow("Korean and Latin, 9 characters") << QStringLiteral("켈보Kelvo포인트") << 44 << 1;
        // The emoji is a surrogate pair, so the text is four units long and needs the second
        // block.
        QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F600b") << 32 << 0;
        // 86 bytes take 11 blocks, and with the first block that is 96 bytes or 128 characters.
        // One more character would need a 12th block and give 140.
        QTest::newRow("43 characters fill USERPWD") << QString(43, QChar(u'x')) << 128 << 0;
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(int, padding);
        const QString cipherText = EncryptString(text, kKey);
        QCOMPARE(cipherText.size(), length);
        QCOMPARE(cipherText.count(u'='), padding);
        QCOMPARE(DecryptString(cipherText, kKey), text);
    }

    // Texts written earlier by another installation must stay readable: check the bytes behind the
    // Base64 with nettle directly, two-key EDE under the digest, the first block as chaining value,
    // the tail padded with zeros and its byte count last.
    void storedLayout()
    {
        const QByteArray data = QByteArray::fromBase64(EncryptString(QStringLiteral("가a1"), kKey).toLatin1());
        QCOMPARE(data.size(), 16);

        // The digest runs over the key's UTF-16 memory, two bytes per unit, not over the value of
        // its hex digits.
        const QByteArray k
            = crypto::LmdDigest(QByteArray(reinterpret_cast<const char *>(kKey.utf16()), kKey.size() * 2), 16);
        // Two-key triple DES uses the first key again as the third: 16 digest bytes plus their
        // first 8 make the 24 that nettle expects.
        const QByteArray material = k + k.left(8);
        des3_ctx ctx;
        des3_set_key(&ctx, reinterpret_cast<const uint8_t *>(material.constData()));
        uint8_t block[8];
        des3_decrypt(&ctx, 8, block, reinterpret_cast<const uint8_t *>(data.constData() + 8));
        // Undoes the chaining: the deciphered block is xor-ed with the block before it, here the
        // first one.
        for (int i = 0; i < 8; ++i)
            block[i] ^= uint8_t(data[i]);
        // U+AC00 is 00 ac in little-endian order, then 61 00 and 31 00, one zero as padding, and
        // 06 for the six bytes used.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(block), 8), QByteArray::fromHex("00ac610031000006"));
    }

    void freshTextEachTime()
    {
        const QString text = QStringLiteral("1234");
        const QString first = EncryptString(text, kKey);
        const QString second = EncryptString(text, kKey);
        // The same text never has to give the same result, so stored values can be compared only
        // after deciphering.
        QVERIFY(first != second);
        QCOMPARE(DecryptString(first, kKey), text);
        QCOMPARE(DecryptString(second, kKey), text);
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("cipherText");
        QTest::addColumn<QString>("error");
        // Eight units give 32 characters and no padding sign, so the edits below hit plain Base64
        // digits.
        const QString good = EncryptString(QStringLiteral("0000"), kKey);
        const QString invalidChar = QStringLiteral("Invalid Base64 Character");
        const QString invalidFormat = QStringLiteral("Invalid file format");
        QTest::newRow("space") << QString(good).insert(8, u' ') << invalidChar;
        QTest::newRow("line break") << QString(good).insert(16, u'\n') << invalidChar;
        QTest::newRow("trailing CR LF") << good + "\r\n" << invalidChar;
        QTest::newRow("above z") << QString(good).replace(0, 1, u'{') << invalidChar;
        QTest::newRow("in range, not Base64") << QString(good).replace(4, 1, u':') << invalidChar;
        QTest::newRow("= opening a group") << "=AAA" + good << invalidChar;
        QTest::newRow("= before a digit") << "AA=A" + good << invalidChar;
        QTest::newRow("empty") << QString() << invalidFormat;
        // From the row above on, the characters are valid but the length is not: 8 bytes are a
        // first block with nothing after it, and 15 bytes do not divide into blocks of 8.
        QTest::newRow("8 bytes") << "AAAAAAAAAAA=" << invalidFormat;
        QTest::newRow("15 bytes") << "AAAAAAAAAAAAAAAAAAAA" << invalidFormat;
        QTest::newRow("20 bytes, short block") << good.left(24) + "AAAAAA==" << invalidFormat;
        QTest::newRow("incomplete group") << good.chopped(1) << invalidFormat;
    }
    void malformed()
    {
        QFETCH(QString, cipherText);
        QFETCH(QString, error);
        QCOMPARE(decryptError(cipherText, kKey), error);
    }

    // For the empty text the last block deciphers to zeros and its count byte 0 xor-ed with the first
    // block, so changing the first block's byte 7 sets the count.
    void lastBlockCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        // 7 is the highest possible count, as the eighth byte is the count itself. Seven zero
        // bytes make three UTF-16 units and the odd byte is dropped.
        QTest::newRow("7: seven bytes, odd one dropped") << 7 << QString() << QString(3, QChar(0));
        QTest::newRow("8") << 8 << "Invalid file format" << QString();
        // Read as a signed byte this would be -1 and slip past a check for more than 7.
        QTest::newRow("255") << 255 << "Invalid file format" << QString();
    }
    void lastBlockCount()
    {
        QFETCH(int, count);
        QFETCH(QString, error);
        QFETCH(QString, text);
        // Byte 7 belongs to the first block, which is not enciphered itself, so the flipped bits
        // arrive unchanged in the count: 0 xor 8 is 8.
        const QString tampered = withFlippedByte(EncryptString(QString(), kKey), 7, char(count));
        QCOMPARE(decryptError(tampered, kKey), error);
        if (error.isEmpty())
            QCOMPARE(DecryptString(tampered, kKey), text);
    }

    void wrongKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("other key") << "0000" << kOtherKey;
        // The key is taken as text, so the same hex digits in lower case are a different key.
        QTest::newRow("same digits, lower case") << QStringLiteral("관리자1234") << kKey.toLower();
        QTest::newRow("empty key") << "secret" << QString();
    }
    void wrongKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        const QString cipherText = EncryptString(text, kKey);
        // A wrong key leaves a more or less random count byte. About 8 values in 256 are
        // acceptable and give garbled text, the others throw, so both outcomes pass.
        try {
            QVERIFY(DecryptString(cipherText, key) != text);
        } catch (const CipherError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid file format"));
        }
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
