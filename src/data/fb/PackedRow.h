#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>
#include <cstdint>

namespace fb {

// A row of values in a compact byte form, as lists of many thousand rows are held in memory: a tag
// byte per value, then its bytes (text as UTF-8 with its length). Values become QVariants only when
// asked for. Dates and times keep Firebird's own encoding (days since 1858-11-17, ten-thousandths of a
// second), so a fetched row is packed without converting anything.
namespace packed {

void appendNull(QByteArray &row);
void appendInt32(QByteArray &row, std::int32_t value);
void appendInt64(QByteArray &row, std::int64_t value);
// NUMERIC/DECIMAL as Firebird delivers it: the scaled integer and its (negative) scale.
void appendScaled(QByteArray &row, std::int64_t value, int scale);
void appendDouble(QByteArray &row, double value);
void appendDate(QByteArray &row, std::int32_t iscDate);
void appendTime(QByteArray &row, std::uint32_t iscTime);
void appendTimestamp(QByteArray &row, std::int32_t iscDate, std::uint32_t iscTime);
void appendText(QByteArray &row, const char *utf8, qsizetype length);
void appendBytes(QByteArray &row, const char *data, qsizetype length);
void appendBool(QByteArray &row, bool value);
// A value as the rest of the program holds it (Currency, qint64, int, double, QDate, QTime,
// QDateTime, QString, QByteArray, bool; null or invalid for NULL).
void appendValue(QByteArray &row, const QVariant &value);

// The value at index (null past the end): QString, QByteArray, int, qint64, Currency, double, QDate,
// QTime, QDateTime or bool.
QVariant value(QByteArrayView row, int index);
bool isNull(QByteArrayView row, int index);
int count(QByteArrayView row);

} // namespace packed

} // namespace fb
