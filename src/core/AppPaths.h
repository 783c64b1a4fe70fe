#pragma once

#include <QString>

namespace core {

// Where the program finds its files. A copied program folder: everything hangs off the program folder
// (the folder of the executable), and the database lives in a "Data" folder beside it. An installed
// program: the executable and its Firebird root stay in the read-only folder the package laid, and
// what the shop writes (settings, Data, backup) lives in the shop folder named by the layout file
// beside the executable; there the shop folder plays the program folder's part.
class AppPaths
{
public:
    explicit AppPaths(const QString &programDir);
    // An installed program in executableDir whose shop's files live in shopDir.
    static AppPaths installed(const QString &executableDir, const QString &shopDir);
    // The running executable's folder, or the shop folder its layout file names.
    static AppPaths ofRunningProgram();
    // The layout file's name beside the executable, and the shop folder it names (empty: none, or
    // no usable folder in it).
    static const char *const kLayoutFile;
    static QString shopFolderOf(const QString &executableDir);

    // The folder of the settings files and what the shop writes beside them; the working folder.
    const QString &programDir() const { return m_programDir; }
    const QString &executableDir() const { return m_executableDir; }
    // Installed: the shop's files are shared by the users of the shop's group.
    bool isInstalled() const { return m_installed; }
    QString inProgramDir(const QString &fileName) const;

    QString iniFileName() const; // preferences, layouts, backup options
    QString confFileName() const; // devices and receipt printer
    QString sellerFileName() const; // the dealer's details
    QString installFileName() const; // deployment values, kept private to the installation

    QString dataDir() const;
    QString databaseFile() const;
    bool databaseFileExists() const;
    QString createDbScriptFile() const; // replaces the built-in schema script when present
    QString firebirdRoot() const; // the program's private Firebird configuration
    QString defaultBackupDir() const;

private:
    QString m_programDir; // absolute, no trailing separator
    QString m_executableDir;
    QString m_dataDir;
    bool m_installed = false;
};

// An installed program's users share the shop's files through its group: what this process creates
// is made readable and writable by the group and by nobody else. A copied folder keeps the user's mask.
void applyShopFileMask(const AppPaths &paths);

} // namespace core
