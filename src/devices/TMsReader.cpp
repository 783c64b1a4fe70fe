/*
 * Gathers a magnetic reader's letters and digits in rMessage across chunks, so a card may arrive
 * in pieces, and turns each carriage return into at most one OnReadDataEvent.
 */
#include "TMsReader.h"

namespace devices {

TMsReader::TMsReader(const QString &port, QObject *parent)
    : SerialDevice(port, {9600, true, QStringLiteral("리더기 포트 열기 오류 ")}, parent)
{
}

void TMsReader::receive(const QByteArray &chunk)
{
    emit log(QStringLiteral("읽은 데이터 : ") + bytesAsText(chunk));
    for (const char c : chunk) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (rMessage.size() < kCardTextLimit)
                rMessage += QLatin1Char(c);
            else
                m_overlong = true;
        } else if (c == '\r') {
            // One card per carriage return; a return with nothing before it reads no card.
            const bool complete = !rMessage.isEmpty() && !m_overlong;
            if (complete)
                FCardNo = rMessage;
            // The line state is reset before the signals go out, so a slot that leads back here
            // starts with an empty buffer.
            rMessage.clear();
            m_overlong = false;
            if (complete) {
                emit log(QStringLiteral("REV : ") + FCardNo);
                emit OnReadDataEvent(FCardNo, 0, 4);
            }
        }
    }
}

} // namespace devices
