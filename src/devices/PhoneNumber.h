#pragma once

#include <QString>

// A telephone number in the shape customers' numbers are stored in ("010-1234-5678", "02-123-4567",
// "1588-1234"), made from whatever digits it holds; empty below 7 digits. The area code goes in front of
// numbers without a leading "0".
QString FormatPhoneNumber(const QString &areaCode, const QString &number);
