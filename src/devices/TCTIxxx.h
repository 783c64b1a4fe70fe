#pragma once

#include "CallerIdDevice.h"

namespace devices {

// Caller-ID box "CTIXXX": records framed by STX and ETX, 19200 baud. An incoming call is STX, one
// character, "I", up to 18 characters of number (blanks allowed), ETX.
class TCTIxxx : public CallerIdDevice
{
    Q_OBJECT

public:
    // Longest record kept; a longer one is dropped whole.
    static constexpr qsizetype kRecordLimit = 64;

    explicit TCTIxxx(const QString &port, QObject *parent = nullptr);

    void receive(const QByteArray &chunk) override;
    qsizetype pendingBytes() const override { return rMessage.size(); }

private:
    void readRecord();

    QString rMessage;
    // Inside a record: after STX, before ETX, and not overlong. Bytes outside a record are noise.
    bool m_inRecord = false;
};

} // namespace devices
