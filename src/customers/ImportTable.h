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
    QString fileName; // the file's name without its folder; empty when not read from a file
    QStringList notes; // what was changed while reading, for the operator (control characters removed)
};

// What a file may hold: a wider or larger one is refused with a message rather than read into memory.
constexpr int kMaxImportColumns = 256;
constexpr int kMaxImportCellChars = 10000;
constexpr qint64 kMaxImportCells = 4000000; // rows times the widest row

// Control characters (NUL and the rest of C0 but tab and line breaks, DEL, C1) cut or garble text
// once stored: they are removed from every cell, and a note names the cells (row and column as a
// spreadsheet numbers them).
void removeControlCharacters(ImportTable &table);
// A column as a spreadsheet names it: A, B, …, Z, AA, … (from 0).
QString columnLetters(int column);

// A file that cannot be read as a table; the message is for the operator.
class ImportFileError : public core::AppError
{
public:
    using core::AppError::AppError;
};

// Rows made as long as the longest, trailing empty rows dropped: what both readers give.
void squareUp(ImportTable &table);

// By the file name's extension: ".xls" as a workbook, anything else as CSV. Throws ImportFileError.
ImportTable readImportFile(const QString &fileName);

// CSV bytes: UTF-8 (with or without a byte-order mark) when they are valid UTF-8, CP949 otherwise.
// Fields are separated by commas, or by tabs or semicolons when the first line has no comma but one
// of those; quotes as RFC 4180 has them. A quote left open, text after a closing quote, more than
// kMaxImportColumns columns, a cell beyond kMaxImportCellChars or a table beyond kMaxImportCells
// throw ImportFileError naming the file's line.
ImportTable readCsv(const QByteArray &bytes);

// The first worksheet of a .xls file: numbers as plain digits (no exponent, no grouping), dates as
// "yyyy-MM-dd". Throws ImportFileError.
ImportTable readXls(const QString &fileName);

} // namespace customers
