/*
 * Opens and configures the serial port, and hands incoming bytes to the derived class's receive().
 * The port's readyRead signal drives readAvailable(), which keeps reading until the buffer is
 * empty. Nothing arrives before Open(), so the constructor can connect the signal although
 * receive() is still pure virtual there.
 */
#include "SerialDevice.h"

using core::Notice;

namespace devices {

SerialDevice::SerialDevice(const QString &portName, const Line &line, QObject *parent)
    : DeviceObject(parent)
    , m_portName(portName)
    , m_line(line)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialDevice::readAvailable);
}

SerialDevice::~SerialDevice()
{
    if (m_port.isOpen())
        m_port.close();
}

bool SerialDevice::Open()
{
    // An open port is left as it is and reported as true; "NONE" gives false without a message.
    if (m_portName == QLatin1String("NONE") || m_port.isOpen())
        return m_port.isOpen();
    m_port.setPortName(m_portName);
    m_port.setBaudRate(m_line.baudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        say(m_line.openErrorCaption, m_port.errorString(), Notice::Kind::Error);
        return false;
    }
    // Lines without modem control (USB adapters without it, pseudo-terminals) refuse RTS; they work
    // without it.
    if (m_line.requestToSend)
        m_port.setRequestToSend(true);
    // Discards the error a refused RTS leaves behind, so it is not taken for a later failure.
    m_port.clearError();
    afterOpen();
    return true;
}

void SerialDevice::write(const QByteArray &bytes)
{
    if (m_port.isOpen()) {
        m_port.write(bytes);
        m_port.flush();
    }
}

void SerialDevice::clearInput()
{
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Input);
}

void SerialDevice::readAvailable()
{
    // A message box opened inside receive() runs an event loop that can deliver readyRead again.
    if (m_reading)
        return; // the pass below picks these bytes up
    m_reading = true;
    while (m_port.isOpen() && m_port.bytesAvailable() > 0)
        receive(m_port.readAll());
    m_reading = false;
}

QString bytesAsText(const QByteArray &bytes)
{
    // Latin-1 maps each byte to one character, so no byte value is lost in the log.
    return QString::fromLatin1(bytes);
}

} // namespace devices
