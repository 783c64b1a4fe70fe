/*
 * Draws column titles on one or two levels and keeps a row of line edits lined up under them.
 * titleHeight is the shared measure: sizeHint reserves it, paintSection and paintEvent draw within
 * it, and placeFilterEdits puts the fields below it. m_edits is indexed by logical column;
 * rebuildFilterEdits recreates it when the section count or the filter row's visibility changes,
 * while resizing, moving and scrolling only reposition the fields. Typed text leaves through
 * filterChanged.
 */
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

// One title with a bar, even in a hidden section, doubles the title height of the whole header.
bool GridHeader::hasTwoLevels() const
{
    for (int i = 0; i < count(); ++i)
        if (title(i).contains(QLatin1Char('|')))
            return true;
    return false;
}

int GridHeader::titleHeight() const
{
    // With a font height of 16 a line is 24, so two levels take 48 and a visible filter row brings
    // sizeHint to 72.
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
    // Titles only; the filter row below them belongs to the filter fields. A two-level title's lower
    // half is drawn here, its upper half, merged across its group, by paintEvent.
    QRect cell(rect.left(), rect.top(), rect.width(), titleHeight());
    QString text = title(section);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        const int half = cell.height() / 2;
        cell.setTop(cell.top() + half);
        text = text.mid(bar + 1);
    }
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = cell;
    opt.section = section;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void GridHeader::paintEvent(QPaintEvent *event)
{
    // The base class first paints the sections through paintSection; the merged upper cells then
    // go on top.
    QHeaderView::paintEvent(event);
    if (!hasTwoLevels())
        return;
    QPainter painter(viewport());
    const int half = titleHeight() / 2;
    // Neighbouring shown sections with the same upper text share one cell.
    int v = 0;
    // Walks visual positions, since merging depends on which columns stand side by side on screen;
    // titles and sizes are asked for by logical index.
    while (v < count()) {
        const int logical = logicalIndex(v);
        const QString t = title(logical);
        if (isSectionHidden(logical) || !t.contains(QLatin1Char('|'))) {
            ++v;
            continue;
        }
        const QString upper = t.section(QLatin1Char('|'), 0, 0);
        int last = v;
        while (last + 1 < count()) {
            const int next = logicalIndex(last + 1);
            // A hidden section does not split a group: with "A|1", a hidden column and "A|2" at 0
            // to 2, last reaches 2 and one cell spans both.
            if (isSectionHidden(next)) {
                ++last;
                continue;
            }
            const QString nt = title(next);
            if (!nt.contains(QLatin1Char('|')) || nt.section(QLatin1Char('|'), 0, 0) != upper)
                break;
            ++last;
        }
        const int left = sectionViewportPosition(logical);
        const int lastLogical = logicalIndex(last);
        // A hidden section has size 0, so a group ending on one still gets its right edge.
        const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(left, 0, right - left, half);
        opt.section = logical;
        opt.text = upper;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
        v = last + 1;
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
    // A field that held text emits textChanged when cleared, so filterChanged follows for its
    // column.
    for (auto &e : m_edits)
        if (e)
            e->clear();
}

void GridHeader::rebuildFilterEdits()
{
    // Deletes the old fields, so pointers obtained from filterEdit must not be kept across a
    // rebuild; the new fields start empty.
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
    // What is left below the titles: a viewport 72 high with titles of 48 gives 24, hence a field
    // 22 high at y 49. With nothing left the fields are hidden.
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
