#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace crypto {

// A stored enciphered text that cannot be read. The message is the cipher's own English text
// ("Invalid Base64 Character", "Invalid file format"); callers treat it as a failed check.
class CipherError : public std::exception
{
public:
    explicit CipherError(const char *message)
        : m_message(message)
    {
    }

    const char *what() const noexcept override { return m_message.constData(); }
    QString message() const { return QString::fromLatin1(m_message); }

private:
    QByteArray m_message;
};

} // namespace crypto
