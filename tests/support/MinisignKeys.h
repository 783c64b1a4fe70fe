#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away key pair of Debian's `minisign` tool, made without a password, and signatures made
// with it by that tool, as a maker would sign a release.
class MinisignKeys
{
public:
    MinisignKeys();

    // The public key's base64 line, as it goes into install.ini.
    QString publicKey() const;
    // The whole public key file (comment line and base64 line).
    QString publicKeyFile() const;

    // The signature file of `bytes` with that trusted comment; `legacy` signs the whole file rather
    // than its digest.
    QByteArray sign(const QByteArray &bytes, const QString &trustedComment, bool legacy = false) const;

private:
    QTemporaryDir m_dir;
};
