#pragma once

#include <QString>

// A message for the operator from code that shows no windows itself (the data module, services); the
// window layer decides how it appears.
struct Notice
{
    enum class Kind { Information, Warning, Error };
    Kind kind = Kind::Information;
    QString caption;
    QString text;
};
