#include "EventListener.h"

#include "Attachment.h"
#include "Status.h"

#include <QMutex>
#include <QPointer>
#include <QtEndian>
#include <atomic>

using core::AppError;

using namespace Firebird;

namespace fb {

namespace {

constexpr char kEventBlockVersion = 1;

// The event block of one name: version, name length, name, then the count as four little-endian bytes.
QByteArray eventBlock(const QByteArray &name, quint32 count)
{
    QByteArray block;
    block.append(kEventBlockVersion);
    block.append(static_cast<char>(name.size()));
    block.append(name);
    char bytes[4];
    qToLittleEndian(count, bytes);
    block.append(bytes, 4);
    return block;
}

quint32 countOf(const QByteArray &block)
{
    if (block.size() < 6)
        return 0;
    return qFromLittleEndian<quint32>(block.constData() + block.size() - 4);
}

} // namespace

// Called by the client library on a thread of its own: hands the block over to the listener's thread.
// It lives as long as Firebird holds a reference.
class EventListener::Callback : public IEventCallbackImpl<Callback, ThrowStatusWrapper>
{
public:
    explicit Callback(EventListener *listener)
        : m_listener(listener)
    {
    }

    void addRef() override { ++m_refs; }
    int release() override
    {
        if (--m_refs == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    void eventCallbackFunction(unsigned length, const unsigned char *events) override
    {
        const QByteArray block(reinterpret_cast<const char *>(events), static_cast<int>(length));
        QMutexLocker lock(&m_mutex);
        if (m_listener)
            QMetaObject::invokeMethod(
                m_listener, [listener = m_listener, block] { listener->delivered(block); }, Qt::QueuedConnection);
    }

    void detach()
    {
        QMutexLocker lock(&m_mutex);
        m_listener = nullptr;
    }

private:
    std::atomic<int> m_refs {1};
    QMutex m_mutex;
    QPointer<EventListener> m_listener;
};

EventListener::EventListener(Attachment &attachment, QByteArray name, QObject *parent)
    : QObject(parent)
    , m_attachment(attachment)
    , m_name(std::move(name))
    , m_buffer(eventBlock(m_name, 0))
{
}

EventListener::~EventListener()
{
    stop();
}

void EventListener::start()
{
    if (m_events)
        return;
    m_callback = new Callback(this);
    m_buffer = eventBlock(m_name, 0);
    m_awaitingBaseline = true;
    queue();
}

void EventListener::queue()
{
    Status st;
    try {
        m_events = m_attachment.handle()->queEvents(&st.w, m_callback, static_cast<unsigned>(m_buffer.size()),
                                                    reinterpret_cast<const unsigned char *>(m_buffer.constData()));
    } catch (const FbException &e) {
        m_callback->detach();
        m_callback->release();
        m_callback = nullptr;
        m_events = nullptr;
        m_attachment.fail(e);
    }
}

void EventListener::delivered(const QByteArray &buffer)
{
    // An empty block tells of a cancelled or given-back request, not of an event.
    if (!m_callback || buffer.size() != m_buffer.size())
        return;
    // Firebird's events object has done its one delivery; it is given back before the next is queued.
    if (auto *events = static_cast<IEvents *>(m_events)) {
        events->release();
        m_events = nullptr;
    }
    // The first answer comes at once with the database's count so far: the baseline, no event.
    const bool happened = !m_awaitingBaseline && countOf(buffer) != countOf(m_buffer);
    m_awaitingBaseline = false;
    m_buffer = buffer;
    try {
        queue();
    } catch (const AppError &) {
        return; // the connection is gone; its loss is reported where it is used
    }
    if (happened)
        emit notified();
}

void EventListener::stop()
{
    if (!m_callback)
        return;
    m_callback->detach();
    if (auto *events = static_cast<IEvents *>(m_events)) {
        Status st;
        try {
            events->cancel(&st.w);
        } catch (const FbException &) {
            events->release(); // a lost connection: nothing left to cancel
        }
        m_events = nullptr;
    }
    m_callback->release();
    m_callback = nullptr;
}

} // namespace fb
