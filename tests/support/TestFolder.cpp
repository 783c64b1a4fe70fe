#include "TestFolder.h"

#include "FirebirdRoot.h"
#include "InstallSettings.h"
#include "Notice.h"
#include "TDm.h"
#include "fb/Attachment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using core::AppPaths;
using core::InstallSettings;
using core::Notice;
using core::setInstallSettings;

TestFolder::TestFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    m_paths = std::make_unique<AppPaths>(m_dir.path() + QStringLiteral("/program"));
    setInstallSettings(InstallSettings::loadOrCreate(m_paths->installFileName()));
    if (!data::prepareFirebirdRoot(*m_paths))
        qFatal("cannot lay the Firebird root in %s", qPrintable(m_paths->firebirdRoot()));
}

TestFolder::~TestFolder() = default;

namespace {

// A fresh database made once per test program by the program's own creation path; each test gets a
// copy of the file, which is much quicker than creating it again.
QString templateDatabase()
{
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        QDir(dir.path()).mkpath(QStringLiteral("program"));
        const AppPaths paths(dir.path() + QStringLiteral("/program"));
        // Collected rather than shown: programs that link no widgets make their databases here too.
        QStringList notices;
        TDm dm(paths);
        dm.setReporter([&notices](const Notice &n) { notices << n.text; });
        if (!dm.CreateDatabaseFile() || !notices.isEmpty())
            qFatal("database creation failed: %s", notices.isEmpty() ? "no notice" : qPrintable(notices.first()));
        file = paths.databaseFile();
        // Scratch databases need not wait for the disk at every commit.
        fb::Attachment::setForcedWrites(file, false);
    }
    return file;
}

} // namespace

void TestFolder::createDatabase()
{
    // QFile::copy makes no folders, so the data folder must exist first. It does not overwrite
    // either, so a second createDatabase() on the same folder ends the test.
    QDir().mkpath(m_paths->dataDir());
    if (!QFile::copy(templateDatabase(), m_paths->databaseFile()))
        qFatal("cannot copy the database into %s", qPrintable(m_paths->dataDir()));
}

std::unique_ptr<fb::Attachment> TestFolder::attach() const
{
    return fb::Attachment::attach(m_paths->databaseFile());
}
