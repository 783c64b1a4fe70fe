#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace reports {

// Writes a compound file (the OLE2 container of Office 97-2003 documents: version 3, 512-byte sectors)
// that holds one stream under its root storage. The stream must be at least 4,096 bytes long: smaller
// streams belong in the container's mini stream, which this writer does not make; Excel pads its own
// workbook streams up to that size for the same reason. Returns false when the device refuses a write.
bool writeCompoundFile(QIODevice &out, const QString &streamName, const QByteArray &stream);

} // namespace reports
