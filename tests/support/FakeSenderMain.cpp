// A stand-in for the SMS sender program "KelvoSend.exe": records how it was started and every message
// it receives into "sender.log" in its working folder, one line each:
//   pid <pid> / args <arguments> / cwd <folder> / tmpdir <its temporary folder> / listening /
//   message <kind> <count> <hex bytes>
// It listens where the real sender does: "KelvoSend" in the user's private folder.
// FAKE_SENDER_SILENT=1 makes it never listen (a sender that does not answer); FAKE_SENDER_LISTEN_DELAY_MS
// delays its listening. It ends by itself after a while.
#include "RuntimeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

namespace {

void record(const QByteArray &line)
{
    QFile log(QStringLiteral("sender.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line + '\n');
}

void readMessages(QLocalSocket *socket, QByteArray *pending)
{
    *pending += socket->readAll();
    while (pending->size() >= 8) {
        const auto kind = qFromLittleEndian<quint32>(pending->constData());
        const auto count = qFromLittleEndian<quint32>(pending->constData() + 4);
        if (pending->size() < 8 + qsizetype(count))
            return;
        record("message " + QByteArray::number(kind) + ' ' + QByteArray::number(count) + ' '
               + pending->mid(8, count).toHex());
        pending->remove(0, 8 + count);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    record("pid " + QByteArray::number(QCoreApplication::applicationPid()));
    record("args " + app.arguments().mid(1).join(QLatin1Char(' ')).toUtf8());
    record("cwd " + QDir::currentPath().toUtf8());
    record("tmpdir " + QDir::tempPath().toUtf8());

    QLocalServer server;
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
        while (QLocalSocket *socket = server.nextPendingConnection()) {
            auto *pending = new QByteArray;
            QObject::connect(socket, &QLocalSocket::readyRead, socket,
                             [socket, pending] { readMessages(socket, pending); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, pending] {
                readMessages(socket, pending);
                delete pending;
                socket->deleteLater();
            });
        }
    });
    if (qgetenv("FAKE_SENDER_SILENT") != "1") {
        QTimer::singleShot(qEnvironmentVariableIntValue("FAKE_SENDER_LISTEN_DELAY_MS"), &server, [&server] {
            const core::runtime::Folder folder = core::runtime::privateFolder();
            if (!folder.ok())
                return;
            const QString path = folder.path + QStringLiteral("/KelvoSend");
            QLocalServer::removeServer(path); // left behind by a copy that was killed
            if (server.listen(path))
                record("listening");
        });
    }
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    return app.exec();
}
