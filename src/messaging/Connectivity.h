#pragma once

#include <functional>

namespace messaging {

// Whether the computer reports an internet connection: the system's reachability where Qt has a
// backend for it, else whether a network interface other than loopback is up.
bool internetConnected();

// Replaces the answer (tests decide it); an empty function restores the system's.
void setInternetProbe(std::function<bool()> probe);

} // namespace messaging
