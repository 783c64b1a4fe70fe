#include "PackedRow.h"

#include "Currency.h"

#include <QDateTime>
#include <cstring>

namespace fb::packed {

namespace {

enum Tag : char { Null, Int32, Int64, Scaled, Double, Date, Time, Timestamp, Text, Bytes, False, True };

// Julian day of Firebird's day 0, 1858-11-17.
constexpr qint64 kIscDateEpoch = 2400001;

template <typename T>
void put(QByteArray &row, T value)
{
    row.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

template <typename T>
T get(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

void putLength(QByteArray &row, qsizetype length)
{
    auto n = static_cast<quint64>(length);
    while (n >= 0x80) {
        row.append(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    row.append(static_cast<char>(n));
}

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

// Skips the value at p; returns the position after it.
const char *skip(const char *p)
{
    switch (static_cast<Tag>(*p++)) {
    case Int32:
    case Date:
    case Time:
        return p + 4;
    case Int64:
    case Double:
    case Timestamp:
        return p + 8;
    case Scaled:
        return p + 9;
    case Text:
    case Bytes: {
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

void appendNull(QByteArray &row)
{
    row.append(Null);
}

void appendInt32(QByteArray &row, std::int32_t value)
{
    row.append(Int32);
    put(row, value);
}

void appendInt64(QByteArray &row, std::int64_t value)
{
    row.append(Int64);
    put(row, value);
}

void appendScaled(QByteArray &row, std::int64_t value, int scale)
{
    row.append(Scaled);
    row.append(static_cast<char>(scale));
    put(row, value);
}

void appendDouble(QByteArray &row, double value)
{
    row.append(Double);
    put(row, value);
}

void appendDate(QByteArray &row, std::int32_t iscDate)
{
    row.append(Date);
    put(row, iscDate);
}

void appendTime(QByteArray &row, std::uint32_t iscTime)
{
    row.append(Time);
    put(row, iscTime);
}

void appendTimestamp(QByteArray &row, std::int32_t iscDate, std::uint32_t iscTime)
{
    row.append(Timestamp);
    put(row, iscDate);
    put(row, iscTime);
}

void appendText(QByteArray &row, const char *utf8, qsizetype length)
{
    row.append(Text);
    putLength(row, length);
    row.append(utf8, length);
}

void appendBytes(QByteArray &row, const char *data, qsizetype length)
{
    row.append(Bytes);
    putLength(row, length);
    row.append(data, length);
}

void appendBool(QByteArray &row, bool value)
{
    row.append(value ? True : False);
}

void appendValue(QByteArray &row, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        appendNull(row);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        appendBool(row, v.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        appendInt32(row, v.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        appendInt64(row, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        appendDouble(row, v.toDouble());
        return;
    case QMetaType::QDate:
        if (v.toDate().isValid())
            appendDate(row, fromDate(v.toDate()));
        else
            appendNull(row);
        return;
    case QMetaType::QTime:
        if (v.toTime().isValid())
            appendTime(row, fromTime(v.toTime()));
        else
            appendNull(row);
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid())
            appendTimestamp(row, fromDate(dt.date()), fromTime(dt.time()));
        else
            appendNull(row);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        appendBytes(row, b.constData(), b.size());
        return;
    }
    default:
        break;
    }
    if (v.typeId() == qMetaTypeId<Currency>()) {
        appendScaled(row, v.value<Currency>().raw(), -Currency::kDecimals);
        return;
    }
    const QByteArray text = v.toString().toUtf8();
    appendText(row, text.constData(), text.size());
}

QVariant value(QByteArrayView row, int index)
{
    const char *p = seek(row, index);
    if (!p)
        return {};
    const auto tag = static_cast<Tag>(*p++);
    switch (tag) {
    case Null:
        return {};
    case Int32:
        return get<std::int32_t>(p);
    case Int64:
        return static_cast<qint64>(get<std::int64_t>(p));
    case Scaled:
        return QVariant::fromValue(Currency::fromScaled(get<std::int64_t>(p + 1), static_cast<signed char>(*p)));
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
    }
    return {};
}

bool isNull(QByteArrayView row, int index)
{
    const char *p = seek(row, index);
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
