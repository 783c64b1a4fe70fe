#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>
#include <cstdint>
#include <cstring>

namespace fb {

// A row of values in a compact byte form, as lists of many thousand rows are held in memory: a tag
// byte per value, then its bytes (text as UTF-8 with its length, integers in as few bytes as they need). Values become QVariants only when
// asked for. Dates and times keep Firebird's own encoding (days since 1858-11-17, ten-thousandths of a
// second), so a fetched row is packed without converting anything.
namespace packed {

// Shared: a text held once beside the rows, by its offset there (see data::RowStore); such a row is
// read with that room given.
enum Tag : char { Null, Int32, Int64, Scaled, Double, Date, Time, Timestamp, Text, Bytes, False, True, Shared };

// The most bytes one value takes besides the bytes of a text: a tag, a scale and a number of ten
// bytes.
constexpr qsizetype kMaxValueSize = 12;

// Writers into room made beforehand (kMaxValueSize and the text), as a fetched row is packed value by
// value; each returns the position after its value.
inline char *putRaw(char *p, const void *bytes, qsizetype n)
{
    std::memcpy(p, bytes, static_cast<size_t>(n));
    return p + n;
}
// Seven bits a byte, the high bit for "more follows": the lengths of texts, and the integers, whose
// sign goes to the lowest bit first ("zigzag"), so that small amounts, counts and keys, negative or
// not, take a byte or three instead of eight: a year's report holds some ten of them in each of its
// hundreds of thousands of rows.
inline char *putVarint(char *p, quint64 n)
{
    while (n >= 0x80) {
        *p++ = static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    *p++ = static_cast<char>(n);
    return p;
}
inline char *putSigned(char *p, std::int64_t value)
{
    return putVarint(p, (static_cast<quint64>(value) << 1) ^ static_cast<quint64>(value >> 63));
}
inline char *putNull(char *p)
{
    *p = Null;
    return p + 1;
}
inline char *putBool(char *p, bool value)
{
    *p = value ? True : False;
    return p + 1;
}
inline char *putInt32(char *p, std::int32_t value)
{
    *p = Int32;
    return putSigned(p + 1, value);
}
inline char *putInt64(char *p, std::int64_t value)
{
    *p = Int64;
    return putSigned(p + 1, value);
}
// NUMERIC/DECIMAL as Firebird delivers it: the scaled integer and its (negative) scale.
inline char *putScaled(char *p, std::int64_t value, int scale)
{
    p[0] = Scaled;
    p[1] = static_cast<char>(scale);
    return putSigned(p + 2, value);
}
inline char *putDouble(char *p, double value)
{
    *p = Double;
    return putRaw(p + 1, &value, sizeof value);
}
inline char *putDate(char *p, std::int32_t iscDate)
{
    *p = Date;
    return putRaw(p + 1, &iscDate, sizeof iscDate);
}
inline char *putTime(char *p, std::uint32_t iscTime)
{
    *p = Time;
    return putRaw(p + 1, &iscTime, sizeof iscTime);
}
inline char *putTimestamp(char *p, std::int32_t iscDate, std::uint32_t iscTime)
{
    *p = Timestamp;
    return putRaw(putRaw(p + 1, &iscDate, sizeof iscDate), &iscTime, sizeof iscTime);
}
// Text as UTF-8, or bytes, after their length.
inline char *putString(char *p, Tag tag, const char *data, qsizetype length)
{
    *p++ = tag;
    return putRaw(putVarint(p, static_cast<quint64>(length)), data, length);
}

// A value as the rest of the program holds it (Currency, qint64, int, double, QDate, QTime,
// QDateTime, QString, QByteArray, bool; null or invalid for NULL).
void appendValue(QByteArray &row, const QVariant &value);

// The value at index (null past the end): QString, QByteArray, int, qint64, Currency, double, QDate,
// QTime, QDateTime or bool. shared: the room of the texts the row holds by their offset.
QVariant value(QByteArrayView row, int index, const char *shared = nullptr);
// The position after the value at p.
const char *skipValue(const char *p);
// The offset a Shared value at p names.
quint64 sharedOffset(const char *p);
bool isNull(QByteArrayView row, int index);
int count(QByteArrayView row);

} // namespace packed

} // namespace fb
