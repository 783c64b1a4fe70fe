/*
 * Builds a callback that must be called in pairs, since override cursors stack; a window destroyed
 * during the wait is skipped.
 */
#include "WaitingNotice.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ui {

std::function<void(bool)> waitingNotice(QWidget *window)
{
    return [guarded = QPointer<QWidget>(window)](bool waiting) {
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        if (guarded)
            guarded->setEnabled(!waiting);
    };
}

} // namespace ui
