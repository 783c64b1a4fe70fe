#pragma once

#include <QEvent>

class QObject;

// The request work forms post to the main window when they close: parameter 1 clears and focuses its
// card/telephone search box, parameter 2 opens the notice window.
class FocusSearchEvent : public QEvent
{
public:
    explicit FocusSearchEvent(int param)
        : QEvent(eventType())
        , m_param(param)
    {
    }

    // Registered with Qt once, on first use.
    static QEvent::Type eventType();
    int param() const { return m_param; }

private:
    int m_param;
};

// Posts the request; nothing happens when there is no receiver.
void postFocusSearch(QObject *receiver, int param = 1);
