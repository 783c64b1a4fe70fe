#pragma once

#include "AppError.h"
#include "Notice.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <deque>

class QWidget;

// Every message box of the program goes through here, so tests can answer them and read them back.
namespace MessageBox {

enum class Icon { None, Information, Warning, Error, Question };

QMessageBox::StandardButton show(QWidget *parent, const QString &caption, const QString &text, Icon icon,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok);

void information(QWidget *parent, const QString &caption, const QString &text);
void warning(QWidget *parent, const QString &caption, const QString &text);
void error(QWidget *parent, const QString &caption, const QString &text);
// Yes/No confirmation; true for Yes.
bool confirm(QWidget *parent, const QString &caption, const QString &text);
// A notice of code without windows, shown with OK.
void notice(const core::Notice &n);

// The caption of most error boxes.
inline QString errorCaption()
{
    return QStringLiteral("오류 메세지");
}

// Runs work; an AppError it throws is shown under the caption (its own text, for the operator) and
// goes no further. Other exceptions pass. False when the work failed.
template <typename Work>
bool guarded(QWidget *parent, Work &&work, const QString &caption = errorCaption(), Icon icon = Icon::Error)
{
    try {
        work();
        return true;
    } catch (const core::AppError &e) {
        show(parent, caption, e.message(), icon);
        return false;
    }
}

// While one of these lives, boxes are not shown: each is recorded and answered from the queue
// (an empty queue answers with the box's escape button: No, Cancel or OK).
class Script
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        Icon icon;
        QMessageBox::StandardButtons buttons;
    };

    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    void answer(QMessageBox::StandardButton button) { m_answers.push_back(button); }
    const QList<Shown> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    friend QMessageBox::StandardButton show(QWidget *, const QString &, const QString &, Icon,
                                            QMessageBox::StandardButtons);
    std::deque<QMessageBox::StandardButton> m_answers;
    QList<Shown> m_shown;
};

} // namespace MessageBox
