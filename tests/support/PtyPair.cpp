/*
 * Opens a pseudo-terminal pair and plays the device on the master side. A socket notifier calls
 * readMaster() when the program has written something, so received bytes arrive only while an
 * event loop runs, as it does inside waitForReceived().
 */
#include "PtyPair.h"

#include <QSocketNotifier>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        qFatal("openpty failed: %s", strerror(errno));
    m_slaveName = QString::fromLocal8Bit(name);
    termios tio {};
    tcgetattr(m_slave, &tio);
    // Raw mode turns off echo, line buffering and character translation, so control bytes such as
    // 0x03 or 0x0D pass unchanged.
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    // readMaster() reads until nothing is left; on a blocking descriptor its last read would hang.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPair::readMaster);
}

PtyPair::~PtyPair()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    ::close(m_master);
    ::close(m_slave);
}

void PtyPair::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            qFatal("writing to the pty failed: %s", strerror(errno));
        if (n > 0)
            done += n;
    }
}

void PtyPair::readMaster()
{
    char buffer[4096];
    QByteArray chunk;
    ssize_t n;
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
        chunk.append(buffer, n);
    if (chunk.isEmpty())
        return;
    m_received += chunk;
    emit bytesArrived(chunk);
}

bool PtyPair::waitForReceived(qsizetype count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_received.size() >= count; }, timeoutMs);
}
