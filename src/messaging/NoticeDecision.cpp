/*
 * Keeps the tick box and the closing day in one ini section and decides from both whether the page
 * is due.
 */
#include "NoticeDecision.h"

#include "DTCalc.h"
#include "IniFile.h"

using core::IniFile;
using core::TDTCalc;

namespace messaging::notice {

namespace {

const QString kSection = QStringLiteral("BLOG");
const QString kShow = QStringLiteral("SHOW");
const QString kLastShow = QStringLiteral("LASTSHOW");

} // namespace

bool due(const IniFile &ini, const QDate &today)
{
    if (!doNotShowForAWeek(ini))
        return true;
    TDTCalc elapsed;
    elapsed.setStartTime(ini.readDate(kSection, kLastShow, today).startOfDay());
    elapsed.setEndTime(today.startOfDay());
    // Closed on the 1st, the page stays away through the 7th and is due on the 8th.
    return elapsed.Days() > 6;
}

void remember(IniFile &ini, bool doNotShow, const QDate &today)
{
    // Despite the key's name, true means the page is not to be shown.
    ini.writeBool(kSection, kShow, doNotShow);
    ini.writeDate(kSection, kLastShow, today);
}

bool doNotShowForAWeek(const IniFile &ini)
{
    return ini.readBool(kSection, kShow, false);
}

} // namespace messaging::notice
