#pragma once

#include <QStringList>

namespace core {
class AppPaths;
}
class QTextStream;

namespace maintenance {

// "kelvopnt --backup [FOLDER]": one backup without a window, for a scheduled job. FOLDER defaults to
// the backup folder of the settings. The archive is the one the backup window makes; it is encrypted
// when the environment variable KELVO_BACKUP_PASSWORD holds a password (the window never stores one,
// and a command line is visible to every user of the machine). Prints the archive's path and returns
// 0, or prints "백업 실패 : " and the reason and returns 1 — also while a running program holds the
// database.
int runBackupCommand(const core::AppPaths &paths, const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace maintenance
