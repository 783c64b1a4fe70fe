#include "TaggedStream.h"

#include <cmath>

namespace messaging {

namespace {

enum Tag : std::uint8_t {
    EndOfList = 0,
    ListBegin = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    ShortString = 6,
    False = 8,
    True = 9,
    LongString = 12,
    WideString = 18,
    Utf8String = 20,
};

bool hasHighByte(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

void TaggedWriter::put16(std::uint16_t v)
{
    put8(v & 0xFF);
    put8(v >> 8);
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void TaggedWriter::put32(std::uint32_t v)
{
    put16(v & 0xFFFF);
    put16(v >> 16);
}

void TaggedWriter::beginList()
{
    put8(ListBegin);
}

void TaggedWriter::endList()
{
    put8(EndOfList);
}

void TaggedWriter::writeInteger(std::int32_t value)
{
    // The narrowest signed range wins: 127 becomes 02 7F, 128 becomes 03 80 00 and -1 becomes 02
    // FF.
    if (value >= -128 && value <= 127) {
        put8(Int8);
        put8(static_cast<std::uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        put8(Int16);
        put16(static_cast<std::uint16_t>(value));
    } else {
        put8(Int32);
        put32(static_cast<std::uint32_t>(value));
    }
}

void TaggedWriter::writeText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const qsizetype units = text.size();
    // UTF-8 is used only when shorter than UTF-16. "abc" takes 3 bytes against 6 and becomes a
    // ShortString; one Hangul syllable takes 3 against 2 and becomes a WideString. Empty text ties
    // at 0 and is a WideString of length 0.
    if (utf8.size() < 2 * units) {
        if (hasHighByte(utf8)) {
            put8(Utf8String);
            put32(static_cast<std::uint32_t>(utf8.size()));
        } else if (utf8.size() <= 255) {
            put8(ShortString);
            put8(static_cast<std::uint8_t>(utf8.size()));
        } else {
            put8(LongString);
            put32(static_cast<std::uint32_t>(utf8.size()));
        }
        m_bytes.append(utf8);
        return;
    }
    put8(WideString);
    // This length counts UTF-16 units, whereas the other text tags count bytes.
    put32(static_cast<std::uint32_t>(units));
    for (QChar c : text)
        put16(c.unicode());
}

void TaggedWriter::writeBool(bool value)
{
    put8(value ? True : False);
}

void TaggedWriter::writeFloat(double value)
{
    put8(Extended);
    m_bytes.append(extended80(value));
}

QByteArray extended80(double value)
{
    QByteArray out(10, '\0');
    // Zero, infinities and NaN all become ten zero bytes, so a negative zero loses its sign.
    if (value == 0.0 || !std::isfinite(value))
        return out;
    int exponent = 0;
    const double fraction
        = std::frexp(std::fabs(value), &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
    // The fraction's 53 bits, moved up so that its leading bit is the explicit integer bit.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    // For 1.0, frexp gives 0.5 and exponent 1, so the mantissa is 0x8000000000000000 and this
    // field is 0x3FFF; for -1.0 it is 0xBFFF.
    const std::uint16_t signAndExponent
        = static_cast<std::uint16_t>((value < 0 ? 0x8000 : 0) | ((exponent - 1 + 16383) & 0x7FFF));
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<char>((mantissa >> (8 * i)) & 0xFF);
    out[8] = static_cast<char>(signAndExponent & 0xFF);
    out[9] = static_cast<char>(signAndExponent >> 8);
    return out;
}

} // namespace messaging
