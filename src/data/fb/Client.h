#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <vector>

namespace Firebird {
class IMaster;
class IUtil;
class FbException;
} // namespace Firebird

namespace fb {

// A database error with Firebird's own message text (what message boxes show).
class Error : public std::exception
{
public:
    Error(QString message, std::vector<std::intptr_t> codes = {});

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    const std::vector<std::intptr_t> &codes() const { return m_codes; }
    bool hasCode(std::intptr_t code) const;
    // The attachment is gone (server shut down, network lost, attachment killed).
    bool isConnectionLost() const;

private:
    QString m_message;
    QByteArray m_utf8;
    std::vector<std::intptr_t> m_codes;
};

// Firebird's configuration root for this process. Must be set before the first database call;
// later calls have no effect on an already loaded client.
void setRoot(const QString &rootDir);

Firebird::IMaster *master();
Firebird::IUtil *util();

// Turns a Firebird exception into an Error.
Error toError(const Firebird::FbException &e);

} // namespace fb
