#pragma once

#include "CallerIdDevice.h"

namespace devices {

// Caller-ID box "SEEID": text records of "Key:value\r\n" lines ended by "End\r\n", 9600 baud.
class TSeeid : public CallerIdDevice
{
    Q_OBJECT

public:
    // Bytes kept while waiting for "End\r\n"; older bytes are dropped beyond this.
    static constexpr qsizetype kBufferLimit = 1024;

    explicit TSeeid(const QString &port, QObject *parent = nullptr);

    void receive(const QByteArray &chunk) override;
    qsizetype pendingBytes() const override { return ReadMessage.size(); }

private:
    void readRecord(const QString &record);

    QString ReadMessage;
};

} // namespace devices
