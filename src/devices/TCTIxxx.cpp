/*
 * Assembles the box's records byte by byte and reports each incoming call through OnDataEvent.
 * State is kept between calls of receive(), so a record may be spread over several chunks, or a
 * chunk may hold several records.
 */
#include "TCTIxxx.h"

#include "PhoneNumber.h"

using core::FormatPhoneNumber;

namespace devices {

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

QString callerText(const QString &digits)
{
    if (digits == QLatin1String("P"))
        return QStringLiteral("발신금지");
    if (digits == QLatin1String("C"))
        return QStringLiteral("공중전화");
    if (digits == QLatin1String("O"))
        return QStringLiteral("수집불가");
    return FormatPhoneNumber(QString(), digits);
}

} // namespace

TCTIxxx::TCTIxxx(const QString &port, QObject *parent)
    : CallerIdDevice(port, {19200, true, QStringLiteral("CID 포트 열기 오류 ")}, parent)
{
}

void TCTIxxx::receive(const QByteArray &chunk)
{
    emit log(QStringLiteral("읽은 데이터 : ") + bytesAsText(chunk));
    for (const char c : chunk) {
        // STX restarts the record even in the middle of another, so a lost ETX costs only the
        // broken record.
        if (c == kStx) {
            rMessage.clear();
            m_inRecord = true;
        } else if (!m_inRecord) {
            continue;
        } else if (c == kEtx) {
            m_inRecord = false;
            readRecord();
            rMessage.clear();
        } else if (rMessage.size() < kRecordLimit) {
            rMessage += QChar::fromLatin1(c);
        } else {
            // The 65th character drops the record, and the rest of it is skipped until the next
            // STX.
            m_inRecord = false;
            rMessage.clear();
        }
    }
}

void TCTIxxx::readRecord()
{
    emit log(QStringLiteral("데이터 수신완료 : ") + rMessage);
    if (rMessage.size() < 2 || rMessage.at(1) != QLatin1Char('I'))
        return;
    // The framing bytes are not stored, so index 1 is the type and the number starts at 2: "1I010
    // 1234 5678" yields "01012345678".
    QString digits = rMessage.mid(2, 18);
    digits.remove(QLatin1Char(' '));
    const QString tel = callerText(digits);
    emit OnDataEvent(QDateTime::currentDateTime(), tel);
    emit log(QStringLiteral("데이터 송신완료 : ") + tel);
}

} // namespace devices
