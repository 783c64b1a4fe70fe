#pragma once

#include <QString>

class IniFile;
class QWidget;

// A work window sized from, and its size kept in, a section of the preferences (see StoredWindowSize.h).
void restoreWindowSize(QWidget &window, const IniFile &ini, const QString &section);
void storeWindowSize(const QWidget &window, IniFile &ini, const QString &section);
