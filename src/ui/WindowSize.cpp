/*
 * Passes a window's size between the widget and its preferences section; position and maximised
 * state are not part of it.
 */
#include "WindowSize.h"

#include "StoredWindowSize.h"

#include <QWidget>

using core::IniFile;
using core::storedWindowSize;
using core::storeWindowSize;

void restoreWindowSize(QWidget &window, const IniFile &ini, const QString &section)
{
    window.resize(storedWindowSize(ini, section));
}

void storeWindowSize(const QWidget &window, IniFile &ini, const QString &section)
{
    storeWindowSize(window.size(), ini, section);
}
