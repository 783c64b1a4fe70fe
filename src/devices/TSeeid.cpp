#include "TSeeid.h"

#include "PhoneNumber.h"

using core::FormatPhoneNumber;

namespace devices {

namespace {

const QLatin1String kEnd("End\r\n");
const QLatin1String kLineEnd("\r\n");

// The text after the first occurrence of key up to the next line end; empty without either.
QString value(const QString &record, const QString &key)
{
    const qsizetype at = record.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype from = at + key.size();
    const qsizetype to = record.indexOf(kLineEnd, from);
    return to < 0 ? QString() : record.mid(from, to - from);
}

// The time a record gives; the arrival time when it gives none that converts.
QDateTime readTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy-M-d h:m:s", "yyyy-M-d h:m", "yyyy-M-d"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime::currentDateTime();
}

} // namespace

TSeeid::TSeeid(const QString &port, QObject *parent)
    : CallerIdDevice(port, {9600, true, QStringLiteral("SeeID 포트 열기 오류 ")}, parent)
{
}

void TSeeid::receive(const QByteArray &chunk)
{
    const QString text = bytesAsText(chunk);
    emit log(QStringLiteral("읽은 데이터 : ") + text);
    ReadMessage += text;
    // Several calls may come in one chunk, and the start of the next one after this one's end.
    qsizetype end;
    while ((end = ReadMessage.indexOf(kEnd)) >= 0) {
        const QString record = ReadMessage.left(end + kEnd.size());
        ReadMessage.remove(0, record.size());
        readRecord(record);
    }
    if (ReadMessage.size() > kBufferLimit)
        ReadMessage.remove(0, ReadMessage.size() - kBufferLimit);
}

void TSeeid::readRecord(const QString &record)
{
    emit log(QStringLiteral("데이터 수신 완료: ") + record);
    const QDateTime readDateTime = readTime(value(record, QStringLiteral("Time:")));
    const QString number = value(record, QStringLiteral("Number:"));
    if (number.isEmpty())
        return;
    const QString tel = FormatPhoneNumber(QString(), number);
    emit OnDataEvent(readDateTime, tel);
    emit log(QStringLiteral("데이터 전송 완료: ") + tel);
}

} // namespace devices
