#pragma once

#include "DatabaseArchive.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace core {
class AppPaths;
}
class TDm;
namespace fb {
class Attachment;
}
namespace data {
enum class JournalKind : int;
}

namespace maintenance {

// One backup of the program's database into a dated archive in folder (created when missing, one
// level), without a data module: of the embedded file, which nobody may have open meanwhile, or the
// backup that a database server streams while its database stays in use. Returns the archive's path;
// throws BackupError.
QString writeBackupArchive(const core::AppPaths &paths, const QString &folder, const QString &password,
                           const ArchiveProgress &progress, const QDateTime &now);

// The change journal's entry for a backup made or a restore done (the archive's file name, and what
// more is given), in a transaction of its own; a failure is only logged.
void journalArchive(fb::Attachment &db, data::JournalKind kind, const QString &archive, const QString &operatorName,
                    const QString &more);

// The same from the running program, journaled under the operator logged in. The data module's connection to an embedded file is closed
// while the file is read and is open again when this returns, whatever happened.
QString backupDatabase(TDm &dm, const core::AppPaths &paths, const QString &folder, const QString &password,
                       const ArchiveProgress &progress = {}, const QDateTime &now = QDateTime::currentDateTime());

// Runs `work` with the data module's connection closed, so that the engine has finished the database
// file and let go of it, and opens the connection again afterwards whatever happened. A failure to
// reconnect ends the program, as at start.
void whileDisconnected(TDm &dm, const std::function<void()> &work);

} // namespace maintenance
