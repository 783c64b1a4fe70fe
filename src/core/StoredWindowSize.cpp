/*
 * Reads and writes a window's size as two integers in the caller's section, with both directions
 * sharing the key constants so that a stored size is found again.
 */
#include "StoredWindowSize.h"

#include "IniFile.h"

namespace core {

namespace {
const QString kWidth = QStringLiteral("WIDTH");
const QString kHeight = QStringLiteral("HEIGHT");
} // namespace

QSize storedWindowSize(const IniFile &ini, const QString &section)
{
    return {ini.readInteger(section, kWidth, 1024), ini.readInteger(section, kHeight, 655)};
}

void storeWindowSize(const QSize &size, IniFile &ini, const QString &section)
{
    ini.writeInteger(section, kWidth, size.width());
    ini.writeInteger(section, kHeight, size.height());
}

} // namespace core
