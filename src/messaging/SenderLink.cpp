#include "SenderLink.h"

#include "Processes.h"
#include "RuntimeFolder.h"

#include <QDir>
#include <QProcess>

#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace messaging::sender {

namespace {

enum Kind : quint32 { ListReady = 0, Text = 1 };

constexpr std::chrono::milliseconds kRetryPause(100);

QByteArray message(quint32 kind, const QByteArray &payload)
{
    QByteArray out(8, '\0');
    qToLittleEndian<quint32>(kind, out.data());
    qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), out.data() + 4);
    return out + payload;
}

} // namespace

QString serverPath()
{
    const core::runtime::Folder folder = core::runtime::privateFolder();
    return folder.ok() ? folder.path + QLatin1Char('/') + QLatin1String(kServerName) : QString();
}

bool peerIsThisUser(qintptr socketDescriptor)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && size == sizeof peer && peer.uid == ::geteuid();
}

QByteArray listReadyMessage()
{
    return message(ListReady, QByteArray(1, '\0'));
}

QByteArray textMessage(const QString &text)
{
    // 2 × (characters + 1) + 1 bytes; the NUL code unit and the odd last byte come from the zero fill.
    QByteArray payload(2 * (text.size() + 1) + 1, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), payload.data() + 2 * i);
    return message(Text, payload);
}

bool deliver(const QByteArray &message, std::chrono::milliseconds firstDelay, std::chrono::milliseconds limit)
{
    QLocalSocket socket;
    QEventLoop loop;
    int outcome = -1; // the first decision holds
    bool connected = false;
    const auto finish = [&outcome, &loop](bool delivered) {
        if (outcome < 0) {
            outcome = delivered ? 1 : 0;
            loop.quit();
        }
    };
    const QString path = serverPath();
    if (path.isEmpty())
        return false;
    const auto attempt = [&socket, &path] { socket.connectToServer(path); };

    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        connected = true;
        // Names and numbers go only to a process of this user.
        if (!peerIsThisUser(socket.socketDescriptor())) {
            finish(false);
            return;
        }
        socket.write(message);
    });
    QObject::connect(&socket, &QLocalSocket::bytesWritten, &loop, [&] {
        if (socket.bytesToWrite() == 0)
            finish(true);
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
        // Not there (yet): the sender may still be starting. A connection lost while writing is not
        // tried again, so that a message never arrives twice.
        if (connected)
            finish(false);
        else
            QTimer::singleShot(kRetryPause, &loop, attempt);
    });

    QTimer::singleShot(firstDelay, &loop, attempt);
    QTimer::singleShot(firstDelay + limit, &loop, [&finish] { finish(false); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (outcome == 1)
        socket.disconnectFromServer();
    else
        socket.abort();
    return outcome == 1;
}

HandOverFailure startAndDeliver(const QString &programFolder, const QByteArray &message, const QString &mode,
                                std::chrono::milliseconds startPause, std::chrono::milliseconds limit,
                                QString *folderError)
{
    auto pause = std::chrono::milliseconds::zero();
    const QString program = QDir(programFolder).filePath(QLatin1String(kProgramFile));
    if (!isProgramRunning(program)) {
        // The sender finds the hand-over socket and the picture message's file in this user's private
        // folder: it is its runtime and its temporary folder.
        const core::runtime::Folder folder = core::runtime::privateFolder();
        if (!folder.ok()) {
            if (folderError)
                *folderError = folder.error;
            return HandOverFailure::Folder;
        }
        QProcess process;
        process.setProgram(program);
        process.setArguments({mode});
        process.setWorkingDirectory(programFolder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path);
        env.insert(QStringLiteral("TMPDIR"), folder.path);
        process.setProcessEnvironment(env);
        if (!process.startDetached())
            return HandOverFailure::NotStarted;
        pause = startPause;
    }
    return deliver(message, pause, limit) ? HandOverFailure::None : HandOverFailure::NoAnswer;
}

} // namespace messaging::sender
