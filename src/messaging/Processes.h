#pragma once

#include <QString>

// True when a process of this system runs an executable file of that name (letter case ignored).
bool isProcessRunning(const QString &exeFileName);
