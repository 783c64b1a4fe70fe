#pragma once

#include <QDate>

namespace core {
class IniFile;
}

// The seller's notice page at start: shown unless the operator ticked "1주일간 창 열지 않음" when he
// last closed it, and then again once more than six whole days have passed since.
namespace messaging::notice {

bool due(const core::IniFile &ini, const QDate &today);

// Remembers the tick box and the day the window was closed.
void remember(core::IniFile &ini, bool doNotShowForAWeek, const QDate &today);
// The tick box's last state.
bool doNotShowForAWeek(const core::IniFile &ini);

} // namespace messaging::notice
