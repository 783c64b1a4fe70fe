/*
 * Turns a grid's model into lines of text: forEachLine loads the remaining rows, then hands
 * titles, rows and footers to a visitor in that order. A column number here is a position in
 * columns, which text() and value() translate to the model's logical column.
 */
#include "ReportTable.h"

namespace reports {

int ReportTable::rowCount() const
{
    return model ? model->rowCount() : 0;
}

QString ReportTable::text(int row, int column) const
{
    // Needs a model, unlike rowCount(), whose 0 without one keeps forEachLine from getting here.
    return model->index(row, columns.at(column).column).data(Qt::DisplayRole).toString();
}

QVariant ReportTable::value(int row, int column) const
{
    return model->index(row, columns.at(column).column).data(Qt::EditRole);
}

QString ReportTable::footerText(int footerRow, int column) const
{
    // Only the column may run past the end; at() needs an existing footerRow, whereas
    // footerValue() accepts both out of range.
    return footerRows.at(footerRow).value(column);
}

FooterValue ReportTable::footerValue(int footerRow, int column) const
{
    return footerValues.value(footerRow).value(column);
}

void ReportTable::fetchAll() const
{
    while (model && model->canFetchMore({}))
        model->fetchMore({});
}

void ReportTable::forEachLine(const std::function<void(Line, int, const QStringList &)> &visit) const
{
    fetchAll();
    QStringList line;
    for (const ReportColumn &c : columns)
        line << flatTitle(c.title);
    visit(Line::Titles, 0, line);
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        // Asked at rows 0, 256, 512 and so on: 600 rows make three calls, an empty table none. The
        // titles have been visited by then.
        if (progress && r % 256 == 0 && !progress(r, rows))
            throw ExportCancelled();
        line.clear();
        for (int c = 0; c < columns.size(); ++c)
            line << text(r, c);
        visit(Line::Row, r, line);
    }
    for (int f = 0; f < footerRows.size(); ++f) {
        line.clear();
        for (int c = 0; c < columns.size(); ++c)
            line << footerText(f, c);
        visit(Line::Footer, f, line);
    }
}

TitleLevels titleLevels(const QString &title)
{
    // Only the first bar splits: "a|b|c" gives "a" and "b|c".
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), title.trimmed()};
    return {title.left(bar).trimmed(), title.mid(bar + 1).trimmed()};
}

QString flatTitle(const QString &title)
{
    const TitleLevels levels = titleLevels(title);
    if (levels.upper.isEmpty())
        return levels.lower;
    return levels.upper + QLatin1Char(' ') + levels.lower;
}

} // namespace reports
