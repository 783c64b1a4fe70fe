/*
 * Turns field values into text for display and for editing. Both text() and editText() send
 * numbers through Currency and formatNumber(), except integers shown plainly, and a number outside
 * Currency's range reads "###" instead of throwing. A field's own format goes before the
 * dataset's, and numberFormat() reports the same choice to callers that format numbers themselves.
 */
#include "DisplayText.h"

#include "Currency.h"

#include <QDateTime>

using core::Currency;
using core::CurrencyRangeError;
using data::DisplayFormats;
using data::Field;
using data::FieldKind;

namespace data::display {

QString formatNumber(Currency value, const QString &format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    int required = 0, optional = 0;
    // Each place is counted from the point, and the last "0" and last "#" decide: "#,##0.0#" gives
    // required 1 and optional 2, so 12.50 reads "12.5" and 12.00 reads "12.0".
    if (point >= 0) {
        for (qsizetype i = point + 1; i < format.size(); ++i) {
            if (format[i] == QLatin1Char('0'))
                required = static_cast<int>(i - point);
            else if (format[i] == QLatin1Char('#'))
                optional = static_cast<int>(i - point);
        }
    }
    const int decimals = std::max(required, optional);
    // A comma counts only before the point; the format "," alone means groups and no decimals.
    const bool groups = format.left(point >= 0 ? point : format.size()).contains(QLatin1Char(','));
    QString text = value.format(std::min(decimals, Currency::kDecimals), groups);
    // "#" places are shown only when they are not zero.
    if (decimals > required) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // Stops at the required places, and without a point trims nothing, so "100" keeps its
        // zeros. With "0.##", "12.00" becomes "12." and the step below drops the point.
        while (dot >= 0 && text.size() - dot - 1 > required && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

namespace {

// A Currency passes unchanged, floating values are converted, and anything else is read as a whole
// number. Callers must be ready for CurrencyRangeError.
Currency asCurrency(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Currency::fromLongDouble(v.toDouble());
    return Currency::fromWhole(v.toLongLong());
}

QString dateTimeText(const Field &field, const QVariant &v, const DisplayFormats &formats)
{
    switch (field.kind) {
    case FieldKind::Date:
        return v.toDate().toString(field.displayFormat.isEmpty() ? formats.date : field.displayFormat);
    case FieldKind::Time:
        return v.toTime().toString(field.displayFormat.isEmpty() ? formats.time : field.displayFormat);
    default:
        return v.toDateTime().toString(field.displayFormat.isEmpty() ? formats.dateTime : field.displayFormat);
    }
}

} // namespace

QString text(const Field &field, const QVariant &v, const DisplayFormats &formats)
{
    // Checked first, since the conversions below would turn a null into 0 or "0".
    if (v.isNull())
        return {};
    try {
        switch (field.kind) {
        case FieldKind::Integer:
            // Without a format of its own an integer skips the dataset's number format and
            // Currency, so a key has no groups and no range limit.
            return field.displayFormat.isEmpty() ? v.toString() : formatNumber(asCurrency(v), field.displayFormat);
        case FieldKind::Numeric:
        case FieldKind::Float:
            return formatNumber(asCurrency(v), field.displayFormat.isEmpty() ? formats.number : field.displayFormat);
        case FieldKind::Date:
        case FieldKind::Time:
        case FieldKind::Timestamp:
            return dateTimeText(field, v, formats);
        case FieldKind::Boolean:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case FieldKind::Binary:
            return {};
        case FieldKind::Text:
            break;
        }
    } catch (const CurrencyRangeError &) {
        return QStringLiteral("###");
    }
    return v.toString();
}

QString numberFormat(const Field &field, const DisplayFormats &formats)
{
    // Must choose as text() does, or numbers formatted elsewhere would differ from those on
    // screen.
    switch (field.kind) {
    case FieldKind::Integer:
        return field.displayFormat;
    case FieldKind::Numeric:
    case FieldKind::Float: {
        const QString format = field.displayFormat.isEmpty() ? formats.number : field.displayFormat;
        return format.isEmpty() ? QStringLiteral("0") : format; // formatNumber shows whole numbers then
    }
    default:
        return {};
    }
}

QString editText(const Field &field, const QVariant &v, const DisplayFormats &formats)
{
    if (v.isNull())
        return {};
    // The display format is ignored here, so an integer shown as "12,345" is edited as "12345".
    if (field.kind == FieldKind::Integer)
        return v.toString();
    if (field.isNumber()) {
        try {
            if (!formats.editNumber.isEmpty())
                return formatNumber(asCurrency(v), formats.editNumber);
            // Every decimal the column keeps.
            return asCurrency(v).format(std::min(field.kind == FieldKind::Numeric ? field.scale : 4, 4), false);
        } catch (const CurrencyRangeError &) {
            return QStringLiteral("###");
        }
    }
    return text(field, v, formats);
}

} // namespace data::display
