/*
 * Maps the save dialog's filter number to an export kind, completes the file name with that kind's
 * extension and writes the table through the matching writer. Filter list, number check and
 * extensions all depend on the order and number of the ExportKind values, so a new kind has to be
 * added to each of them.
 */
#include "TableExport.h"

#include "ExportWriters.h"

#include <QSaveFile>

namespace reports {

QStringList exportNameFilters()
{
    return {
        QStringLiteral("텍스트 파일(*.txt)"),   QStringLiteral("쉼표 구분자 텍스트 파일 (*.csv)"),
        QStringLiteral("HTML file (*.htm)"),    QStringLiteral("서식있는 텍스트 파일 (*.rtf)"),
        QStringLiteral("엑셀(97~2003)(*.xls)"),
    };
}

std::optional<ExportKind> exportKindOfFilter(int filterNumber)
{
    // Filter 1 becomes value 0 (Text) and filter 5 value 4 (Excel); 0 and 6 give none.
    if (filterNumber < 1 || filterNumber > 5)
        return std::nullopt;
    return ExportKind(filterNumber - 1);
}

QString exportExtension(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Text:
        return QStringLiteral("txt");
    case ExportKind::Csv:
        return QStringLiteral("csv");
    case ExportKind::Html:
        return QStringLiteral("htm");
    case ExportKind::Rtf:
        return QStringLiteral("rtf");
    case ExportKind::Excel:
        return QStringLiteral("xls");
    }
    Q_UNREACHABLE();
}

QString exportFileName(const QString &chosen, ExportKind kind)
{
    const QString extension = exportExtension(kind);
    // Comparing three characters works because every extension above has three letters.
    if (chosen.right(3).compare(extension, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1Char('.') + extension;
}

bool exportTable(const ReportTable &table, ExportKind kind, const QString &fileName, QString *error)
{
    // Writes go to a temporary file; without a commit it is discarded and an existing file stays
    // as it was.
    QSaveFile file(fileName);
    QString reason;
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        switch (kind) {
        case ExportKind::Text:
            ok = file.write(tabSeparatedText(table)) >= 0;
            break;
        case ExportKind::Csv:
            ok = file.write(commaSeparatedText(table)) >= 0;
            break;
        case ExportKind::Html:
            ok = file.write(htmlDocument(table)) >= 0;
            break;
        case ExportKind::Rtf:
            ok = file.write(rtfDocument(table)) >= 0;
            break;
        case ExportKind::Excel:
            ok = writeExcelWorkbook(table, file, &reason);
            break;
        }
    }
    ok = ok && file.commit();
    // Only the Excel writer fills reason; otherwise the file's own error text is used. Both values
    // go into one arg call, so a "%2" within the file name is not replaced.
    if (!ok && error)
        *error = QStringLiteral("파일을 저장하지 못했습니다.\n%1\n%2")
                     .arg(fileName, reason.isEmpty() ? file.errorString() : reason);
    return ok;
}

} // namespace reports
