#pragma once

#include "AppError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The cells of a file of customers from another program, as texts: a CSV file in UTF-8 or in the
// Korean code page (CP949), or the first worksheet of an Excel 97-2003 workbook (.xls).
namespace customers {

struct ImportTable
{
    QList<QStringList> rows; // every row as long as the longest; trailing empty rows dropped
    QString source; // how the file was read: "UTF-8", "CP949" or "Excel"
};

// A file that cannot be read as a table; the message is for the operator.
class ImportFileError : public AppError
{
public:
    using AppError::AppError;
};

// Rows made as long as the longest, trailing empty rows dropped: what both readers give.
void squareUp(ImportTable &table);

// By the file name's extension: ".xls" as a workbook, anything else as CSV. Throws ImportFileError.
ImportTable readImportFile(const QString &fileName);

// CSV bytes: UTF-8 (with or without a byte-order mark) when they are valid UTF-8, CP949 otherwise.
// Fields are separated by commas, or by tabs or semicolons when the first line has no comma but one
// of those; quotes as spreadsheets write them. Throws ImportFileError.
ImportTable readCsv(const QByteArray &bytes);

// The first worksheet of a .xls file: numbers as plain digits (no exponent, no grouping), dates as
// "yyyy-MM-dd". Throws ImportFileError.
ImportTable readXls(const QString &fileName);

} // namespace customers
