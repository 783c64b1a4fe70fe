#pragma once

#include <QString>

namespace core {

// The application title: window caption, single-instance name, caption of untitled message boxes.
inline QString appTitle()
{
    return QStringLiteral("켈보 포인트 관리");
}

} // namespace core
