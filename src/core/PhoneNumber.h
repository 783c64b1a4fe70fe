#pragma once

#include <QString>

namespace core {

// Korean telephone numbers as stored: digits grouped by dashes ("010-1234-5678", "02-123-4567").

// A caller number in the stored shape: its digits, the area code put before a number without a leading
// "0". Fewer than 7 digits give an empty text.
QString FormatPhoneNumber(const QString &areaCode, const QString &number);

// What the telephone edit shows for a text: its digits, grouped by dashes while they are typed. A length
// that no pattern knows is shown without dashes.
QString formatTypedPhoneNumber(const QString &text);

// The digits of a text, in order.
QString phoneDigits(const QString &text);

// The telephone edit takes digits only; control characters (empty, or not printable) pass.
bool isPhoneKeyAccepted(const QString &keyText);

} // namespace core
