#pragma once

#include "Dataset.h"

namespace core {
class Currency;
}

// How values read on screen and in edit fields.
namespace data::display {

// A number in a format of the "#,##0.00" kind (see DisplayFormats), rounded half away from zero.
QString formatNumber(core::Currency value, const QString &format);

// The text of a field's value on screen: the field's own format, else the dataset's for its kind.
// Integers show plainly, so keys and counts read "12345".
QString text(const data::Field &field, const QVariant &value, const data::DisplayFormats &formats);
// The number format a field of numbers shows with ("," or of the "#,##0.00" kind); empty for a field
// shown plainly (integers without a format) and for any field that is not a number.
QString numberFormat(const data::Field &field, const data::DisplayFormats &formats);
// The text of a value being edited: numbers without groups, dates and times as displayed.
QString editText(const data::Field &field, const QVariant &value, const data::DisplayFormats &formats);

} // namespace data::display
