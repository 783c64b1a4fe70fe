#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

// Reaches a modal dialog that the code under test opens with exec(): when the next dialog of class T
// is shown, the callback runs with it inside the dialog's own event loop. The callback must end the
// dialog (accept, reject, or a button click that does).
template <typename T>
class DialogHook : public QObject
{
public:
    explicit DialogHook(std::function<void(T *)> callback)
        : m_callback(std::move(callback))
    {
        qApp->installEventFilter(this);
    }
    ~DialogHook() override { qApp->removeEventFilter(this); }

    bool fired() const { return m_fired; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_fired && event->type() == QEvent::Show) {
            if (T *dialog = qobject_cast<T *>(watched)) {
                m_fired = true;
                QPointer<T> guard(dialog);
                QTimer::singleShot(0, dialog, [this, guard] {
                    if (guard)
                        m_callback(guard);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(T *)> m_callback;
    bool m_fired = false;
};
