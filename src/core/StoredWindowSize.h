#pragma once

#include <QSize>
#include <QString>

namespace core {

class IniFile;

// The size a work window keeps in a section of the preferences: integer keys WIDTH and HEIGHT,
// 1024 × 655 until a size has been stored.
QSize storedWindowSize(const IniFile &ini, const QString &section);
void storeWindowSize(const QSize &size, IniFile &ini, const QString &section);

} // namespace core
