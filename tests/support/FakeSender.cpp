/*
 * Installs, starts and stops copies of the fake sender in a program folder and reads back what
 * they recorded. The folder is the link between a test and these processes: start() makes it their
 * working folder, so their sender.log lands there, and stopAll() takes the process numbers from
 * that log. An object holds the log as it stood at construction; later lines need a new object.
 */
#include "FakeSender.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace {

QString logFile(const QString &programDir)
{
    return programDir + QStringLiteral("/sender.log");
}

QString senderFile(const QString &programDir)
{
    return programDir + QStringLiteral("/KelvoSend.exe");
}

} // namespace

void FakeSender::install(const QString &programDir)
{
    // QFile::copy() does not overwrite, so an earlier copy has to go first.
    QFile::remove(senderFile(programDir));
    if (!QFile::copy(QStringLiteral(KELVO_FAKE_SENDER), senderFile(programDir)))
        qFatal("cannot copy the fake sender into %s", qPrintable(programDir));
}

void FakeSender::start(const QString &programDir)
{
    if (!QProcess::startDetached(senderFile(programDir), {}, programDir))
        qFatal("cannot start the fake sender");
}

void FakeSender::stopAll(const QString &programDir)
{
    // Only a copy that still runs: the number may have gone to another process since.
    const auto running = [&programDir](qint64 pid) {
        // A process that is gone gives an empty link target, which never equals the path.
        return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == senderFile(programDir);
    };
    const QList<qint64> pids = FakeSender(programDir).m_pids;
    for (qint64 pid : pids)
        if (running(pid))
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    // Gone before the next test looks for a running sender.
    QDeadlineTimer deadline(5000);
    // One deadline covers all copies together, so the wait is about five seconds at most.
    for (qint64 pid : pids)
        while (running(pid) && !deadline.hasExpired())
            QThread::msleep(10);
}

FakeSender::FakeSender(const QString &programDir)
{
    QFile log(logFile(programDir));
    if (!log.open(QIODevice::ReadOnly))
        return;
    // Copies append to the same log, so pids and messages add up over several starts, while args,
    // cwd and tmpdir keep the last values.
    for (const QByteArray &line : log.readAll().split('\n')) {
        // Only the first space splits: "message 7 2 0a0b" gives the word "message" and the rest "7
        // 2 0a0b".
        const qsizetype space = line.indexOf(' ');
        const QByteArray word = space < 0 ? line : line.left(space);
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        if (word == "pid") {
            m_pids << rest.toLongLong();
        } else if (word == "args") {
            m_args = QString::fromUtf8(rest).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if (word == "cwd") {
            m_cwd = QString::fromUtf8(rest);
        } else if (word == "tmpdir") {
            m_tmpDir = QString::fromUtf8(rest);
        } else if (word == "listening") {
            m_listening = true;
        } else if (word == "message") {
            const QList<QByteArray> parts = rest.split(' ');
            m_messages << Message {parts.value(0).toUInt(), parts.value(1).toUInt(),
                                   QByteArray::fromHex(parts.value(2))};
        }
    }
}
