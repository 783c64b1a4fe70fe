#pragma once

#include <QString>
#include <QStringList>

namespace data {
class Dataset;
}

// The store's one business record (TB_USERINFO, NUM 1), printed at the head of receipts, and the
// receipt logo beside it.
namespace sales::store {

namespace col {
inline const QString kNum = QStringLiteral("NUM");
inline const QString kSangho = QStringLiteral("SANGHO"); // the store's name
inline const QString kSaNo = QStringLiteral("SANO"); // business registration number
inline const QString kCeoName = QStringLiteral("CEONAME");
inline const QString kUptae = QStringLiteral("UPTAE");
inline const QString kJongmok = QStringLiteral("JONGMOK");
inline const QString kZipCode = QStringLiteral("ZIPCODE");
inline const QString kJuso1 = QStringLiteral("JUSO1");
inline const QString kJuso2 = QStringLiteral("JUSO2");
inline const QString kTel = QStringLiteral("TEL");
inline const QString kDdd = QStringLiteral("DDD");
inline const QString kNotice = QStringLiteral("NOTICE");
} // namespace col

// The logo's place in the program folder.
inline const QString kLogoFile = QStringLiteral("image/logo.bmp");

// Opens record on the store's row for editing, making the row first when the table has none. An edit
// writes only the fields changed. Throws the database's AppError.
void openForEditing(data::Dataset &record);

// Draws a picture stretched into the receipt logo: a 24-bit bitmap of 800 × 150 pixels. False when
// the file is no picture or the bitmap cannot be written.
bool writeLogo(const QString &pictureFile, const QString &logoFile);

} // namespace sales::store
