#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace core {

// A failure whose text is for the operator: the database's own message, or one of this program's.
// Handlers catch this, roll back what they started, and show message().
class AppError : public std::exception
{
public:
    explicit AppError(QString message)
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

} // namespace core
