#pragma once

#include "ReportTable.h"

#include <QStringList>
#include <optional>

namespace reports {

// The kinds a report list is saved as, in the order the save dialog offers them.
enum class ExportKind { Text, Csv, Html, Rtf, Excel };

// The save dialog's filters, one per kind in the order of ExportKind.
QStringList exportNameFilters();
// The kind of the n-th filter, counted from 1; none for any other number.
std::optional<ExportKind> exportKindOfFilter(int filterNumber);
// "txt", "csv", "htm", "rtf", "xls".
QString exportExtension(ExportKind kind);
// The name a chosen file is written under: unless its last three characters are the kind's extension
// (in any case), "." and the extension are appended: "list.CSV" and "abccsv" stay, "list" becomes
// "list.csv", and "a.txt" saved as a workbook becomes "a.txt.xls".
QString exportFileName(const QString &chosen, ExportKind kind);

// Writes every row of the table (all of them, in view order, with the titles first and the footer rows
// last) to the file in the given kind, replacing the file only once the whole of it is written:
// - Text: tab-separated UTF-8 lines; tabs and line breaks inside a value become blanks.
// - Csv: RFC 4180 (values with a comma, quote or line break quoted, quotes doubled, CRLF lines),
//   UTF-8 with a byte-order mark so spreadsheet programs read Korean.
//   In both, a value starting with =, +, -, @, a tab or CR gets a leading ' unless it is a plain
//   number ("-1,500"), so that a spreadsheet shows it rather than running it as a formula.
// - Html: one table, escaped, UTF-8 declared; line breaks inside a value become <br>.
// - Rtf: one table, the titles as a header row repeated on each page; non-ASCII as \uN? escapes.
// - Excel: an Excel 97-2003 workbook: numbers and money as numbers in the format the grid shows the
//   column with, dates and times as dates, footer sums as numbers, texts as UTF-16 (never formulas);
//   beyond Excel's 65,536 rows the list goes on in another sheet.
// Two-level titles are written on one line ("입금금액 현금"). Returns false with the reason in *error
// when the file cannot be written. A visit the table's progress stops throws ExportCancelled and leaves
// the file as it was (none when there was none).
bool exportTable(const ReportTable &table, ExportKind kind, const QString &fileName, QString *error = nullptr);

} // namespace reports
