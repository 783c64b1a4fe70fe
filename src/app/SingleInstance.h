#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running program per user: the first instance listens on a local socket named after the
// application title; a later one asks it to come to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString name, QObject *parent = nullptr);

    // True when this is the only instance (and it now holds the name). False when another instance
    // runs (it has been asked to come to the front) or the name could not be taken.
    bool acquire();

signals:
    void activationRequested();

private:
    void readRequest(QLocalSocket *socket);

    QString m_name;
    QLocalServer m_server;
};
