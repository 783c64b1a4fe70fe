/*
 * Turns a report table into tab-separated or comma-separated UTF-8 text. Both writers take the
 * lines from the table's forEachLine whatever their kind, so titles and footers are laid out like
 * rows.
 */
#include "ExportWriters.h"

#include <QRegularExpression>

namespace reports {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QString csvField(const QString &value)
{
    // Quotes are added only where a value would break the layout: a"b becomes "a""b", while plain
    // text passes unchanged.
    static const QRegularExpression needsQuotes(QStringLiteral("[,\"\r\n]"));
    if (!value.contains(needsQuotes))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QByteArray tabSeparatedText(const ReportTable &table)
{
    // The pair stands first in the pattern, so CR LF becomes one blank, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\t\r\n]"));
    QByteArray out;
    table.forEachLine([&](ReportTable::Line, int, const QStringList &values) {
        QStringList line;
        for (const QString &v : values)
            line << QString(v).replace(breaks, QStringLiteral(" "));
        out += line.join(QLatin1Char('\t')).toUtf8() + kLineEnd;
    });
    return out;
}

QByteArray commaSeparatedText(const ReportTable &table)
{
    // The UTF-8 byte order mark, by which Excel recognises the encoding.
    QByteArray out = QByteArrayLiteral("\xEF\xBB\xBF");
    table.forEachLine([&](ReportTable::Line, int, const QStringList &values) {
        QStringList line;
        for (const QString &v : values)
            line << csvField(v);
        out += line.join(QLatin1Char(',')).toUtf8() + kLineEnd;
    });
    return out;
}

} // namespace reports
