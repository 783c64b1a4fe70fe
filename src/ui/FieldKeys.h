#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Counter keys of a form's fields: Enter moves the focus on (the key goes no further), and in plain
// text fields Up and Down move it back and on. Numeric fields move on Up and Down themselves.
class FieldKeys : public QObject
{
public:
    // How the form moves its focus: on (true) or back (false).
    using Move = std::function<void(bool next)>;
    FieldKeys(Move move, QObject *parent);

    void watch(const QList<QWidget *> &fields);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Move m_move;
};
