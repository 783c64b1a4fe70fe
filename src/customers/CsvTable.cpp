/*
 * Reads CSV bytes into a table of text cells. The bytes are decoded as UTF-8 if they are valid as
 * such, else as CP949; then the delimiter is picked from the first line and the text is split in
 * one pass.
 */
#include "ImportTable.h"

#include "TextCodec.h"

namespace customers {

namespace {

QChar delimiterOf(const QString &text)
{
    // Without a line break indexOf gives -1, and left(-1) returns the whole text.
    const QString firstLine = text.left(text.indexOf(QLatin1Char('\n')));
    if (firstLine.contains(QLatin1Char(',')))
        return QLatin1Char(',');
    for (QChar c : {QLatin1Char('\t'), QLatin1Char(';')})
        if (firstLine.contains(c))
            return c;
    return QLatin1Char(',');
}

QList<QStringList> parse(const QString &text)
{
    const QChar delimiter = delimiterOf(text);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    auto endCell = [&] {
        row << cell;
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        rows << row;
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes, delimiters and line breaks belong to the cell, and a doubled quote stands
        // for one: "a""b" reads as a"b.
        if (quoted) {
            if (c != QLatin1Char('"'))
                cell += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                cell += text[++i];
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == delimiter) {
            endCell();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end; taken separately it would add an empty row.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            cell += c;
        }
    }
    // The last row may lack a line end. A text that ends with one gets no extra row.
    if (!cell.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

} // namespace

ImportTable readCsv(const QByteArray &bytes)
{
    ImportTable table;
    QString text;
    QByteArray body = bytes;
    // The byte order mark would otherwise become part of the first header cell.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // UTF-8 is tested first because its validity check is strict, while Korean CP949 text seldom
    // passes it.
    if (codec::isValidUtf8(body)) {
        text = QString::fromUtf8(body);
        table.source = QStringLiteral("UTF-8");
    } else {
        bool ok = false;
        text = codec::fromCp949(body, &ok);
        if (!ok)
            throw ImportFileError(QStringLiteral("파일의 글자 코드를 알 수 없습니다.\r\n"
                                                 "UTF-8 또는 CP949(완성형)로 저장된 CSV 파일만 읽을 수 있습니다."));
        table.source = QStringLiteral("CP949");
    }
    table.rows = parse(text);
    squareUp(table);
    return table;
}

} // namespace customers
