#include "GridHeader.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::placeFilterEdits);
    connect(this, &QHeaderView::sectionMoved, this, &GridHeader::placeFilterEdits);
    connect(this, &QHeaderView::geometriesChanged, this, &GridHeader::placeFilterEdits);
    connect(this, &QHeaderView::sectionCountChanged, this, &GridHeader::rebuildFilterEdits);
}

QString GridHeader::title(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

bool GridHeader::hasTwoLevels() const
{
    for (int i = 0; i < count(); ++i)
        if (title(i).contains(QLatin1Char('|')))
            return true;
    return false;
}

int GridHeader::titleHeight() const
{
    const int line = fontMetrics().height() + 8;
    return hasTwoLevels() ? 2 * line : line;
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    int height = titleHeight();
    if (m_filterRow)
        height += fontMetrics().height() + 8;
    s.setHeight(height);
    return s;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int section) const
{
    const int logicalIndex = section;
    const QRect titles(rect.left(), rect.top(), rect.width(), titleHeight());
    QString text = title(logicalIndex);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    auto drawCell = [&](const QRect &cell, const QString &label, const QRect &textArea) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = cell;
        opt.section = logicalIndex;
        opt.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        painter->save();
        painter->setClipRect(cell);
        painter->drawText(textArea.adjusted(3, 0, -3, 0), Qt::AlignCenter | Qt::TextSingleLine, label);
        painter->restore();
    };
    if (bar < 0 || !hasTwoLevels()) {
        drawCell(titles, text.remove(QLatin1Char('|')), titles);
    } else {
        const QString upper = text.left(bar);
        const int half = titles.height() / 2;
        // The upper cell spans the neighbours (in shown order) that carry the same upper text.
        const int visual = visualIndex(section);
        int first = visual, last = visual;
        auto sameUpper = [&](int v) {
            const int l = QHeaderView::logicalIndex(v);
            return l >= 0 && !isSectionHidden(l) && title(l).section(QLatin1Char('|'), 0, 0) == upper
                && title(l).contains(QLatin1Char('|'));
        };
        while (first > 0 && sameUpper(first - 1))
            --first;
        while (last < count() - 1 && sameUpper(last + 1))
            ++last;
        const int left = sectionViewportPosition(QHeaderView::logicalIndex(first));
        const int right
            = sectionViewportPosition(QHeaderView::logicalIndex(last)) + sectionSize(QHeaderView::logicalIndex(last));
        const QRect span(left, titles.top(), right - left, half);
        const QRect upperCell(rect.left(), titles.top(), rect.width(), half);
        drawCell(upperCell, upper, span);
        const QRect lower(rect.left(), titles.top() + half, rect.width(), titles.height() - half);
        drawCell(lower, text.mid(bar + 1), lower);
    }
}

bool GridHeader::viewportEvent(QEvent *event)
{
    // A scrolled grid moves its titles; the filter fields move with them.
    if (event->type() == QEvent::Paint)
        placeFilterEdits();
    return QHeaderView::viewportEvent(event);
}

void GridHeader::setFilterRowVisible(bool visible)
{
    if (m_filterRow == visible)
        return;
    m_filterRow = visible;
    rebuildFilterEdits();
    updateGeometry();
    if (parentWidget())
        parentWidget()->updateGeometry();
}

QLineEdit *GridHeader::filterEdit(int logicalIndex) const
{
    return logicalIndex >= 0 && logicalIndex < static_cast<int>(m_edits.size()) ? m_edits[logicalIndex].data()
                                                                                : nullptr;
}

void GridHeader::clearFilters()
{
    for (auto &e : m_edits)
        if (e)
            e->clear();
}

void GridHeader::rebuildFilterEdits()
{
    for (auto &e : m_edits)
        delete e;
    m_edits.clear();
    if (!m_filterRow)
        return;
    for (int i = 0; i < count(); ++i) {
        auto *edit = new QLineEdit(viewport());
        edit->setObjectName(QStringLiteral("filter%1").arg(i));
        edit->setFrame(false);
        edit->setPlaceholderText(QStringLiteral("…"));
        connect(edit, &QLineEdit::textChanged, this, [this, i](const QString &text) { emit filterChanged(i, text); });
        m_edits.emplace_back(edit);
        edit->show();
    }
    placeFilterEdits();
}

void GridHeader::placeFilterEdits()
{
    const int top = titleHeight();
    const int height = viewport()->height() - top;
    for (int i = 0; i < static_cast<int>(m_edits.size()); ++i) {
        QLineEdit *edit = m_edits[i];
        if (!edit)
            continue;
        if (isSectionHidden(i) || height <= 0) {
            edit->hide();
            continue;
        }
        edit->setGeometry(sectionViewportPosition(i) + 1, top + 1, sectionSize(i) - 2, height - 2);
        edit->show();
    }
}
