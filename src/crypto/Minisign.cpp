/*
 * Reads minisign public keys and signature files and checks them with nettle's Ed25519. The
 * Verifier constructor settles what needs no file content: the four-line layout, the algorithm,
 * the key id and the signature over the trusted comment. It sets m_failure to None only once all
 * of that holds. File bytes then go into a running digest, and fileVerified() checks the signature
 * over that digest, so the data has to be fed in completely before it is called.
 */
#include "Minisign.h"

#include <QList>
#include <nettle/eddsa.h>

namespace crypto::minisign {
namespace {

constexpr qsizetype kKeyIdSize = 8;
const QByteArray kTrustedPrefix = "trusted comment: ";

std::optional<QByteArray> decodeBase64(const QByteArray &text, qsizetype size)
{
    // Stray characters end the decoding instead of being skipped, and the exact size is what makes
    // the callers' fixed offsets valid.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

bool ed25519Valid(const QByteArray &key, const QByteArray &message, const QByteArray &signature)
{
    // nettle takes no lengths for key and signature, so a shorter array would be read past its
    // end.
    return key.size() == ED25519_KEY_SIZE && signature.size() == ED25519_SIGNATURE_SIZE
        && ed25519_sha512_verify(reinterpret_cast<const uint8_t *>(key.constData()), size_t(message.size()),
                                 reinterpret_cast<const uint8_t *>(message.constData()),
                                 reinterpret_cast<const uint8_t *>(signature.constData()))
        == 1;
}

// Lines without their ends, a final empty one dropped.
QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> result = text.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    for (QByteArray &line : result)
        if (line.endsWith('\r'))
            line.chop(1);
    return result;
}

} // namespace

std::optional<PublicKey> parsePublicKey(const QString &text)
{
    QList<QByteArray> keyLines = lines(text.trimmed().toLatin1());
    if (keyLines.size() == 2 && keyLines.first().startsWith("untrusted comment:"))
        keyLines.removeFirst();
    if (keyLines.size() != 1)
        return std::nullopt;
    const auto bytes = decodeBase64(keyLines.first().trimmed(), 2 + kKeyIdSize + ED25519_KEY_SIZE);
    if (!bytes || !bytes->startsWith("Ed"))
        return std::nullopt;
    return PublicKey {bytes->mid(2, kKeyIdSize), bytes->mid(2 + kKeyIdSize)};
}

Verifier::Verifier(const PublicKey &key, const QByteArray &signatureFile)
    : m_key(key)
{
    const QList<QByteArray> parts = lines(signatureFile);
    // Returns that set no failure leave m_failure at its initial Unreadable.
    if (parts.size() != 4 || !parts[0].startsWith("untrusted comment:") || !parts[2].startsWith(kTrustedPrefix))
        return;
    const auto signature = decodeBase64(parts[1], 2 + kKeyIdSize + ED25519_SIGNATURE_SIZE);
    const auto global = decodeBase64(parts[3], ED25519_SIGNATURE_SIZE);
    if (!signature || !global)
        return;
    const QByteArray algorithm = signature->left(2);
    if (algorithm == "Ed") {
        m_failure = Failure::Legacy;
        return;
    }
    if (algorithm != "ED")
        return;
    if (signature->mid(2, kKeyIdSize) != key.keyId) {
        m_failure = Failure::OtherKey;
        return;
    }
    m_signature = signature->mid(2 + kKeyIdSize);
    const QByteArray comment = parts[2].mid(kTrustedPrefix.size());
    // Signed are the 64 raw signature bytes followed by the comment without its prefix, which ties
    // the comment to this one file signature.
    if (!ed25519Valid(key.key, m_signature + comment, *global)) {
        m_failure = Failure::CommentForged;
        return;
    }
    m_trustedComment = QString::fromUtf8(comment);
    m_failure = Failure::None;
}

bool Verifier::fileVerified()
{
    if (m_failure != Failure::None)
        return false;
    if (!ed25519Valid(m_key.key, m_digest.result(), m_signature))
        m_failure = Failure::FileForged;
    return m_failure == Failure::None;
}

} // namespace crypto::minisign
