#include "Program.h"

#include "AppTitle.h"
#include "FirebirdRoot.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "TDm.h"
#include "TFrmMain.h"
#include "TerminationSignals.h"

#include <cstdlib>

using core::AppPaths;
using core::appTitle;
using core::InstallSettings;
using core::setInstallSettings;

Program::Program(const AppPaths &paths, const QString &instanceName)
    : m_paths(paths)
    , m_instance(instanceName)
{
}

Program::~Program()
{
    m_mainWindow.reset();
    m_dm.reset();
}

bool Program::start()
{
    // Before anything touches the database: a second instance must leave it alone.
    switch (m_instance.acquire()) {
    case SingleInstance::Outcome::First:
        break;
    case SingleInstance::Outcome::AlreadyRunning:
        MessageBox::warning(nullptr, appTitle(), QStringLiteral("이미 실행중입니다.\r\n프로그램을 종료합니다."));
        m_exitCode = 0;
        return false;
    case SingleInstance::Outcome::Failed:
        MessageBox::warning(nullptr, QStringLiteral("시작 오류"), m_instance.error());
        m_exitCode = 1;
        return false;
    }
    setInstallSettings(InstallSettings::loadOrCreate(m_paths.installFileName(), m_paths.isInstalled()));
    QString error;
    if (!data::prepareFirebirdRoot(m_paths, &error)) {
        MessageBox::warning(nullptr, QStringLiteral("DB 접속 오류"), error);
        m_exitCode = 1;
        return false;
    }
    m_dm = std::make_unique<TDm>(m_paths);
    m_dm->setReporter(&MessageBox::notice);
    m_dm->setProgramEnd([this](int code) { m_exitCode = code; });
    quitOnTerminationSignals();
    if (!m_dm->DataModuleCreate())
        return false;
    // The Firebird client puts its own handlers in front once loaded: on SIGTERM they start its shutdown
    // on a thread of its own, unloading the engine while this program still ends, which crashed now and
    // then. This program's handlers go back in front; the database closes as the program ends.
    quitOnTerminationSignals();
    m_dm->setProgramEnd([](int code) { std::exit(code); });

    m_mainWindow = std::make_unique<TFrmMain>(*m_dm, m_paths);
    QObject::connect(&m_instance, &SingleInstance::activationRequested, m_mainWindow.get(), &TFrmMain::bringToFront);
    if (!m_mainWindow->DoLogin()) {
        m_exitCode = 0;
        return false;
    }
    m_dm->GetUserInfo();
    m_mainWindow->startDevices();
    m_mainWindow->listenForOtherCounters();
    m_mainWindow->showMaximized();
    return true;
}

