/*
 * An event filter on the watched fields turns their Enter, Up and Down presses into calls of the
 * move callback.
 */
#include "FieldKeys.h"

#include <QKeyEvent>
#include <QLineEdit>

FieldKeys::FieldKeys(Move move, QObject *parent)
    : QObject(parent)
    , m_move(std::move(move))
{
}

void FieldKeys::watch(const QList<QWidget *> &fields)
{
    for (QWidget *field : fields)
        field->installEventFilter(this);
}

bool FieldKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // NumEdit is matched by class name through the meta-object, so an editor derived from it keeps
    // its own Up and Down too.
    const bool plainText = qobject_cast<QLineEdit *>(watched) && !watched->inherits("NumEdit");
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (plainText && key == Qt::Key_Down)) {
        m_move(true);
        return true;
    }
    if (plainText && key == Qt::Key_Up) {
        m_move(false);
        return true;
    }
    return false;
}
