#pragma once

#include "SerialDevice.h"

namespace devices {

// Magnetic card reader on a serial line ("JST1320" and the like): the card's letters and digits ended by
// a carriage return, 9600 baud. Other characters are dropped.
class TMsReader : public SerialDevice
{
    Q_OBJECT

public:
    // Longest card text kept; a longer one is dropped whole at its carriage return.
    static constexpr qsizetype kCardTextLimit = 256;

    explicit TMsReader(const QString &port, QObject *parent = nullptr);

    void receive(const QByteArray &chunk) override;
    qsizetype pendingBytes() const override { return rMessage.size(); }

signals:
    // TMyEvent, as the card terminal's: the card text, 0 and card type 4.
    void OnReadDataEvent(const QString &CardNo, int CustId, quint16 CardType);

private:
    QString rMessage;
    QString FCardNo;
    bool m_overlong = false;
};

} // namespace devices
