#include "ImportTable.h"

#include "TextCodec.h"

#include <QLocale>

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

QString grouped(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

// RFC 4180 with the delimiter of the file: a quote opens a quoted field only as a field's first
// character (elsewhere it is an ordinary character, as in 27" 모니터); a quoted field ends at a quote
// not doubled, and only a delimiter or a line end may follow it. Anything else would silently shift
// the following customers into the wrong cells, so it refuses the file, naming the line.
class CsvParser
{
public:
    explicit CsvParser(const QString &text)
        : m_text(text)
        , m_delimiter(delimiterOf(text))
    {
    }

    QList<QStringList> rows()
    {
        QList<QStringList> rows;
        QStringList row;
        qsizetype widest = 0;
        for (;;) {
            row << field();
            if (row.size() > kMaxImportColumns)
                fail(m_line, QStringLiteral("열이 %1개를 넘습니다. 고객 목록이 맞는지, 구분자가 맞는지 확인하세요.")
                                 .arg(kMaxImportColumns));
            if (atEnd()) {
                rows << row;
                break;
            }
            if (m_text[m_at] == m_delimiter) {
                ++m_at;
                continue;
            }
            skipLineEnd();
            widest = std::max(widest, row.size());
            rows << row;
            row.clear();
            // Every row is made as wide as the widest: that, not the file's size, is what it costs.
            if (qint64(rows.size()) * widest > kMaxImportCells)
                fail(m_line, QStringLiteral("줄과 열이 너무 많습니다(칸 %1개까지 읽습니다). 파일을 나누어 가져오세요.")
                                 .arg(grouped(kMaxImportCells)));
            if (atEnd())
                break;
        }
        return rows;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    bool isLineEnd(QChar c) const { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

    [[noreturn]] static void fail(int line, const QString &what)
    {
        throw ImportFileError(QStringLiteral("파일의 %1번째 줄을 읽을 수 없어 아무것도 가져오지 않았습니다.\r\n%2")
                                  .arg(line)
                                  .arg(what));
    }

    // Steps over CR LF, LF or a lone CR, counting the line.
    void skipLineEnd()
    {
        if (m_text[m_at] == QLatin1Char('\r') && m_at + 1 < m_text.size() && m_text[m_at + 1] == QLatin1Char('\n'))
            ++m_at;
        ++m_at;
        ++m_line;
    }

    void append(QString &cell, QChar c, int startLine, bool quoted)
    {
        cell += c;
        if (cell.size() > kMaxImportCellChars)
            fail(startLine, quoted ? QStringLiteral("따옴표로 시작한 칸이 %1자를 넘습니다. 닫는 따옴표(\")가 "
                                                    "빠지지 않았는지 확인하세요.")
                                         .arg(grouped(kMaxImportCellChars))
                                   : QStringLiteral("한 칸이 %1자를 넘습니다.").arg(grouped(kMaxImportCellChars)));
    }

    QString field()
    {
        QString cell;
        const int startLine = m_line;
        if (atEnd() || m_text[m_at] != QLatin1Char('"')) {
            while (!atEnd() && m_text[m_at] != m_delimiter && !isLineEnd(m_text[m_at]))
                append(cell, m_text[m_at++], startLine, false);
            return cell;
        }
        ++m_at; // the opening quote
        for (;;) {
            if (atEnd())
                fail(startLine, QStringLiteral("따옴표(\")로 시작한 칸이 파일 끝까지 닫히지 않았습니다."));
            const QChar c = m_text[m_at];
            if (c == QLatin1Char('"')) {
                if (m_at + 1 < m_text.size() && m_text[m_at + 1] == QLatin1Char('"')) {
                    append(cell, c, startLine, true);
                    m_at += 2;
                    continue;
                }
                ++m_at;
                break;
            }
            if (c == QLatin1Char('\n')
                || (c == QLatin1Char('\r') && (m_at + 1 >= m_text.size() || m_text[m_at + 1] != QLatin1Char('\n'))))
                ++m_line;
            append(cell, c, startLine, true);
            ++m_at;
        }
        if (!atEnd() && m_text[m_at] != m_delimiter && !isLineEnd(m_text[m_at]))
            fail(m_line, QStringLiteral("닫는 따옴표(\") 뒤에 구분자 없이 글자가 이어집니다. 칸 안의 따옴표는 "
                                        "두 번(\"\") 적어야 합니다."));
        return cell;
    }

    const QString &m_text;
    const QChar m_delimiter;
    qsizetype m_at = 0;
    int m_line = 1; // the file's line at m_at, from 1
};

} // namespace

ImportTable readCsv(const QByteArray &bytes)
{
    ImportTable table;
    QString text;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    if (core::codec::isValidUtf8(body)) {
        text = QString::fromUtf8(body);
        table.source = QStringLiteral("UTF-8");
    } else {
        bool ok = false;
        text = core::codec::fromCp949(body, &ok);
        if (!ok)
            throw ImportFileError(QStringLiteral("파일의 글자 코드를 알 수 없습니다.\r\n"
                                                 "UTF-8 또는 CP949(완성형)로 저장된 CSV 파일만 읽을 수 있습니다."));
        table.source = QStringLiteral("CP949");
    }
    table.rows = CsvParser(text).rows();
    removeControlCharacters(table);
    squareUp(table);
    return table;
}

} // namespace customers
