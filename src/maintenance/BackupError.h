#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace maintenance {

// A backup or restore step that failed; the message is what the operator reads after "백업 실패 : ".
class BackupError : public std::exception
{
public:
    explicit BackupError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace maintenance
