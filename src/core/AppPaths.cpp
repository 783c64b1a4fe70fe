/*
 * Derives the program's paths from three folders settled at construction: program, executable and
 * data. ofRunningProgram looks for the layout file beside the executable; a usable shop folder in
 * it leads to installed(), otherwise the executable's folder is the program folder too. It needs
 * an existing QCoreApplication.
 */
#include "AppPaths.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace core {

const char *const AppPaths::kLayoutFile = "layout.ini";

// The data folder is a sibling: "/a/bin" gives "/a/Data" once cleanPath has resolved the "..". The
// other two folders are built from m_programDir, so it must stay declared first.
AppPaths::AppPaths(const QString &programDir)
    : m_programDir(QDir::cleanPath(QDir(programDir).absolutePath()))
    , m_executableDir(m_programDir)
    , m_dataDir(QDir::cleanPath(m_programDir + QStringLiteral("/../Data")))
{
}

AppPaths AppPaths::installed(const QString &executableDir, const QString &shopDir)
{
    AppPaths paths(shopDir);
    paths.m_executableDir = QDir::cleanPath(QDir(executableDir).absolutePath());
    // Replaces the constructor's sibling folder: for shop folder "/a/shop" the data is in
    // "/a/shop/Data", not "/a/Data".
    paths.m_dataDir = paths.m_programDir + QStringLiteral("/Data");
    paths.m_installed = true;
    return paths;
}

QString AppPaths::shopFolderOf(const QString &executableDir)
{
    const QString layout = executableDir + QLatin1Char('/') + QLatin1String(kLayoutFile);
    if (!QFileInfo::exists(layout))
        return {};
    const QString folder = IniFile(layout).readString(QStringLiteral("Layout"), QStringLiteral("ShopFolder")).trimmed();
    // A blank or relative entry counts as none, so the program then runs as a copied folder.
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

AppPaths AppPaths::ofRunningProgram()
{
    const QString executableDir = QCoreApplication::applicationDirPath();
    const QString shop = shopFolderOf(executableDir);
    return shop.isEmpty() ? AppPaths(executableDir) : installed(executableDir, shop);
}

QString AppPaths::inProgramDir(const QString &fileName) const
{
    return m_programDir + QLatin1Char('/') + fileName;
}

QString AppPaths::iniFileName() const
{
    return inProgramDir(QStringLiteral("kelvopnt.ini"));
}
QString AppPaths::confFileName() const
{
    return inProgramDir(QStringLiteral("kelvopnt.conf"));
}
QString AppPaths::sellerFileName() const
{
    return inProgramDir(QStringLiteral("SaleInfo.ini"));
}
QString AppPaths::installFileName() const
{
    return inProgramDir(QStringLiteral("install.ini"));
}

QString AppPaths::dataDir() const
{
    return m_dataDir;
}

QString AppPaths::databaseFile() const
{
    return dataDir() + QStringLiteral("/data_kelvopnt.fdb");
}

bool AppPaths::databaseFileExists() const
{
    return QFileInfo::exists(databaseFile());
}

QString AppPaths::createDbScriptFile() const
{
    return QDir::cleanPath(m_executableDir + QStringLiteral("/../doc/CreateDB.sql"));
}

QString AppPaths::firebirdRoot() const
{
    return m_executableDir + QStringLiteral("/lib");
}

QString AppPaths::defaultBackupDir() const
{
    return inProgramDir(QStringLiteral("backup"));
}

void applyShopFileMask(const AppPaths &paths)
{
    // Removes the rights of others and leaves the group's: a file requested as 0666 becomes 0660.
    if (paths.isInstalled())
        ::umask(S_IRWXO);
}

} // namespace core
