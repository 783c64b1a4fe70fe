#pragma once

#include <QString>
#include <QStringList>

namespace core {
class AppPaths;
}

namespace maintenance {

// What a database file holds that could run inside this program: triggers, procedures, functions,
// packages, blob filters and external tables, each with the details that decide what it runs.
// One line per object; the object's name comes first.
struct ExecutableObjects
{
    QStringList lines;
};
ExecutableObjects executableObjectsOf(const QString &file);

// The names of the objects in `candidate` that a database made by this program's own creation script
// does not hold in exactly that form.
QStringList foreignObjects(const ExecutableObjects &candidate, const core::AppPaths &paths);

// Checks a database file that came from an archive before anything of it is used: opened without
// its database triggers, refused when it holds a foreign object (above), and then the tables the
// program opens at connect are read. Throws BackupError.
void checkCandidateDatabase(const QString &file, const core::AppPaths &paths);

} // namespace maintenance
