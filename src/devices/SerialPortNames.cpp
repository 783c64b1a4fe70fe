/*
 * Lists the machine's serial ports and builds the choices for a port setting, with a fixed list
 * when there are none.
 */
#include "SerialPortNames.h"

#include "DeviceSettings.h"

#include <QSerialPortInfo>

namespace devices {

QStringList presentSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names << port.systemLocation();
    return names;
}

QStringList portChoices(const QStringList &present)
{
    // SerialDevice::Open takes this name to mean that no port is to be opened.
    QStringList choices {QString::fromLatin1(kNone)};
    if (!present.isEmpty())
        return choices + present;
    for (int i = 0; i < 10; ++i)
        choices << QStringLiteral("/dev/ttyS%1").arg(i);
    return choices;
}

} // namespace devices
