#pragma once

#include <QCoreApplication>
#include <QString>

namespace messaging {
class ProgramUpdate;
}
class QWidget;

// The update check at login: when the computer is online and an update server is set, the server is
// asked in the background; a newer version is offered to the operator and installed on his consent.
// Returns the running check (it frees itself when done), or nullptr when none was started.
messaging::ProgramUpdate *startProgramUpdateCheck(QWidget *parent,
                                                  const QString &programFile = QCoreApplication::applicationFilePath());
