/*
 * Builds temporary installations for tests and starts data modules on them. A database is created
 * once per process as a template, and createDatabase() copies that file into the folder of each
 * test. StartedDataModule joins the two: it lays out the folder, sets the reporter, copies the
 * database and only then starts the module.
 */
#include "TestFolder.h"

#include "FirebirdRoot.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "TDm.h"
#include "fb/Attachment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
    // Both statics last until the process ends: the first call creates the database, and later
    // calls return the same file.
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        QDir(dir.path()).mkpath(QStringLiteral("program"));
        const AppPaths paths(dir.path() + QStringLiteral("/program"));
        MessageBox::Script boxes;
        TDm dm(paths);
        reportThroughMessageBoxes(dm);
        // A message box shown during creation counts as a failure even when the call returns true.
        if (!dm.CreateDatabaseFile() || !boxes.shown().isEmpty())
            qFatal("database creation failed: %s",
                   boxes.shown().isEmpty() ? "no box" : qPrintable(boxes.shown().first().text));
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

void reportThroughMessageBoxes(TDm &dm)
{
    dm.setReporter(&MessageBox::notice);
}

StartedDataModule::StartedDataModule()
    : m_dm(std::make_unique<TDm>(folder.paths()))
{
    reportThroughMessageBoxes(*m_dm);
    folder.createDatabase();
    // The handler and the reporter are set before DataModuleCreate(), so they also cover what
    // happens during the start.
    m_dm->setProgramEnd([](int) { qFatal("the program was ended"); });
    if (!m_dm->DataModuleCreate())
        qFatal("the data module did not start");
}

StartedDataModule::~StartedDataModule() = default;
