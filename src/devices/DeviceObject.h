#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace devices {

enum class NoticeIcon { None, Information, Warning, Error };

// A message the user must see. Device code shows no windows: it hands these to whoever shows them
// (see DeviceNotices.h), at once and in order, so a box is closed before the device goes on.
struct Notice
{
    QString caption;
    QString text;
    NoticeIcon icon = NoticeIcon::None;
};

// What every device driver and front has: a traffic log for the main window's device log panel and
// the messages it shows.
class DeviceObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void log(const QString &line);
    void notice(const devices::Notice &notice);

protected:
    void say(const QString &caption, const QString &text, NoticeIcon icon) { emit notice({caption, text, icon}); }
    // A plain message without icon, under the application's title.
    void sayPlain(const QString &text);
    // Passes a driver's log and messages on as this object's own.
    void forward(DeviceObject *from);
};

} // namespace devices

Q_DECLARE_METATYPE(devices::Notice)
