#pragma once

class QWidget;

namespace devices {

class DeviceObject;

// Shows a device's messages as message boxes over parent (which may be none), each when it comes.
void showNotices(DeviceObject *device, QWidget *parent);

} // namespace devices
