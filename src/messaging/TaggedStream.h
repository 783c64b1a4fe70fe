#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace messaging {

// Writer of the tagged values that the SMS sender's list file is made of: one tag byte, then the
// payload, numbers little-endian. Each value takes the smallest tag its kind allows, as the sender's
// reader expects.
class TaggedWriter
{
public:
    void beginList();
    void endList();
    void writeInteger(std::int32_t value);
    void writeText(const QString &text);
    void writeBool(bool value);
    // An x87 80-bit extended float.
    void writeFloat(double value);
    // Raw bytes without a tag (the file signature).
    void writeRaw(const QByteArray &bytes) { m_bytes.append(bytes); }

    const QByteArray &bytes() const { return m_bytes; }

private:
    void put8(std::uint8_t v) { m_bytes.append(static_cast<char>(v)); }
    void put16(std::uint16_t v);
    void put32(std::uint32_t v);

    QByteArray m_bytes;
};

// The 10 bytes of an x87 extended-precision float (64-bit mantissa with its integer bit, then sign and
// exponent biased by 16383), little-endian. Every double is exact in it.
QByteArray extended80(double value);

} // namespace messaging
