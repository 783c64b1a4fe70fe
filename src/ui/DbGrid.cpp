/*
 * Shows a dataset in a table through two models: m_model turns it into rows and columns, and
 * m_proxy sorts and filters them. The current row is kept alike on both sides: syncFromView()
 * moves the dataset after the view, showCurrent() moves the view after the dataset, and m_syncing
 * keeps the second from setting off the first. View rows are proxy rows and must be mapped before
 * they reach the dataset. Typed filters may wait for a pause, so find() and reportTable() apply
 * them first. Widths and footer are renewed at the proxy's signals.
 */
#include "DbGrid.h"

#include "Dataset.h"
#include "DisplayText.h"
#include "GridHeader.h"
#include "IniFile.h"
#include "MessageBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <utility>

using core::AppError;
using core::IniFile;
using data::Dataset;
using data::DatasetModel;
using reports::fillFooter;
using reports::FooterCell;

DbGrid::DbGrid(Dataset &dataset, QWidget *parent)
    : DbGrid(parent)
{
    setDataset(&dataset);
}

DbGrid::DbGrid(QWidget *parent)
    : QTableView(parent)
    , m_header(new GridHeader(this))
    , m_footer(*m_header, this)
{
    setHorizontalHeader(m_header);
    m_proxy.setSourceModel(&m_model);
    setModel(&m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false); // the proxy sorts by the titles clicked, several at once
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_footer.hide();

    connect(&titles(), &QHeaderView::sectionClicked, this, [this](int logical) {
        // The click signal does not carry the modifier keys, so they are read here.
        const auto mods = QApplication::keyboardModifiers();
        m_proxy.toggleSort(logical, mods & (Qt::ControlModifier | Qt::ShiftModifier));
    });
    m_filterPause.setSingleShot(true);
    m_filterPause.setInterval(kFilterPauseMs);
    connect(&m_filterPause, &QTimer::timeout, this, &DbGrid::applyTypedFilters);
    connect(&titles(), &GridHeader::filterChanged, this, &DbGrid::filterTyped);
    // The selection model is created by setModel(), so this has to come after it; another
    // setModel() would bring a new selection model without this connection.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DbGrid::syncFromView);
    // A reset takes the widths away, so they are saved before it and put back after it. Slots run
    // in the order connected: the view, connected in setModel(), has rebuilt its columns by the
    // time these run.
    connect(&m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, &DbGrid::keepWidths);
    connect(&m_proxy, &QAbstractItemModel::modelReset, this, &DbGrid::applyWidths);
    connect(&m_proxy, &QAbstractItemModel::modelReset, this, &DbGrid::showCurrent);
    connect(&m_proxy, &QAbstractItemModel::layoutChanged, this, &DbGrid::showCurrent);
    connect(&m_proxy, &QAbstractItemModel::modelReset, this, &DbGrid::refreshFooter);
    connect(&m_proxy, &QAbstractItemModel::layoutChanged, this, &DbGrid::refreshFooter);
    connect(&m_proxy, &QAbstractItemModel::rowsInserted, this, &DbGrid::refreshFooter);
    connect(&m_proxy, &QAbstractItemModel::rowsRemoved, this, &DbGrid::refreshFooter);
    // A footer total can change with a single edited value as well as with the set of rows shown.
    connect(&m_proxy, &QAbstractItemModel::dataChanged, this, &DbGrid::refreshFooter);
}

void DbGrid::setDataset(Dataset *dataset)
{
    if (dataset == m_dataset)
        return;
    // The grid must no longer follow the row of the dataset it leaves. A null dataset is accepted
    // and just detaches the grid.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_model.setDataset(dataset);
    if (m_dataset)
        connect(m_dataset, &Dataset::currentChanged, this, &DbGrid::showCurrent);
    showCurrent();
}

void DbGrid::syncFromView(const QModelIndex &current)
{
    if (m_syncing || !current.isValid() || !m_dataset)
        return;
    // After sorting or filtering, the view's row number differs from the dataset's.
    const int row = m_proxy.mapToSource(current).row();
    // This ends the round trip when the view has only caught up with the dataset.
    if (row == m_dataset->currentRow())
        return;
    try {
        m_dataset->moveTo(row); // posts a pending edit first
    } catch (const AppError &e) {
        // An exception must not travel through Qt's signal delivery, so it ends here.
        // showCurrent() then puts the view back on the row where the dataset is.
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        showCurrent();
    }
}

