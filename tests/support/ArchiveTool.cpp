/*
 * Runs unzip and python3 as child processes to read, unpack and craft archives. The other
 * functions go through run and judge success by exit code 0.
 */
#include "ArchiveTool.h"

#include <QProcess>

namespace archivetool {

Run run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    Run r;
    // Also false when the program cannot be started, so a missing tool, like a timeout, leaves
    // exitCode at -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() means nothing, so -1 stands in.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QStringList entries(const QString &archive)
{
    const Run r = run(QStringLiteral("unzip"), {"-Z1", archive});
    // A failed listing gives the same empty list as an archive without entries.
    return r.exitCode == 0 ? QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

bool extract(const QString &archive, const QString &folder, const QString &password)
{
    // -P with an empty word would still stop at an encrypted entry instead of prompting.
    QStringList args {"-o", "-P", password, archive, "-d", folder};
    return run(QStringLiteral("unzip"), args).exitCode == 0;
}

bool writeCraftedZip(const QString &archive, const QString &entryName, qint64 realBytes, qint64 declaredBytes)
{
    return run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KELVO_CRAFTED_ZIP_SCRIPT), archive, entryName,
                                                  QString::number(realBytes), QString::number(declaredBytes)})
               .exitCode
        == 0;
}

} // namespace archivetool
