#pragma once

#include "DeviceObject.h"

#include <QSerialPort>

namespace devices {

// A device on a serial line, 8 data bits, 1 stop bit, no parity. Received bytes are handled on the GUI
// thread in the order they came, one chunk at a time, also while a message box of an earlier chunk is
// open (its event loop must not start a second pass over the same buffer).
class SerialDevice : public DeviceObject
{
    Q_OBJECT

public:
    struct Line
    {
        qint32 baudRate;
        bool requestToSend; // RTS held on
        QString openErrorCaption;
    };

    ~SerialDevice() override;

    // Opens the port unless its name is "NONE". A failure is shown with the port's error text.
    bool Open();
    bool PortReady() const { return m_port.isOpen(); }

    // One chunk of bytes as the device sent it; the port's data comes in this way.
    virtual void receive(const QByteArray &chunk) = 0;
    // Bytes held back while waiting for the rest of a message (bounded for every device).
    virtual qsizetype pendingBytes() const = 0;

protected:
    SerialDevice(const QString &portName, const Line &line, QObject *parent);

    virtual void afterOpen() {}
    // Writes when the port is open; bytes already written keep their order and are not discarded.
    void write(const QByteArray &bytes);
    // Drops what the device sent and nobody has read yet.
    void clearInput();

private:
    void readAvailable();

    QString m_portName;
    Line m_line;
    QSerialPort m_port;
    bool m_reading = false;
};

// The bytes of a device as text, one character per byte (the devices speak ASCII).
QString bytesAsText(const QByteArray &bytes);

} // namespace devices
