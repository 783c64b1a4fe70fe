#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One running program per user: the first instance holds a lock file and listens on a local socket,
// both named after the application title in the user's private folder, where no other user can plant
// or take either. A later start asks the first to come to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { First, AlreadyRunning, Failed };

    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // First: this is the only instance and now holds the name. AlreadyRunning: another instance runs
    // and has been asked to come to the front. Failed: no private folder could be had (error() says
    // why and what to do).
    Outcome acquire();
    const QString &error() const { return m_error; }
    // The socket a later start connects to; empty before acquire().
    const QString &serverPath() const { return m_serverPath; }

signals:
    void activationRequested();

private:
    void readRequest(QLocalSocket *socket);
    bool askRunningInstance();

    QString m_name;
    QString m_error;
    QString m_serverPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
