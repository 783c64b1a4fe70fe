#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own, on a socket in a temporary folder, with one queue that writes
// PDF files (cups-pdf) into a folder of the test's. Set CUPS_SERVER to socket() before the first
// printer query of the process and Qt's printing sees this queue and no other. Needs root (the
// cups-pdf backend runs only under a root scheduler) and the packages cups-daemon, cups-client and
// printer-driver-cups-pdf; unavailable() says why it cannot run.
class PrivateCups
{
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Starts the scheduler and adds the queue; false with error() set when that failed.
    bool start();
    static QString unavailable(); // empty when this machine can run one
    const QString &error() const { return m_error; }

    QString socket() const;
    const QString &queue() const { return m_queue; }
    // Waits for the next PDF the queue writes; empty after the timeout.
    QString waitForPdf(int timeoutMs = 60000);
    QString errorLog() const;

private:
    bool run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_queue;
    QString m_queueConf; // the backend reads its settings for the queue beside the system's
    QStringList m_seen;
    QString m_error;
};
