#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace core {

// The request the dispatcher posts to the main window once a work window is gone (parameter 1: clear
// and focus the card/telephone search box) and that opens the notice window (parameter 2).
class FocusSearchEvent : public QEvent
{
public:
    explicit FocusSearchEvent(int parameter)
        : QEvent(type())
        , m_parameter(parameter)
    {
    }

    static QEvent::Type type()
    {
        static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
    int parameter() const { return m_parameter; }

private:
    int m_parameter;
};

// Posts the request; a null receiver (no main window, as in tests of a form alone) gets nothing.
inline void requestFocusSearch(QObject *mainWindow, int parameter = 1)
{
    if (mainWindow)
        QCoreApplication::postEvent(mainWindow, new FocusSearchEvent(parameter));
}

} // namespace core
