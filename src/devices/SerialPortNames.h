#pragma once

#include <QStringList>

namespace devices {

// The serial ports present on this machine ("/dev/ttyS0", "/dev/ttyUSB0", …), in the system's order.
QStringList presentSerialPorts();

// What a port choice offers: "NONE" and the present ports, or, when none is present, "NONE" and
// "/dev/ttyS0" … "/dev/ttyS9".
QStringList portChoices(const QStringList &present);

} // namespace devices
