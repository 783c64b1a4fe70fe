/*
 * Draws summary texts in rows, each text under the header section of its column. recompute() turns
 * the cells into formatted texts kept by (row, column), and paintEvent() draws from those, so
 * after setCells() the old texts stay until the next recompute(). Positions and widths are read
 * from the header at each paint, which is why a moved or resized section needs no more than a
 * repaint.
 */
#include "GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <functional>

using reports::FooterCell;
using reports::footerText;
using reports::footerValue;

GridFooter::GridFooter(QHeaderView &header, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
{
    connect(&header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(&header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(&header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

int GridFooter::rows() const
{
    // The highest row number plus one: cells in rows 0 and 2 give 3, no cells give 0.
    int n = 0;
    for (const FooterCell &c : m_cells)
        n = std::max(n, c.row + 1);
    return n;
}

int GridFooter::rowHeight() const
{
    return fontMetrics().height() + 6;
}

QString GridFooter::text(int footerRow, int column) const
{
    return m_texts.value({footerRow, column});
}

void GridFooter::recompute(const QAbstractItemModel &model, const std::function<int(const QString &)> &columnOfField)
{
    m_texts.clear();
    for (const FooterCell &cell : m_cells) {
        const int column = columnOfField(cell.field);
        if (column < 0)
            continue;
        const QString shown = footerText(footerValue(cell, model, column), cell.format);
        // Of two cells with the same row and column, the later one's text stays.
        m_texts.insert({cell.row, column}, shown);
    }
    update();
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::WindowText));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const int h = rowHeight();
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const int column = it.key().second;
        if (m_header.isSectionHidden(column))
            continue;
        // The section's position counts from the header's viewport, so the header's own x is
        // added.
        const int x = m_header.sectionViewportPosition(column) + m_header.x();
        const QRect cell(x + 3, 1 + it.key().first * h, m_header.sectionSize(column) - 6, h);
        bool number = false;
        it.value().toDouble(&number);
        const bool numeric = number || it.value().contains(QLatin1Char(','));
        p.drawText(cell, (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, it.value());
    }
}
