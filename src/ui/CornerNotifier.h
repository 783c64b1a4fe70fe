#pragma once

#include <QWidget>

class QLabel;

// A small window that slides in at the bottom right corner of the screen over the other windows, for
// a while, with a title and a centred text; several stack upwards.
class CornerNotifier : public QWidget
{
    Q_OBJECT

public:
    // Shows a notifier that closes itself after the given time (it deletes itself when it closes).
    static CornerNotifier *showNotice(const QString &title, const QString &text, int milliseconds = 8000);
    // Those on screen now, oldest first.
    static QList<CornerNotifier *> shown();

    QString title() const;
    QString text() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    CornerNotifier(const QString &title, const QString &text);
    ~CornerNotifier() override;
    void slideIn(int slot);

    QLabel *m_title;
    QLabel *m_text;
};
