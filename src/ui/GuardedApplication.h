#pragma once

#include <QApplication>

// The program's application object. An exception that no handler caught while an event or a slot ran is
// shown in a box and the event loop goes on: one unforeseen error costs the operator that one action,
// never the program and whatever other windows hold.
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The text shown for an exception that carries no text for the operator.
    static QString unforeseenErrorText();

private:
    void report(const QString &text);

    bool m_reporting = false;
};
