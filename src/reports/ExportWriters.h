#pragma once

#include "ReportTable.h"

#include <QByteArray>
#include <QIODevice>

// The file layouts of the export kinds, one source file each.
namespace reports {

QByteArray tabSeparatedText(const ReportTable &table);
QByteArray commaSeparatedText(const ReportTable &table);
QByteArray htmlDocument(const ReportTable &table);
QByteArray rtfDocument(const ReportTable &table);
// False with the reason in *error when the table does not fit a workbook or the device refuses a write.
bool writeExcelWorkbook(const ReportTable &table, QIODevice &out, QString *error);

} // namespace reports
