#pragma once

#include "Currency.h"

#include <QByteArray>
#include <QString>

// The byte layouts of the TP3800 point-card terminal's protocol.
namespace devices::tp3800 {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ACK = 0x06;
inline constexpr char NAK = 0x15;

inline constexpr int kMagneticLength = 22;
inline constexpr int kHeaderLength = 300;
inline constexpr int kPrintLength = 60;

// STX, command, data, ETX, then the exclusive-or of all of them.
QByteArray frame(char command, const QByteArray &data = {});

// value in at least `width` digits with leading zeros, a minus sign in front of negative values (which
// then do not fit a fixed-width field).
QByteArray digits(qint64 value, int width);

// Issue count modulo 100, download ID, card number, "06", point balance (whole, 8 digits).
QByteArray magneticData(int issueCnt, const QString &downloadId, const QString &cardNo, core::Currency balance);
// Six lines of 50 bytes: card number and issue count, customer name, notice, the column titles between
// two dash lines; Hangul in Johab. A line over 50 bytes is kept whole (the result is then too long).
QByteArray cardHeader(const QString &cardNo, int issueCnt, const QString &custName, const QString &notice);
// The 50-byte history line: "MMDD", kind, amount, points earned, balance; Hangul in Johab.
QByteArray historyLine(const QString &date, const QString &kind, core::Currency amount, core::Currency points,
                       core::Currency balance);
// A display line of 15 bytes in Johab.
QByteArray displayLine(const QString &text);

// The text of an error reply's code letter.
QString errorText(char code);

} // namespace devices::tp3800
