#pragma once

#include <QString>

namespace data {
class Dataset;
}
namespace fb {
class Attachment;
}

// The shop's table of frequent addresses (TB_ZIPCODE), kept by hand and filled from postal searches.
namespace customers::addresses {

namespace col {
inline const QString kNum = QStringLiteral("NUM");
inline const QString kZipCode = QStringLiteral("ZIPCODE");
inline const QString kLine1 = QStringLiteral("JUSO1");
inline const QString kLine2 = QStringLiteral("JUSO2");
} // namespace col

// Makes addresses the table's dataset: every row, new rows numbered from the table's generator,
// edits writing only the columns changed. The window that keeps the table and the postal search's
// page of saved addresses show the same rows this way.
void setUp(data::Dataset &addresses);

// Stores one address in a transaction of its own; throws the database's AppError.
void add(fb::Attachment &db, const QString &zipCode, const QString &line1, const QString &line2);

} // namespace customers::addresses
