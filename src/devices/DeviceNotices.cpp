/*
 * Connects a device's notice signal to message boxes, translating the notice's icon into the box's
 * own.
 */
#include "DeviceNotices.h"

#include "DeviceObject.h"
#include "MessageBox.h"

#include <QPointer>
#include <QWidget>

namespace devices {

namespace {

MessageBox::Icon boxIcon(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::Information:
        return MessageBox::Icon::Information;
    case NoticeIcon::Warning:
        return MessageBox::Icon::Warning;
    case NoticeIcon::Error:
        return MessageBox::Icon::Error;
    case NoticeIcon::None:
        break;
    }
    return MessageBox::Icon::None;
}

} // namespace

void showNotices(DeviceObject *device, QWidget *parent)
{
    // The QPointer turns null when the parent widget is destroyed, so a later notice gets no
    // parent instead of a dangling one.
    QObject::connect(device, &DeviceObject::notice, device, [owner = QPointer<QWidget>(parent)](const Notice &n) {
        MessageBox::show(owner, n.caption, n.text, boxIcon(n.icon));
    });
}

} // namespace devices