void DbGrid::showCurrent()
{
    if (!m_dataset)
        return;
    const int row = m_dataset->currentRow();
    // The dataset may have no current row, or one that the model does not hold.
    if (row < 0 || row >= m_model.rowCount())
        return;
    const QModelIndex shown = m_proxy.mapFromSource(m_model.index(row, 0));
    if (!shown.isValid())
        return; // filtered out: the grid keeps what it shows
    // The operator stays in the same column; without a current cell the column is -1 and the first
    // one is taken.
    const int column = std::max(currentIndex().column(), 0);
    if (currentIndex().row() == shown.row())
        return;
    // Setting the index emits currentRowChanged; the flag stops syncFromView() from moving the
    // dataset in answer.
    m_syncing = true;
    setCurrentIndex(m_proxy.index(shown.row(), column));
    m_syncing = false;
}

void DbGrid::setColumns(const QList<Column> &columns)
{
    QList<DatasetModel::Column> modelColumns;
    for (const Column &c : columns)
        modelColumns.append({c.field, c.title, c.alignment});
    m_model.setColumns(modelColumns);
    // Widths count characters; most values are digits, which are wider than the average letter.
    const int charWidth = std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')));
    m_widths.clear();
    // With digits 7 pixels wide, a width of 10 gives 10 * 7 + 8 = 78 pixels. A width of 0 is kept
    // as 0, which applyWidths() skips, leaving the header's own size.
    for (const Column &c : columns)
        m_widths.append(c.width > 0 ? c.width * charWidth + 8 : 0);
    applyWidths();
}

// The titles lose their widths whenever the rows are read again (and have no columns while the dataset
// is closed): the widths given, or as last shown, go back on.
void DbGrid::keepWidths()
{
    // When the counts differ, the titles do not stand for these columns, as while the dataset is
    // closed, and their sizes must not replace the kept ones.
    if (titles().count() != m_widths.size())
        return;
    // A hidden section reports a size of 0; skipping it keeps the width it had when last visible.
    for (int i = 0; i < m_widths.size(); ++i)
        if (!titles().isSectionHidden(i))
            m_widths[i] = titles().sectionSize(i);
}

void DbGrid::applyWidths()
{
    // There may be fewer titles than widths while the dataset is closed, hence the smaller count.
    for (int i = 0; i < std::min(int(m_widths.size()), titles().count()); ++i)
        if (m_widths[i] > 0)
            titles().resizeSection(i, m_widths[i]);
    titles().updateGeometry();
    updateGeometries();
}

void DbGrid::setFooter(const QList<FooterCell> &cells)
{
    m_footer.setCells(cells);
    m_footer.setVisible(!cells.isEmpty());
    refreshFooter();
    // This comes last because the room reserved below the rows depends on the footer's cells and
    // on whether it is hidden.
    updateGeometries();
}

void DbGrid::refreshFooter()
{
    if (m_footer.cells().isEmpty())
        return;
    m_footer.recompute(m_proxy, [this](const QString &field) { return m_model.columnOf(field); });
}

void DbGrid::filterTyped(int column, const QString &text)
{
    // Texts are kept per column: a further keystroke replaces the waiting text of its own column
    // and leaves the others waiting.
    m_typedFilters.insert(column, text);
    // A short list is filtered at once; in a longer one, filtering at each key would hold up the
    // typing.
    if (m_model.rowCount() <= m_instantFilterRows)
        applyTypedFilters();
    else
        m_filterPause.start(); // each keystroke starts the pause again
}

void DbGrid::applyTypedFilters()
{
    // The call may come from find() or reportTable() before the pause is over; the timer must not
    // fire again for the same texts.
    m_filterPause.stop();
    // The waiting texts are taken out before they are applied, so a call nested in the proxy's
    // signals finds nothing left to do.
    const QHash<int, QString> typed = std::exchange(m_typedFilters, {});
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        m_proxy.setColumnFilter(it.key(), it.value());
}

void DbGrid::setFilterRowVisible(bool visible)
{
    titles().setFilterRowVisible(visible);
    // Filters must go with the row that shows them, both those still waiting and those applied;
    // otherwise rows would be missing with nothing on screen to say why.
    if (!visible) {
        m_filterPause.stop();
        m_typedFilters.clear();
        m_proxy.clearFilters();
    }
    updateGeometries();
}

// The footer stands in a bottom viewport margin, above the scroll bar. The table view sets its
// margins with none at the bottom; setting ours again resizes the viewport, which calls this at once
// while the window is shown, and the nested call would take the margin away again (the footer then
// lay under the scroll bar until the next resize). So nested calls do nothing, and the pass is
// repeated while the viewport still changes (a scroll bar that came or went).
void DbGrid::updateGeometries()
{
    if (m_placingFooter)
        return;
    m_placingFooter = true;
    for (int pass = 0; pass < 3; ++pass) {
        const QSize before = viewport()->size();
        QTableView::updateGeometries();
        // isHidden() tells whether the footer itself was hidden; isVisible() would also be false
        // while the window is not yet shown. Two rows of 20 pixels need 42.
        const int footerHeight = m_footer.isHidden() ? 0 : m_footer.rows() * m_footer.rowHeight() + 2;
        const QMargins m = viewportMargins();
        if (m.bottom() != footerHeight)
            setViewportMargins(m.left(), m.top(), m.right(), footerHeight);
        const QRect vp = viewport()->geometry();
        // QRect's bottom() is the last pixel row inside the rectangle, so the footer starts one
        // below it.
        m_footer.setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footerHeight);
        if (viewport()->size() == before)
            break;
    }
    m_placingFooter = false;
}

