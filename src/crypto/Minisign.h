#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <optional>

// Checks detached signatures in the format of the `minisign` tool, so that the maker signs releases
// with a well-known program and an installation holds only his public key.
//
// A signature file has four lines: an untrusted comment, the base64 of "ED" | key id (8 bytes) |
// Ed25519 signature of the file's BLAKE2b-512 digest (64 bytes), "trusted comment: <text>", and the
// base64 of the Ed25519 signature of (file signature | text). Only the prehashed form ("ED", what
// minisign writes by default) is accepted: it lets a file be checked as it streams in, where the
// legacy form ("Ed", `minisign -l`) would need the whole file in memory.
namespace crypto::minisign {

struct PublicKey
{
    QByteArray keyId; // 8 bytes, as stored
    QByteArray key; // Ed25519, 32 bytes
};

// The public key as minisign writes it: its base64 line, alone or after its "untrusted comment:" line.
std::optional<PublicKey> parsePublicKey(const QString &text);

enum class Failure {
    None,
    Unreadable, // not a signature file
    Legacy, // a signature of the whole file ("Ed") rather than of its digest
    OtherKey, // made with another key
    CommentForged, // the trusted comment is not the signer's
    FileForged, // the file is not the one that was signed
};

// One signature checked against one key: the trusted comment at once, the file as it is fed in.
class Verifier
{
public:
    Verifier(const PublicKey &key, const QByteArray &signatureFile);

    // After construction: why the signature cannot vouch for anything; None when its trusted comment
    // is the signer's. After fileVerified(): FileForged when the file is not the signed one.
    Failure failure() const { return m_failure; }
    // The signer's trusted comment; empty unless failure() is None.
    QString trustedComment() const { return m_failure == Failure::None ? m_trustedComment : QString(); }

    void addData(QByteArrayView bytes) { m_digest.addData(bytes); }
    // True when everything fed in is the signed file (and the trusted comment was the signer's).
    bool fileVerified();

private:
    PublicKey m_key;
    Failure m_failure = Failure::Unreadable;
    QByteArray m_signature;
    QString m_trustedComment;
    QCryptographicHash m_digest {QCryptographicHash::Blake2b_512};
};

} // namespace crypto::minisign
