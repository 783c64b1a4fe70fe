#pragma once

#include "AppError.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The Korea Post road-name address search (an XML web service with a service key): what is asked and
// how the answer reads.
namespace postal {

inline constexpr int kRowsPerPage = 50;

// An answer the program cannot use: not XML, or without what it must hold.
class AnswerError : public core::AppError
{
public:
    using core::AppError::AppError;
};

// The search text as UTF-8, percent-encoded: letters, digits and ! $ ' ( ) * - . _ @ stay, a blank
// becomes "+", every other byte "%" and two lower-case hexadecimal digits.
QByteArray encodeSearchText(const QString &text);

// Path and query of the request for one page (the service key goes in as issued: already encoded).
QByteArray requestTarget(const QString &serviceKey, int page, const QString &text);

struct Address
{
    QString zipCode;
    QString roadAddress;
    QString lotAddress;
};

struct Page
{
    // "successYN" was "N": the service's own message, and nothing else was read.
    bool refused = false;
    QString serviceMessage;
    int totalCount = 0;
    int totalPages = 0;
    int currentPage = 0;
    QList<Address> rows;
};

// Reads an answer: the status header, then the addresses in order. Throws AnswerError.
Page readAnswer(const QByteArray &xml);

// The two address lines of a road-name address: line 1 up to the first "(", line 2 from there to the
// end (empty without "(").
struct Lines
{
    QString line1;
    QString line2;
};
Lines splitAddress(const QString &roadAddress);

} // namespace postal