void DbGrid::hideCurrentColumn()
{
    const int logical = currentIndex().column();
    if (logical < 0)
        return;
    int target = -1;
    // The current cell moves to the nearest visible column on the left or, failing that, to the
    // leftmost visible one. With A, B, C and B hidden, hiding C goes to A, and hiding A goes to C.
    for (int v = titles().visualIndex(logical) - 1; v >= 0 && target < 0; --v)
        if (!titles().isSectionHidden(titles().logicalIndex(v)))
            target = titles().logicalIndex(v);
    for (int v = 0; v < titles().count() && target < 0; ++v)
        if (titles().logicalIndex(v) != logical && !titles().isSectionHidden(titles().logicalIndex(v)))
            target = titles().logicalIndex(v);
    // The cell is moved before its column is hidden, so that the current index does not stay in a
    // column no one can see. If no other column is visible, it stays where it is.
    if (target >= 0) {
        m_syncing = true;
        setCurrentIndex(m_proxy.index(std::max(currentIndex().row(), 0), target));
        m_syncing = false;
    }
    titles().hideSection(logical);
}

void DbGrid::showHiddenColumns()
{
    for (int i = 0; i < titles().count(); ++i)
        titles().showSection(i);
}

namespace {

QString fieldKey(const QString &field)
{
    // Keys are written and read in upper case, so a stored layout is found whatever the case of
    // the field's name.
    return field.toUpper();
}

QString fieldAt(const DatasetModel &model, int column)
{
    const int f = model.fieldOf(column);
    // A column without a dataset field gives an empty name; saving and restoring both skip it.
    return f >= 0 ? model.dataset()->field(f).name : QString();
}

} // namespace

void DbGrid::saveLayout(IniFile &ini, const QString &section) const
{
    const QList<GridProxy::SortKey> &keys = m_proxy.sortKeys();
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const QString field = fieldAt(m_model, c);
        if (field.isEmpty())
            continue;
        // A column in third place, 80 pixels wide, visible and the second sort key, descending, is
        // written as "2,80,1,D2,0,0"; "-" marks a column that is not sorted. Places count from 0,
        // sort keys from 1.
        QString sort = QStringLiteral("-");
        for (int k = 0; k < keys.size(); ++k)
            if (keys[k].column == c)
                sort = (keys[k].order == Qt::AscendingOrder ? QStringLiteral("A") : QStringLiteral("D"))
                    + QString::number(k + 1);
        // No drop-down lists in these grids: their rows and width are kept as 0 for the format's sake.
        ini.writeString(section, fieldKey(field),
                        QStringLiteral("%1,%2,%3,%4,0,0")
                            .arg(titles().visualIndex(c))
                            .arg(titles().sectionSize(c))
                            .arg(titles().isSectionHidden(c) ? 0 : 1)
                            .arg(sort));
    }
}

void DbGrid::restoreLayout(const IniFile &ini, const QString &section)
{
    struct Stored
    {
        int column, position;
    };
    QList<Stored> order;
    QList<std::pair<int, GridProxy::SortKey>> sortPlaces;
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const QString field = fieldAt(m_model, c);
        const QString value = field.isEmpty() ? QString() : ini.readString(section, fieldKey(field));
        const QStringList parts = value.split(QLatin1Char(','));
        // The first four parts are enough; the two after them are not read.
        if (parts.size() < 4)
            continue; // nothing stored for this column: as it is
        bool ok = false;
        const int position = parts[0].toInt(&ok);
        if (ok)
            order.append({c, position});
        const int width = parts[1].toInt(&ok);
        // A column saved while hidden has a width of 0, which is ignored so that it has a usable
        // width when shown again.
        if (ok && width > 0)
            titles().resizeSection(c, width);
        titles().setSectionHidden(c, parts[2] == QLatin1String("0"));
        const QString sort = parts[3];
        // The "-" of an unsorted column is too short to pass this test.
        if (sort.size() >= 2 && (sort[0] == QLatin1Char('A') || sort[0] == QLatin1Char('D'))) {
            const int place = sort.mid(1).toInt(&ok);
            if (ok)
                sortPlaces.append({place, {c, sort[0] == QLatin1Char('A') ? Qt::AscendingOrder : Qt::DescendingOrder}});
        }
    }
    // Stored positions, applied from the left, among the columns that have one.
    std::sort(order.begin(), order.end(), [](const Stored &a, const Stored &b) { return a.position < b.position; });
    QList<int> places;
    // The stored columns share out the places they hold now, so a column without an entry keeps
    // its own. With a, b, c on screen and only c and a stored, in that order, the places are 0 and
    // 2, and the result is c, b, a.
    for (const Stored &s : order)
        places.append(titles().visualIndex(s.column));
    std::sort(places.begin(), places.end());
    // The visual index is looked up anew at each step, because every move shifts other columns.
    for (int i = 0; i < order.size(); ++i)
        titles().moveSection(titles().visualIndex(order[i].column), places[i]);
    // Only the order of the key numbers counts, so a gap left by a column that no longer exists
    // does no harm: A1 and D3 become the first and second keys.
    std::sort(sortPlaces.begin(), sortPlaces.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<GridProxy::SortKey> keys;
    for (const auto &p : sortPlaces)
        keys.append(p.second);
    // A layout without sort keys leaves the present sorting as it is.
    if (!keys.isEmpty())
        m_proxy.setSortKeys(keys);
    viewport()->update();
}

