#pragma once

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Reads the barcodes of a picture with zbar's own reader (zbarimg): one "SYMBOLOGY:text" per symbol
// found, such as "CODE-39:12345678"; empty when none is found.
inline QStringList readBarcodes(const QImage &picture)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.png"));
    if (!picture.save(file, "PNG"))
        return {QStringLiteral("(picture not written)")};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(30000))
        return {QStringLiteral("(zbarimg did not finish)")};
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
