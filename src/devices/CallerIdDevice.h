#pragma once

#include "SerialDevice.h"

#include <QDateTime>

namespace devices {

// A caller-ID box: one event per incoming call.
class CallerIdDevice : public SerialDevice
{
    Q_OBJECT

public:
    using SerialDevice::SerialDevice;

signals:
    // TMyDataEvent: when the call was read and the caller's number.
    void OnDataEvent(const QDateTime &ReadDateTime, const QString &Tel);
};

} // namespace devices
