#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <zip.h>

namespace maintenance::zipfile {

struct Discard
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
// An open archive; dropped without writing unless zip_close took it (then release() it).
using Handle = std::unique_ptr<zip_t, Discard>;

// The operator's words for one of libzip's errors.
QString errorText(const zip_error_t *error);

// zip_open with the given flags. Throws BackupError.
Handle open(const QString &fileName, int flags);
// Throws BackupError for the archive's last error.
[[noreturn]] void fail(zip_t *za);

// Reads entry `index` to its end, passing each piece to `sink`; libzip checks the password and the
// entry's CRC on the way. With a limit of 0 or more, an entry that turns out longer is refused before
// a byte beyond the limit reaches the sink. Returns the number of bytes read. Throws BackupError.
qint64 readEntry(zip_t *za, zip_uint64_t index, const QByteArray &password,
                 const std::function<void(const char *data, qint64 size)> &sink, qint64 limit = -1);

} // namespace maintenance::zipfile
