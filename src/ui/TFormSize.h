#pragma once

#include <QObject>
#include <QRect>
#include <QString>

namespace core {
class IniFile;
}
class QWidget;

// Remembers a window's position, size and maximised state in a settings file: restored when the
// window is first shown, saved when it closes and when it goes away (a dialog ends by hiding, and a
// window its owner frees is never closed). Keys of the section: Left, Top, Right (left + width),
// Bottom (top + height), Maximized.
class TFormSize : public QObject
{
    Q_OBJECT

public:
    // window must be a top-level window that has no TFormSize yet (otherwise AppError with
    // "Control parent must be a form!" or "The form already contains a TFormSize component").
    explicit TFormSize(QWidget *window);
    ~TFormSize() override;

    QString SaveName = QStringLiteral("FORM.INI"); // relative to the current folder
    QString SaveKey; // the window's object name unless set
    bool SaveUser = false;
    bool SaveMachine = false;
    bool SavePosition = true;
    bool SaveSize = true;

    void LoadFormSettings();
    void SaveFormSettings();

    // The rectangle a window gets from what was stored: moved into the desktop unless maximised, the
    // whole of the nearest monitor when maximised.
    static QRect placedRect(QRect rect, bool maximized, const QRect &desktop, const QList<QRect> &monitors);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString section() const;

    QWidget *m_window;
    bool m_restored = false;
};
