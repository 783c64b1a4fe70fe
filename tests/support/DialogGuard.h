#pragma once

#include <QDialog>
#include <QPointer>

// Ends a dialog that a DialogHook callback left open, as a failed check does when it returns early,
// so a failing test reports instead of waiting for the dialog for good.
class DialogGuard
{
public:
    explicit DialogGuard(QDialog *dialog)
        : m_dialog(dialog)
    {
    }
    ~DialogGuard()
    {
        if (m_dialog && m_dialog->isVisible())
            m_dialog->reject();
    }
    DialogGuard(const DialogGuard &) = delete;
    DialogGuard &operator=(const DialogGuard &) = delete;

private:
    QPointer<QDialog> m_dialog;
};
