#pragma once

#include "AppPaths.h"
#include "SingleInstance.h"

#include <memory>

class TDm;
class TFrmMain;

// The program from start to the shown main window, and its orderly end.
class Program
{
public:
    Program(const core::AppPaths &paths, const QString &instanceName);
    ~Program();

    // False when the program must end now, with exitCode().
    bool start();
    int exitCode() const { return m_exitCode; }

    TDm *dm() const { return m_dm.get(); }
    TFrmMain *mainWindow() const { return m_mainWindow.get(); }

private:
    core::AppPaths m_paths;
    SingleInstance m_instance;
    std::unique_ptr<TDm> m_dm;
    std::unique_ptr<TFrmMain> m_mainWindow;
    int m_exitCode = 0;
};
