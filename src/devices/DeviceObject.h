#pragma once

#include "Notice.h"

#include <QObject>
#include <QString>

namespace devices {

// What every device driver and front has: a traffic log for the main window's device log panel, and
// messages for the operator. Device code shows no windows: whoever shows the notices must do it at once
// (a direct connection to MessageBox::notice), so a box is closed before the device goes on.
class DeviceObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void log(const QString &line);
    void notice(const core::Notice &notice);

protected:
    void say(const QString &caption, const QString &text, core::Notice::Kind kind)
    {
        emit notice({kind, caption, text});
    }
    // A plain message without icon, under the application's title.
    void sayPlain(const QString &text);
    // Passes a driver's log and messages on as this object's own.
    void forward(DeviceObject *from);
};

} // namespace devices
