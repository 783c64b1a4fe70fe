/*
 * Picks the reader for a customer file and holds the clean-up steps that change a table in place.
 * readImportFile adds the bare file name itself, since readCsv gets only bytes. squareUp trims and
 * pads the rows, while removeControlCharacters strips cells and leaves one note for the operator.
 */
#include "ImportTable.h"

#include <QFile>
#include <QFileInfo>

namespace customers {

namespace {

ImportTable readByExtension(const QString &fileName)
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

} // namespace

ImportTable readImportFile(const QString &fileName)
{
    ImportTable table = readByExtension(fileName);
    table.fileName = QFileInfo(fileName).fileName();
    return table;
}

} // namespace customers

namespace customers {

void squareUp(ImportTable &table)
{
    auto blank = [](const QStringList &row) {
        return std::all_of(row.begin(), row.end(), [](const QString &c) { return c.trimmed().isEmpty(); });
    };
    // Dropped before the width is measured, so a long run of blank cells at the end does not widen
    // the table. Blank rows further up stay, which keeps the row numbers true.
    while (!table.rows.isEmpty() && blank(table.rows.last()))
        table.rows.removeLast();
    qsizetype width = 0;
    for (const QStringList &row : table.rows)
        width = std::max(width, row.size());
    for (QStringList &row : table.rows)
        while (row.size() < width)
            row << QString();
}

namespace {

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r')
        return false;
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

QString columnLetters(int column)
{
    QString name;
    // Letters have no zero digit, hence the n - 1 in both places: column 27 starts as n = 28 and
    // gives B, then n = 1 gives A, so AB.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

void removeControlCharacters(ImportTable &table)
{
    QStringList cells;
    for (int r = 0; r < table.rows.size(); ++r) {
        QStringList &row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            if (std::none_of(row[c].cbegin(), row[c].cend(), isControl))
                continue;
            row[c].removeIf(isControl);
            cells << QStringLiteral("%1행 %2열").arg(r + 1).arg(columnLetters(c));
        }
    }
    if (cells.isEmpty())
        return;
    constexpr int kNamed = 5;
    QString note = QStringLiteral("제어 문자(NUL 등)를 지운 칸 %1개: ").arg(cells.size())
        + cells.mid(0, kNamed).join(QStringLiteral(", "));
    // With 7 cells changed, five are named and the rest appear as "외 2개".
    if (cells.size() > kNamed)
        note += QStringLiteral(" 외 %1개").arg(cells.size() - kNamed);
    table.notes << note;
}

} // namespace customers
