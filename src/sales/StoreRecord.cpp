/*
 * Opens the store's business record for editing and turns a chosen picture into the receipt logo.
 */
#include "StoreRecord.h"

#include "Dataset.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

using data::Dataset;

namespace sales::store {

void openForEditing(Dataset &record)
{
    const QStringList columns = {col::kNum,     col::kSangho, col::kSaNo,  col::kCeoName,
                                 col::kUptae,   col::kJongmok, col::kZipCode, col::kJuso1,
                                 col::kJuso2,   col::kTel,    col::kDdd,   col::kNotice};
    const QString list = columns.join(QStringLiteral(", "));
    record.setKey(col::kNum);
    record.setTableStatements(QStringLiteral("TB_USERINFO"), columns);
    record.setSelectSql(QStringLiteral("SELECT %1 FROM TB_USERINFO").arg(list));
    record.setRefreshSql(QStringLiteral("SELECT %1 FROM TB_USERINFO WHERE NUM = :OLD_NUM").arg(list));
    record.open();
    // The new row is posted with just its number, so that edit() below has a stored row to change.
    if (record.isEmpty()) {
        record.append();
        record.setValue(col::kNum, 1);
        record.post();
    }
    record.edit();
}

bool writeLogo(const QString &pictureFile, const QString &logoFile)
{
    QImage picture;
    if (!picture.load(pictureFile))
        return false;
    // Proportions are not kept: a 400 × 400 picture is doubled in width and squeezed to 150 in
    // height.
    const QImage logo = picture.scaled(800, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB888);
    // save() creates no folders. A failure here shows up as a failed save.
    QDir().mkpath(QFileInfo(logoFile).path());
    return logo.save(logoFile, "BMP");
}

} // namespace sales::store
