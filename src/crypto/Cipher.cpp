#include "Cipher.h"

#include "Base64.h"
#include "LmdDigest.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <array>
#include <cstring>
#include <nettle/des.h>

namespace crypto {
namespace {

using Block = std::array<std::uint8_t, DES_BLOCK_SIZE>;

QByteArray toUtf16Le(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<char16_t>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString fromUtf16Le(const QByteArray &bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<char16_t>(bytes.constData() + 2 * i));
    return text;
}

// Two-key Triple-DES (encrypt K1, decrypt K2, encrypt K1) under the digest of the key text.
class TripleDes
{
public:
    explicit TripleDes(const QString &key)
    {
        const QByteArray k = LmdDigest(toUtf16Le(key), 16);
        std::array<std::uint8_t, DES3_KEY_SIZE> material {};
        std::memcpy(material.data(), k.constData(), 16);
        std::memcpy(material.data() + 16, k.constData(), 8);
        // The result only flags weak DES keys; the schedule is set up regardless, and the key is
        // fixed by the stored data, so a weak one must still work.
        des3_set_key(&m_ctx, material.data());
        material.fill(0);
    }
    ~TripleDes() { std::memset(&m_ctx, 0, sizeof m_ctx); }
    TripleDes(const TripleDes &) = delete;
    TripleDes &operator=(const TripleDes &) = delete;

    Block encrypt(const Block &in) const
    {
        Block out;
        des3_encrypt(&m_ctx, DES_BLOCK_SIZE, out.data(), in.data());
        return out;
    }
    Block decrypt(const Block &in) const
    {
        Block out;
        des3_decrypt(&m_ctx, DES_BLOCK_SIZE, out.data(), in.data());
        return out;
    }

private:
    des3_ctx m_ctx {};
};

Block xorBlocks(const Block &a, const Block &b)
{
    Block r;
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

void append(QByteArray &out, const Block &block)
{
    out.append(reinterpret_cast<const char *>(block.data()), block.size());
}

Block blockAt(const QByteArray &bytes, qsizetype at)
{
    Block b;
    std::memcpy(b.data(), bytes.constData() + at, b.size());
    return b;
}

} // namespace

QString EncryptString(const QString &plainText, const QString &key)
{
    const TripleDes des(key);
    const QByteArray plain = toUtf16Le(plainText);
    const qsizetype fullBlocks = plain.size() / DES_BLOCK_SIZE;
    const qsizetype rest = plain.size() % DES_BLOCK_SIZE;

    QByteArray out;
    out.reserve((fullBlocks + 2) * DES_BLOCK_SIZE);

    // Reading discards the first block; it only has to be unpredictable.
    Block first;
    qToLittleEndian<quint64>(QRandomGenerator::system()->generate64(), first.data());
    Block chain = des.encrypt(first);
    append(out, chain);

    for (qsizetype i = 0; i < fullBlocks; ++i) {
        chain = des.encrypt(xorBlocks(blockAt(plain, i * DES_BLOCK_SIZE), chain));
        append(out, chain);
    }

    Block last {};
    std::memcpy(last.data(), plain.constData() + fullBlocks * DES_BLOCK_SIZE, rest);
    last[DES_BLOCK_SIZE - 1] = std::uint8_t(rest);
    append(out, des.encrypt(xorBlocks(last, chain)));

    return QString::fromLatin1(out.toBase64());
}

QString DecryptString(const QString &cipherText, const QString &key)
{
    const QByteArray data = decodeBase64(cipherText);
    if (data.size() < 2 * DES_BLOCK_SIZE || data.size() % DES_BLOCK_SIZE != 0)
        throw CipherError("Invalid file format");

    const TripleDes des(key);
    QByteArray plain;
    plain.reserve(data.size() - DES_BLOCK_SIZE);
    Block chain = blockAt(data, 0);
    for (qsizetype at = DES_BLOCK_SIZE; at < data.size(); at += DES_BLOCK_SIZE) {
        const Block cipher = blockAt(data, at);
        const Block p = xorBlocks(des.decrypt(cipher), chain);
        chain = cipher;
        if (at + DES_BLOCK_SIZE < data.size()) {
            append(plain, p);
            continue;
        }
        const int count = p[DES_BLOCK_SIZE - 1];
        // The count says how many bytes of the last block are text; more than its first seven would
        // run into the count itself, so such data was not written by EncryptString (or the key is wrong).
        if (count > DES_BLOCK_SIZE - 1)
            throw CipherError("Invalid file format");
        plain.append(reinterpret_cast<const char *>(p.data()), count);
    }
    return fromUtf16Le(plain);
}

} // namespace crypto
