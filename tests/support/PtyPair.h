#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A pseudo-terminal pair standing for a serial line: the program opens slaveName() as its port, the
// test plays the device on the master side.
class PtyPair : public QObject
{
    Q_OBJECT

public:
    PtyPair();
    ~PtyPair() override;

    QString slaveName() const { return m_slaveName; }
    // Sends bytes as the device.
    void write(const QByteArray &bytes);
    // Everything the program has written so far.
    const QByteArray &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // Processes events until the program has written at least `count` bytes in all.
    bool waitForReceived(qsizetype count, int timeoutMs = 3000);

signals:
    void bytesArrived(const QByteArray &bytes);

private:
    void readMaster();

    int m_master = -1;
    int m_slave = -1; // kept open so the master never sees a hang-up between the program's opens
    QString m_slaveName;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_received;
};
