#pragma once

#include <QString>

namespace core {
class IniFile;
}
class QWidget;

// A work window sized from, and its size kept in, a section of the preferences (see StoredWindowSize.h).
void restoreWindowSize(QWidget &window, const core::IniFile &ini, const QString &section);
void storeWindowSize(const QWidget &window, core::IniFile &ini, const QString &section);
