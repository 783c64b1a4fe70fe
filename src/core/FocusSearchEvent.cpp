/*
 * Hands out an event type number registered on the first call, and queues search requests for a
 * receiver.
 */
#include "FocusSearchEvent.h"

#include <QCoreApplication>

QEvent::Type FocusSearchEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postFocusSearch(QObject *receiver, int param)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, new FocusSearchEvent(param));
}
