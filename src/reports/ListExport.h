#pragma once

#include "ReportLists.h"
#include "TableExport.h"

#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
}

// A report list written to a file without a window ("kelvopnt --export LIST FILE"), through the
// same lists and export as the report windows.
namespace reports {

struct ExportRequest
{
    ListKind list = ListKind::Registered;
    QString fileName;
    ExportKind kind = ExportKind::Text;
    Period period; // the current month unless given
};

// "LIST FILE [--from yyyy-MM-dd] [--to yyyy-MM-dd]"; the file's extension names the kind (txt, csv,
// htm or html, rtf, xls). False with the reason in *error.
bool parseExportArguments(const QStringList &arguments, const QDate &today, ExportRequest *request, QString *error);

// Opens the list, fetches all of it and writes it with its titles and footer. False with the
// database's or the file's error in *error.
bool exportList(fb::Attachment &db, const ExportRequest &request, QString *error);

} // namespace reports
