#pragma once

#include <QString>

// Column names the code reads and writes by name, so a misspelt one fails to compile instead of
// reading a null. SQL text keeps its own spelling.
namespace customers::col {
inline const QString kIdNo = QStringLiteral("CUSTOMERIDNO");
inline const QString kName = QStringLiteral("CUSTNAME");
inline const QString kCardNo = QStringLiteral("CARDNO");
inline const QString kDormancy = QStringLiteral("DORMANCY");
inline const QString kDormTime = QStringLiteral("DORMTIME");
inline const QString kLogin = QStringLiteral("LOGIN");
} // namespace customers::col

// TB_IMAGES: one photo per customer.
namespace customers::photoCol {
inline const QString kCustomer = QStringLiteral("IMGCUSTID");
inline const QString kImage = QStringLiteral("IMAGE");
} // namespace customers::photoCol
