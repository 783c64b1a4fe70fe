#include "SingleInstance.h"

#include "RuntimeFolder.h"

#include <QLocalSocket>

namespace {
const QByteArray kActivate = "activate\n";
const QByteArray kDone = "done\n";
} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    });
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::acquire()
{
    const core::runtime::Folder folder = core::runtime::privateFolder();
    if (!folder.ok()) {
        m_error = folder.error;
        return Outcome::Failed;
    }
    m_serverPath = folder.path + QLatin1Char('/') + m_name;
    m_lock = std::make_unique<QLockFile>(m_serverPath + QStringLiteral(".lock"));
    // Stale only when its process is gone: a busy first instance keeps its lock however long it runs.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            askRunningInstance();
            return Outcome::AlreadyRunning;
        }
        m_error = QStringLiteral("\"%1\" 파일을 만들 수 없습니다.\r\n그 폴더의 권한을 확인하고 다시 시작하세요.")
                      .arg(m_lock->fileName());
        return Outcome::Failed;
    }
    // The lock is ours: a socket file there is a crashed run's.
    QLocalServer::removeServer(m_serverPath);
    if (!m_server.listen(m_serverPath)) {
        m_error = QStringLiteral("\"%1\" 를 열 수 없습니다.\r\n그 파일을 지우고 다시 시작하세요.").arg(m_serverPath);
        return Outcome::Failed;
    }
    return Outcome::First;
}

bool SingleInstance::askRunningInstance()
{
    QLocalSocket probe;
    probe.connectToServer(m_serverPath);
    if (!probe.waitForConnected(1000))
        return false; // still starting: it will come up on its own
    probe.write(kActivate);
    probe.waitForBytesWritten(1000);
    // The answer comes from the running instance's event loop; a hung one gives none.
    probe.waitForReadyRead(1000);
    probe.disconnectFromServer();
    return true;
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine() == kActivate) {
            emit activationRequested();
            socket->write(kDone);
        }
    }
}
