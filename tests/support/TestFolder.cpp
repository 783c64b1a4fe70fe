#include "TestFolder.h"

#include "FirebirdRoot.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "TDm.h"
#include "fb/Attachment.h"

#include <QDir>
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

void TestFolder::createDatabase()
{
    MessageBox::Script boxes;
    TDm dm(*m_paths);
    if (!dm.CreateDatabaseFile() || !boxes.shown().isEmpty())
        qFatal("database creation failed: %s",
               boxes.shown().isEmpty() ? "no box" : qPrintable(boxes.shown().first().text));
}

std::unique_ptr<fb::Attachment> TestFolder::attach() const
{
    return fb::Attachment::attach(m_paths->databaseFile());
}

StartedDataModule::StartedDataModule()
    : m_dm(std::make_unique<TDm>(folder.paths()))
{
    m_dm->setProgramEnd([](int) { qFatal("the program was ended"); });
    if (!m_dm->DataModuleCreate())
        qFatal("the data module did not start");
}

StartedDataModule::~StartedDataModule() = default;
