/*
 * Packs QVariants into tagged bytes and reads them back by position. A row carries no table of
 * offsets: seek() steps over every earlier value with skip(), so a later column costs more to
 * reach. skip(), value() and the put functions of the header must therefore agree on the layout
 * behind each tag, and a row must hold whole values as those functions write them. A Shared value
 * holds only an offset, which value() follows into the room the caller passes.
 */
#include "PackedRow.h"

#include "Currency.h"

#include <QDateTime>
#include <cstring>

using core::Currency;

namespace fb::packed {

namespace {

// Julian day of Firebird's day 0, 1858-11-17.
constexpr qint64 kIscDateEpoch = 2400001;

// Values follow one another without padding and may start at any address, so the bytes are copied
// out instead of being read through a cast pointer.
template <typename T>
T get(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

// Undoes putVarint() and leaves p after the number, lowest seven bits first: 300 is stored as AC
// 02 and comes back as 0x2C + (2 << 7) = 44 + 256.
quint64 getLength(const char *&p)
{
    quint64 n = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        n |= static_cast<quint64>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return n;
        shift += 7;
    }
}

// Undoes the zigzag of putSigned(): -3 is stored as 5, and here 5 >> 1 = 2, xor -1 (the low bit
// was set), gives -3 again.
std::int64_t getSigned(const char *&p)
{
    const quint64 n = getLength(p);
    return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1);
}

// Skips the value at p; returns the position after it.
const char *skip(const char *p)
{
    switch (static_cast<Tag>(*p++)) {
    case Date:
    case Time:
        return p + 4;
    case Double:
    case Timestamp:
        return p + 8;
    case Int32:
    case Int64:
        getLength(p);
        return p;
    case Scaled:
        // The scale byte must be stepped over on its own: a negative scale has its high bit set
        // and would be taken for a number that goes on.
        ++p;
        getLength(p);
        return p;
    case Shared:
        getLength(p);
        return p;
    case Text:
    case Bytes: {
        // Reading the length also moves p to the first byte of the content, so it has to be done
        // before p + n is formed.
        const quint64 n = getLength(p);
        return p + n;
    }
    case Null:
    case False:
    case True:
        break;
    }
    return p;
}

// The start of the value at index, or nullptr past the end.
const char *seek(QByteArrayView row, int index)
{
    const char *p = row.data();
    const char *end = p + row.size();
    for (int i = 0; i < index && p < end; ++i)
        p = skip(p);
    return p < end ? p : nullptr;
}

QDate toDate(std::int32_t iscDate)
{
    return QDate::fromJulianDay(iscDate + kIscDateEpoch);
}

QTime toTime(std::uint32_t iscTime)
{
    // Ten units make a millisecond; a finer remainder is dropped, so 12345678 becomes 1234567 ms.
    // The last unit of a day, 863999999, still gives a valid time.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(iscTime / 10));
}

std::int32_t fromDate(const QDate &d)
{
    return static_cast<std::int32_t>(d.toJulianDay() - kIscDateEpoch);
}

std::uint32_t fromTime(const QTime &t)
{
    return static_cast<std::uint32_t>(t.msecsSinceStartOfDay()) * 10;
}

} // namespace

void appendValue(QByteArray &row, const QVariant &v)
{
    // Room for the largest value, cut back to what was written.
    const auto write = [&row](qsizetype text, auto put) {
        const qsizetype at = row.size();
        row.resize(at + kMaxValueSize + text);
        // The writer returns the position after its value, which becomes the new size: the int 5
        // put into an empty row gets 12 bytes of room, uses two and leaves a row of two.
        row.resize(put(row.data() + at) - row.constData());
    };
    if (!v.isValid() || v.isNull()) {
        write(0, [](char *p) { return putNull(p); });
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        write(0, [&](char *p) { return putBool(p, v.toBool()); });
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        write(0, [&](char *p) { return putInt32(p, v.toInt()); });
        return;
    // An unsigned int may exceed what Int32 holds, so it takes the 64-bit form and comes back as
    // qint64.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        write(0, [&](char *p) { return putInt64(p, v.toLongLong()); });
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        write(0, [&](char *p) { return putDouble(p, v.toDouble()); });
        return;
    case QMetaType::QDate:
        // An invalid date has no day number to store, so it is written as NULL; times and
        // timestamps are treated alike.
        write(0, [&](char *p) { return v.toDate().isValid() ? putDate(p, fromDate(v.toDate())) : putNull(p); });
        return;
    case QMetaType::QTime:
        write(0, [&](char *p) { return v.toTime().isValid() ? putTime(p, fromTime(v.toTime())) : putNull(p); });
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        write(0, [&](char *p) {
            return dt.isValid() ? putTimestamp(p, fromDate(dt.date()), fromTime(dt.time())) : putNull(p);
        });
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        write(b.size(), [&](char *p) { return putString(p, Bytes, b.constData(), b.size()); });
        return;
    }
    default:
        break;
    }
    // The id of Currency is only known once the type is registered at run time, so it cannot be a
    // case label above.
    if (v.typeId() == qMetaTypeId<Currency>()) {
        write(0, [&](char *p) { return putScaled(p, v.value<Currency>().raw(), -Currency::kDecimals); });
        return;
    }
    // QString and whatever has no case of its own go in as text, and come back from value() as a
    // QString.
    const QByteArray text = v.toString().toUtf8();
    write(text.size(), [&](char *p) { return putString(p, Text, text.constData(), text.size()); });
}

const char *skipValue(const char *p)
{
    return skip(p);
}

quint64 sharedOffset(const char *p)
{
    ++p;
    return getLength(p);
}

QVariant value(QByteArrayView row, int index, const char *shared)
{
    const char *p = seek(row, index);
    if (!p)
        return {};
    if (*p == Shared) {
        Q_ASSERT(shared);
        // The room holds complete values, tag included, so from here the switch reads the text as
        // if it stood in the row.
        p = shared + sharedOffset(p);
    }
    const auto tag = static_cast<Tag>(*p++);
    switch (tag) {
    case Null:
        return {};
    case Int32:
        return static_cast<std::int32_t>(getSigned(p));
    case Int64:
        return static_cast<qint64>(getSigned(p));
    case Scaled: {
        // Plain char is unsigned on some platforms, where a scale of -2 would be read as 254.
        const auto scale = static_cast<signed char>(*p++);
        return QVariant::fromValue(Currency::fromScaled(getSigned(p), scale));
    }
    case Double:
        return get<double>(p);
    case Date:
        return toDate(get<std::int32_t>(p));
    case Time:
        return toTime(get<std::uint32_t>(p));
    case Timestamp:
        return QDateTime(toDate(get<std::int32_t>(p)), toTime(get<std::uint32_t>(p + 4)));
    case Text: {
        const quint64 n = getLength(p);
        return QString::fromUtf8(p, static_cast<qsizetype>(n));
    }
    case Bytes: {
        const quint64 n = getLength(p);
        return QByteArray(p, static_cast<qsizetype>(n));
    }
    case False:
        return false;
    case True:
        return true;
    case Shared:
        break; // what the room holds is never itself shared
    }
    return {};
}

bool isNull(QByteArrayView row, int index)
{
    const char *p = seek(row, index);
    // A position past the end counts as NULL, matching the invalid QVariant that value() returns
    // for it.
    return !p || *p == Null;
}

int count(QByteArrayView row)
{
    int n = 0;
    const char *p = row.data();
    const char *end = p + row.size();
    while (p < end) {
        p = skip(p);
        ++n;
    }
    return n;
}

} // namespace fb::packed
