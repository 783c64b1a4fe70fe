#pragma once

#include <QString>

namespace core {

// Where the program finds its files. Everything hangs off the program folder (the folder of the
// executable); the database lives in a "Data" folder beside it.
class AppPaths
{
public:
    explicit AppPaths(const QString &programDir);
    // The running executable's folder.
    static AppPaths ofRunningProgram();

    const QString &programDir() const { return m_programDir; }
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
};

} // namespace core
