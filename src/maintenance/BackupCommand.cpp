/*
 * Runs one backup from the command line and turns its outcome into an exit code. Install settings
 * are loaded first, then the target folder is resolved, the archive is written, and the journal
 * entry comes last. A BackupError along the way puts its reason on err and yields 1.
 */
#include "BackupCommand.h"

#include "AppPaths.h"
#include "BackupError.h"
#include "BackupSettings.h"
#include "DatabaseBackup.h"
#include "IniFile.h"
#include "InstallSettings.h"
#include "Journal.h"
#include "TDm.h"
#include "fb/Attachment.h"

#include <QDir>
#include <QTextStream>

using core::AppPaths;
using core::IniFile;
using core::InstallSettings;
using core::installSettings;
using core::setInstallSettings;

namespace maintenance {

int runBackupCommand(const AppPaths &paths, const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.size() > 1) {
        err << "사용법: kelvopnt --backup [폴더]\n";
        return 1;
    }
    try {
        // Must precede the folder lookup, because the fallback to the stored folder hands
        // installSettings().cipherKey to BackupSettings::load.
        setInstallSettings(InstallSettings::loadOrCreate(paths.installFileName(), paths.isInstalled()));
        // A folder given here is the caller's; the stored one is relative to the program folder, where
        // the program runs.
        const QString folder = arguments.isEmpty()
            ? QDir(paths.programDir())
                  .absoluteFilePath(
                      BackupSettings::load(IniFile(paths.iniFileName()), paths, installSettings().cipherKey).path)
            : QDir::current().absoluteFilePath(arguments.first());
        const QString archive = writeBackupArchive(paths, folder, qEnvironmentVariable("KELVO_BACKUP_PASSWORD"), {},
                                                   QDateTime::currentDateTime());
        // The archive is already written here, so a core::AppError from opening the database or
        // journaling is only logged as a warning; the command still prints the path and returns 0.
        try {
            fb::Attachment db;
            data::openProgramDatabase(db, paths);
            journalArchive(db, data::JournalKind::Backup, archive, QStringLiteral("kelvopnt --backup"), {});
        } catch (const core::AppError &e) {
            qWarning("backup not journaled: %s", qPrintable(e.message()));
        }
        out << archive << '\n';
        return 0;
    } catch (const BackupError &e) {
        err << QStringLiteral("백업 실패 : ") << e.message() << '\n';
        return 1;
    }
}

} // namespace maintenance
