#include "AppPaths.h"
#include "AppTitle.h"
#include "ApplicationSetup.h"
#include "CommandLine.h"
#include "GuardedApplication.h"
#include "Program.h"

#include <QDir>

using commands::runCommandLine;
using core::AppPaths;
using core::appTitle;

int main(int argc, char *argv[])
{
    if (const auto exitCode = runCommandLine(argc, argv))
        return *exitCode;

    GuardedApplication app(argc, argv);
    setUpApplication();
    const AppPaths paths = AppPaths::ofRunningProgram();
    core::applyShopFileMask(paths);
    // Relative paths of the settings (window placement files) are relative to the program folder.
    QDir::setCurrent(paths.programDir());

    Program program(paths, appTitle());
    if (!program.start())
        return program.exitCode();
    return app.exec();
}
