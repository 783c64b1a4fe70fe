/*
 * Chooses a reader for a customer file by its extension, and evens out the rows of a table. A
 * workbook is passed on by name, while a CSV file is read whole into memory and handed over as
 * bytes.
 */
#include "ImportTable.h"

#include <QFile>
#include <QFileInfo>

namespace customers {

ImportTable readImportFile(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return readXls(fileName);
    if (suffix == QLatin1String("xlsx"))
        throw ImportFileError(QStringLiteral("엑셀 2007 이후 형식(.xlsx)은 읽을 수 없습니다.\r\n엑셀에서 "
                                             "\"Excel 97 - 2003 통합 문서(*.xls)\" 또는 CSV로 저장한 뒤 "
                                             "가져오세요."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportFileError(QStringLiteral("\"%1\" 파일을 열 수 없습니다.\r\n%2").arg(fileName, file.errorString()));
    return readCsv(file.readAll());
}

} // namespace customers

namespace customers {

void squareUp(ImportTable &table)
{
    auto blank = [](const QStringList &row) {
        return std::all_of(row.begin(), row.end(), [](const QString &c) { return c.trimmed().isEmpty(); });
    };
    // Blank rows at the end go before the width is measured, so a long row of mere spaces cannot
    // widen the table. Blank rows between filled ones stay.
    while (!table.rows.isEmpty() && blank(table.rows.last()))
        table.rows.removeLast();
    qsizetype width = 0;
    for (const QStringList &row : table.rows)
        width = std::max(width, row.size());
    for (QStringList &row : table.rows)
        while (row.size() < width)
            row << QString();
}

} // namespace customers
