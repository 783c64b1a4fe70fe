/*
 * Relays a driver's log and notice signals as the front's own, so listeners need to connect only
 * to the front.
 */
#include "DeviceObject.h"

#include "AppTitle.h"

using core::appTitle;
using core::Notice;

namespace devices {

void DeviceObject::sayPlain(const QString &text)
{
    say(appTitle(), text, Notice::Kind::Plain);
}

void DeviceObject::forward(DeviceObject *from)
{
    connect(from, &DeviceObject::log, this, &DeviceObject::log);
    connect(from, &DeviceObject::notice, this, &DeviceObject::notice);
}

} // namespace devices
