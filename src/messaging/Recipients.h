#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace messaging {

// One row of the SMS sender's recipient list. Texts hold what fits the sender's code-page fields.
struct TRecipient
{
    int Num = 0;
    QString CUSTNAME {};
    QString HP {};
    std::optional<QDateTime> YEYAKDATETIME {};
    std::optional<QDate> YBIRTHDAY {};
    std::optional<QDate> YMARRYDAY {};
    std::optional<QDate> ENDDAY {};
};

// The recipient list handed to the SMS sender. Rows are numbered from 0 in the order they are posted.
class TRecipientList
{
public:
    static constexpr int kNameBytes = 20;
    static constexpr int kPhoneBytes = 15;

    // Posts a row. The name is cut to its field in the Korean code page, at a character boundary. A
    // telephone that does not fit its field is never cut, as a cut number reaches somebody else: the
    // row is left out (false) and counted.
    bool append(TRecipient row);

    const std::vector<TRecipient> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.empty(); }
    int leftOut() const { return m_leftOut; }

private:
    std::vector<TRecipient> m_rows;
    int m_nextNum = 0;
    int m_leftOut = 0;
};

// The longest start of the text whose Korean code-page form has at most maxBytes bytes; characters
// the code page lacks count as the one byte of their replacement.
QString cutToCodePageBytes(const QString &text, int maxBytes);

} // namespace messaging
