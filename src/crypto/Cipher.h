#pragma once

#include "CipherError.h"

#include <QString>

namespace crypto {

// Stored passwords (operator passwords, the FTP backup password). The format is LockBox 2's string
// encryption under an LMD-derived two-key Triple-DES key in CBC mode, so texts written by the earlier
// program stay readable. `key` is the installation's CipherKey, used as text.

// A fresh random first block makes every call give a different text for the same plain text.
QString EncryptString(const QString &plainText, const QString &key);

// Throws CipherError for text that is not such an enciphered text. A wrong key usually throws too,
// otherwise it gives a meaningless text.
QString DecryptString(const QString &cipherText, const QString &key);

} // namespace crypto