bool DbGrid::find(const QString &text)
{
    applyTypedFilters(); // what was typed is what is searched
    if (text.isEmpty() || m_proxy.rowCount() == 0)
        return false;
    // A list may still be arriving; rows not yet fetched would be missed, so the rows are counted
    // after this.
    m_dataset->fetchAll();
    const int start = std::max(currentIndex().row(), 0);
    const int rows = m_proxy.rowCount();
    // The search starts below the current row and wraps round to end on that row itself: with 5
    // rows and the current one at 3, it tries 4, 0, 1, 2, 3. Repeating it therefore goes on to the
    // next matching row.
    for (int i = 1; i <= rows; ++i) {
        const int r = (start + i) % rows;
        for (int c = 0; c < m_proxy.columnCount(); ++c) {
            if (titles().isSectionHidden(c))
                continue;
            // The displayed text is searched, so the text to find must be written as the grid
            // shows it.
            if (m_proxy.index(r, c).data().toString().contains(text, Qt::CaseInsensitive)) {
                // The dataset follows through syncFromView(), as if the operator had moved there.
                setCurrentIndex(m_proxy.index(r, c));
                return true;
            }
        }
    }
    return false;
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find)) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("찾기"), QStringLiteral("찾을 내용"),
                                                   QLineEdit::Normal, {}, &ok);
        // Cancelling the box leaves ok false, and no search is made.
        if (ok && !find(text))
            MessageBox::information(this, QStringLiteral("찾기"), QStringLiteral("찾는 내용이 없습니다."));
        return;
    }
    QTableView::keyPressEvent(event);
}

reports::ReportTable DbGrid::reportTable(const QString &title) const
{
    // The method is const for its callers, but applying waiting filters changes the proxy, hence
    // the cast.
    const_cast<DbGrid *>(this)->applyTypedFilters(); // the rows as typed, not as before the pause
    // The footer sums what is there: a list still arriving would be summed over its first rows.
    if (m_dataset)
        m_dataset->fetchAll();
    reports::ReportTable table;
    // The table refers to the grid's live proxy, not to a copy: the grid must outlive it, and
    // later sorting or filtering shows in it.
    table.model = const_cast<GridProxy *>(&m_proxy);
    table.title = title;
    // Going by visual place gives the columns in the order the operator arranged them, without the
    // hidden ones.
    for (int v = 0; v < titles().count(); ++v) {
        const int c = titles().logicalIndex(v);
        if (titles().isSectionHidden(c))
            continue;
        const int f = m_model.fieldOf(c);
        const QVariant align = m_model.index(0, c).data(Qt::TextAlignmentRole);
        Qt::Alignment a = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft;
        // The alignment above is read from the first row's cell. With no rows there is none to
        // ask, so numbers go to the right and the rest to the left.
        if (m_model.rowCount() == 0)
            a = f >= 0 && m_dataset->field(f).isNumber() ? Qt::AlignRight : Qt::AlignLeft;
        table.columns.append(
            {c, m_model.headerData(c, Qt::Horizontal).toString(), a & Qt::AlignHorizontal_Mask, titles().sectionSize(c),
             f >= 0 ? data::display::numberFormat(m_dataset->field(f), m_dataset->displayFormats()) : QString()});
    }
    // The totals are taken over the proxy, so they agree with the filtered rows that the table
    // holds.
    fillFooter(table, m_footer.cells(), m_proxy, [this](const QString &field) { return m_model.columnOf(field); });
    return table;
}
