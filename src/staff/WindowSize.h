#pragma once

#include <QString>

class IniFile;
class QWidget;

// The size a work window keeps in a section of the preferences: integer keys WIDTH and HEIGHT,
// 1024 × 655 until a size has been stored.
void restoreWindowSize(QWidget &window, const IniFile &ini, const QString &section);
void storeWindowSize(const QWidget &window, IniFile &ini, const QString &section);
