#include "Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The file name of the process's executable: its link in /proc, else (a process of another user)
// the first word of its command line.
QString executableName(const QString &procDir)
{
    QString target = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    if (target.isEmpty()) {
        QFile cmdline(procDir + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            return {};
        target = QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0));
    }
    // An executable replaced while it runs is shown as "<path> (deleted)".
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(target).fileName();
}

} // namespace

bool isProcessRunning(const QString &exeFileName)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (numeric && executableName(QStringLiteral("/proc/") + pid).compare(exeFileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
