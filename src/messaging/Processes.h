#pragma once

#include <QString>

namespace messaging {

// True when a process of this user runs that very executable file (not merely one of the same name,
// nor another user's copy).
bool isProgramRunning(const QString &executablePath);

} // namespace messaging
