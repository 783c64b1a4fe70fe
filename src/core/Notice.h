#pragma once

#include <QString>

namespace core {

// A message for the operator from code that shows no windows itself (the data module, services); the
// window layer decides how it appears.
struct Notice
{
    enum class Kind { Information, Warning, Error, Plain }; // Plain: no icon, under the application's title
    Kind kind = Kind::Information;
    QString caption;
    QString text;
};

} // namespace core
