#pragma once

#include <QByteArray>
#include <QString>

namespace crypto {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) as the stored-password format has it.
// Throws CipherError "Invalid Base64 Character" for any other character or a misplaced "=", and
// "Invalid file format" for an incomplete last group of four.
QByteArray decodeBase64(const QString &text);

} // namespace crypto
