#pragma once

#include "Client.h"

#include <firebird/Interface.h>

namespace fb {

// A throwing status for one call sequence; gives its status object back when done.
struct Status
{
    Firebird::ThrowStatusWrapper w {master()->getStatus()};
    Status() = default;
    ~Status() { w.dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
};

} // namespace fb
