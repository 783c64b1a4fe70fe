#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The system's own tools read archives back, not the code that wrote them.
namespace archivetool {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (at most 60 s).
Run run(const QString &program, const QStringList &arguments);

// Names of the archive's entries, read by `unzip -Z1`.
QStringList entries(const QString &archive);
// Extracts the archive into folder with `unzip` (and `-P password` when one is given); true on success.
bool extract(const QString &archive, const QString &folder, const QString &password = {});

// Writes an archive of one deflated entry of realBytes zero bytes whose headers say it holds
// declaredBytes; true on success.
bool writeCraftedZip(const QString &archive, const QString &entryName, qint64 realBytes, qint64 declaredBytes);

} // namespace archivetool
