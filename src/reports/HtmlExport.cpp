/*
 * Builds a complete HTML page with the report as one table and returns it as UTF-8. Titles go into
 * thead, rows into tbody and footers into tfoot; two flags remember which section is open while
 * the lines arrive. This relies on the order titles, rows, footers.
 */
#include "ExportWriters.h"

namespace reports {

namespace {

QString cellStyle(Qt::Alignment alignment)
{
    // Left needs no style, being the default for td in left-to-right text.
    if (alignment & Qt::AlignRight)
        return QStringLiteral(" style=\"text-align:right\"");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral(" style=\"text-align:center\"");
    return {};
}

QString escaped(const QString &value)
{
    // Escaping comes first, or the br tags added below would be escaped too. CR LF is replaced
    // before the single characters, so it yields one break, not two.
    QString html = value.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return html;
}

} // namespace

QByteArray htmlDocument(const ReportTable &table)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                  "<style>table{border-collapse:collapse}th,td{border:1px solid #888;padding:2px 4px}"
                                  "th{background:#eee}tfoot td{font-weight:bold}</style>\n"
                                  "</head>\n<body>\n<table>\n")
                       .arg(escaped(table.title));
    bool bodyOpen = false;
    bool footOpen = false;
    table.forEachLine([&](ReportTable::Line kind, int, const QStringList &values) {
        // Opened by the first row, so a table without rows gets no tbody.
        if (kind == ReportTable::Line::Row && !bodyOpen) {
            html += QLatin1String("<tbody>\n");
            bodyOpen = true;
        }
        if (kind == ReportTable::Line::Footer && !footOpen) {
            if (bodyOpen)
                html += QLatin1String("</tbody>\n");
            // Cleared so that the end of the function does not close the body a second time.
            bodyOpen = false;
            html += QLatin1String("<tfoot>\n");
            footOpen = true;
        }
        const bool titles = kind == ReportTable::Line::Titles;
        html += titles ? QLatin1String("<thead>\n<tr>") : QLatin1String("<tr>");
        for (int c = 0; c < values.size(); ++c) {
            if (titles)
                html += QLatin1String("<th>") + escaped(values.at(c)) + QLatin1String("</th>");
            else
                html += QLatin1String("<td") + cellStyle(table.columns.at(c).alignment) + QLatin1Char('>')
                    + escaped(values.at(c)) + QLatin1String("</td>");
        }
        html += titles ? QLatin1String("</tr>\n</thead>\n") : QLatin1String("</tr>\n");
    });
    // No line announces that it is the last, so the section still open is closed here.
    if (bodyOpen)
        html += QLatin1String("</tbody>\n");
    if (footOpen)
        html += QLatin1String("</tfoot>\n");
    html += QLatin1String("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace reports
