#pragma once

#include <QByteArray>

namespace crypto {

// The LMD digest of LockBox 2: the first `size` bytes (at most 256) of a pi-seeded buffer that the data
// is folded into and that is then enciphered under a key mixed from the same data. The stored-password
// key is LmdDigest(key text as UTF-16LE, 16).
QByteArray LmdDigest(const QByteArray &data, int size);

} // namespace crypto
