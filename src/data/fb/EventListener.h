#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>

namespace fb {

class Attachment;

// One Firebird event name on an attachment: notified() arrives on this object's thread after a
// transaction that posted the event (POST_EVENT) committed, on any connection to the database. Several
// commits close together may arrive as one notification.
class EventListener : public QObject
{
    Q_OBJECT

public:
    EventListener(Attachment &attachment, QByteArray name, QObject *parent = nullptr);
    ~EventListener() override;

    // Starts listening; throws fb::Error when the server refuses.
    void start();
    void stop();

signals:
    void notified();

private:
    class Callback;
    void delivered(const QByteArray &buffer);
    void queue();

    Attachment &m_attachment;
    QByteArray m_name;
    QByteArray m_buffer; // the event block with the counts last seen
    bool m_awaitingBaseline = false;
    Callback *m_callback = nullptr;
    void *m_events = nullptr; // Firebird::IEvents
};

} // namespace fb
