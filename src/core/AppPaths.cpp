#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core {

AppPaths::AppPaths(const QString &programDir)
    : m_programDir(QDir::cleanPath(QDir(programDir).absolutePath()))
{
}

AppPaths AppPaths::ofRunningProgram()
{
    return AppPaths(QCoreApplication::applicationDirPath());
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
    return QDir::cleanPath(m_programDir + QStringLiteral("/../Data"));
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
    return QDir::cleanPath(m_programDir + QStringLiteral("/../doc/CreateDB.sql"));
}

QString AppPaths::firebirdRoot() const
{
    return inProgramDir(QStringLiteral("lib"));
}

QString AppPaths::defaultBackupDir() const
{
    return inProgramDir(QStringLiteral("backup"));
}

} // namespace core
