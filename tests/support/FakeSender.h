#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the fake SMS sender ("KelvoSend.exe" in a program folder) recorded there.
class FakeSender
{
public:
    struct Message
    {
        quint32 kind;
        quint32 count;
        QByteArray bytes;
    };

    // Puts the fake sender into the program folder under the sender's file name.
    static void install(const QString &programDir);
    // Starts it as the operator would have, with the program folder as working folder.
    static void start(const QString &programDir);
    // Ends every copy that recorded itself in the folder.
    static void stopAll(const QString &programDir);

    // Reads the record as it stands.
    explicit FakeSender(const QString &programDir);

    int starts() const { return m_pids.size(); }
    const QStringList &args() const { return m_args; }
    const QString &cwd() const { return m_cwd; }
    const QString &tmpDir() const { return m_tmpDir; }
    bool listening() const { return m_listening; }
    const QList<Message> &messages() const { return m_messages; }

private:
    QList<qint64> m_pids;
    QStringList m_args;
    QString m_cwd;
    QString m_tmpDir;
    bool m_listening = false;
    QList<Message> m_messages;
};
