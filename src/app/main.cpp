#include "AppPaths.h"
#include "AppTitle.h"
#include "BackupCommand.h"
#include "FirebirdRoot.h"
#include "Program.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <cstring>

int main(int argc, char *argv[])
{
    // The build and an installation lay the program folder with this, without a window.
    if (argc == 2 && std::strcmp(argv[1], "--prepare-folder") == 0) {
        QCoreApplication app(argc, argv);
        return data::prepareFirebirdRoot(AppPaths::ofRunningProgram()) ? 0 : 1;
    }

    // A backup without a window, for a scheduled job.
    if (argc >= 2 && std::strcmp(argv[1], "--backup") == 0) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        return maintenance::runBackupCommand(AppPaths::ofRunningProgram(), app.arguments().mid(2), out, err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvopnt"));
    QApplication::setApplicationDisplayName(appTitle());
    const AppPaths paths = AppPaths::ofRunningProgram();
    // Relative paths of the settings (window placement files) are relative to the program folder.
    QDir::setCurrent(paths.programDir());

    Program program(paths, appTitle());
    if (!program.start())
        return program.exitCode();
    return app.exec();
}
