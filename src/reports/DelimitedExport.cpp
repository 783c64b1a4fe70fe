#include "ExportWriters.h"

#include <QRegularExpression>

namespace reports {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// A spreadsheet opening the file runs a cell that starts with one of these as a formula (a customer
// named "=cmd|' /C calc'!A0"). A leading apostrophe makes it text; a plain number, negative amounts
// included, stays a number.
QString withoutFormula(const QString &value)
{
    static const QRegularExpression plainNumber(QStringLiteral("^[-+]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    if (value.isEmpty())
        return value;
    switch (value.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        break;
    default:
        return value;
    }
    if (plainNumber.match(value).hasMatch())
        return value;
    return QLatin1Char('\'') + value;
}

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
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\t\r\n]"));
    QByteArray out;
    table.forEachLine([&](ReportTable::Line, int, const QStringList &values) {
        QStringList line;
        for (const QString &v : values)
            line << withoutFormula(v).replace(breaks, QStringLiteral(" "));
        out += line.join(QLatin1Char('\t')).toUtf8() + kLineEnd;
    });
    return out;
}

QByteArray commaSeparatedText(const ReportTable &table)
{
    QByteArray out = QByteArrayLiteral("\xEF\xBB\xBF");
    table.forEachLine([&](ReportTable::Line, int, const QStringList &values) {
        QStringList line;
        for (const QString &v : values)
            line << csvField(withoutFormula(v));
        out += line.join(QLatin1Char(',')).toUtf8() + kLineEnd;
    });
    return out;
}

} // namespace reports
