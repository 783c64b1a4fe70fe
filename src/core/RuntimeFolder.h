#pragma once

#include <QString>

// The user's own folder for sockets, locks and temporary files: nobody else can list, plant or
// replace anything in it. XDG_RUNTIME_DIR when it is this user's and closed to others; otherwise a
// folder named with the user's number in the temporary folder, else in the home folder, made 0700 and
// checked for owner and mode (a name another user took first is passed over, never used).
namespace core::runtime {

struct Folder
{
    QString path; // empty when none could be had
    QString error; // why not, in words for the operator
    bool ok() const { return !path.isEmpty(); }
};

Folder privateFolder();

// A sub-folder of the private folder, made 0700 when absent and checked like it.
Folder privateSubFolder(const QString &name);

// Writes bytes under that file name into the private folder, mode 0600: a new temporary file there,
// renamed over the name, so whatever stood under it (a link as well) is replaced, never written
// through. The full path, or empty with error set.
QString writePrivateFile(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);

// True when path is a real directory (not a link) owned by this user and closed to everyone else.
bool isPrivateDirectory(const QString &path);

} // namespace core::runtime
