/*
 * Reads and writes a window's width and height as two integers in a settings section.
 */
#include "WindowSize.h"

#include "IniFile.h"

#include <QWidget>

namespace {
const QString kWidth = QStringLiteral("WIDTH");
const QString kHeight = QStringLiteral("HEIGHT");
} // namespace

void restoreWindowSize(QWidget &window, const IniFile &ini, const QString &section)
{
    // Each key falls back separately: with just WIDTH=800 stored, the window becomes 800 × 655.
    window.resize(ini.readInteger(section, kWidth, 1024), ini.readInteger(section, kHeight, 655));
}

void storeWindowSize(const QWidget &window, IniFile &ini, const QString &section)
{
    ini.writeInteger(section, kWidth, window.width());
    ini.writeInteger(section, kHeight, window.height());
}
