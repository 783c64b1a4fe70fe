/*
 * Sorts a table by several columns and filters it by texts, working from values cached per source
 * column instead of asking the source at each comparison. Sort keys go through applySort(), which
 * reads and ranks their columns before the base class calls lessThan(); filter texts are looked up
 * in filterAcceptsRow(). Both caches are indexed by source row and fill on first use. They hold
 * only as long as row numbers do, so the source's signals either refresh the changed rows or drop
 * everything.
 */
#include "GridProxy.h"

#include "Currency.h"

#include <QDateTime>

#include <numeric>

using core::Currency;

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        // Currency is a registered type whose id is not a compile-time constant, so it cannot be a
        // case label above.
        return v.typeId() == qMetaTypeId<Currency>();
    }
}

long double asNumber(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>().toLongDouble();
    // Kept apart from the integers below, because toLongLong() would lose the fraction: 2.5 and
    // 2.6 would compare equal.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return v.toDouble();
    return static_cast<long double>(v.toLongLong());
}

template <typename T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Gives a negative, zero or positive result. Nulls come before values and equal each other. Values
// of different kinds, and kinds without a branch here, compare as texts: the number 10 against the
// text "9" puts "10" first. SortColumn::compareKeys must keep to the same order.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool nullA = a.isNull(), nullB = b.isNull();
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    if (isNumber(a) && isNumber(b))
        return order(asNumber(a), asNumber(b));
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return order(a.toDate(), b.toDate());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return order(a.toDateTime(), b.toDateTime());
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return order(a.toTime(), b.toTime());
    return a.toString().compare(b.toString());
}

namespace {

// Texts of one column back to back in one buffer: a few allocations for the whole column instead of
// one per row. A replaced text takes new room at the end; its old room stays until the column goes.
class TextStore
{
public:
    int size() const { return static_cast<int>(m_spans.size()); }
    // The view points into the shared buffer, so it must not be kept across append() or set():
    // either may move the buffer.
    QStringView operator[](int row) const
    {
        const Span s = m_spans[static_cast<size_t>(row)];
        return QStringView(m_chars.data() + s.offset, static_cast<qsizetype>(s.length));
    }
    void append(QStringView text)
    {
        m_spans.push_back(put(text));
    }
    void set(int row, QStringView text) { m_spans[static_cast<size_t>(row)] = put(text); }
    void reserve(int rows) { m_spans.reserve(static_cast<size_t>(rows)); }

private:
    struct Span
    {
        quint32 offset; // a column's texts stay far below four thousand million characters
        quint32 length;
    };
    // The span is taken before the insert, while the buffer's size is still the new text's offset:
    // with "ab" stored, "cde" gets offset 2 and length 3. The text must not lie in this same
    // buffer.
    Span put(QStringView text)
    {
        const Span s {static_cast<quint32>(m_chars.size()), static_cast<quint32>(text.size())};
        m_chars.insert(m_chars.end(), text.utf16(), text.utf16() + text.size());
        return s;
    }
    std::vector<char16_t> m_chars;
    std::vector<Span> m_spans;
};

} // namespace

// The sort values of one column in the form compareValues compares them: numbers as numbers, dates
// and times as themselves, texts as texts. A column whose values are of several kinds keeps the values
// and compares them as compareValues does, so the order is the same whichever way is taken.
class GridProxy::SortColumn
{
public:
    int size() const { return m_rows; }

    // Goes on from the first row not read yet, so rows added at the end cost only their own
    // reading.
    void read(const QAbstractItemModel &model, int column, int role, int upTo)
    {
        for (int r = m_rows; r < upTo; ++r) {
            const QVariant v = model.index(r, column).data(role);
            if (!append(v)) {
                // The failed append has already counted its row, but readMixed() starts from an
                // empty column and reads from row 0 again.
                readMixed(model, column, role, upTo);
                return;
            }
        }
    }

    // False when the value is of another kind than the column's: then it must be read as mixed.
    bool set(int row, const QVariant &v)
    {
        // One changed value can shift the place of many rows, so all ranks go, not just this
        // row's.
        m_ranks.clear();
        if (m_kind == Kind::Mixed) {
            m_values[static_cast<size_t>(row)] = v;
            return true;
        }
        const bool null = v.isNull();
        // A null fits a column of any kind, so it takes the column's and does not make it mixed.
        const Kind kind = null ? m_kind : kindOf(v);
        // Refused before the value is stored. The caller then has to replace the column, as its
        // row still holds the former value.
        if (kind == Kind::Mixed || (m_kind != Kind::None && kind != m_kind))
            return false;
        // The first real value settles the kind; a column with nothing but nulls so far has no
        // value storage yet.
        if (m_kind == Kind::None && !null)
            takeKind(kind);
        m_null[static_cast<size_t>(row)] = null;
        if (!null)
            store(row, v);
        return true;
    }

    int compare(int a, int b) const
    {
        // Ranks count only when there is one for each row; after a change they are empty and the
        // values themselves are compared.
        if (m_ranks.size() == static_cast<size_t>(m_rows))
            return order(m_ranks[static_cast<size_t>(a)], m_ranks[static_cast<size_t>(b)]);
        return compareKeys(a, b);
    }

    // Each row's place among the column's values (equal values share one), so that the sorts that
    // follow compare two numbers. Made for a sort; a row added or changed drops them until the next.
    void rank()
    {
        if (m_ranks.size() == static_cast<size_t>(m_rows))
            return;
        std::vector<int> rows(static_cast<size_t>(m_rows));
        std::iota(rows.begin(), rows.end(), 0);
        // Sorts row numbers, not values, so the typed storage stays indexed by row.
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return compareKeys(a, b) < 0; });
        m_ranks.assign(rows.size(), 0);
        int place = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            // The place rises only where the value changes. Values 30, 10, 10 sort as rows 1, 2, 0
            // and get ranks 1, 0, 0 in row order. The first sorted row keeps the 0 assigned above.
            if (compareKeys(rows[i - 1], rows[i]) != 0)
                ++place;
            m_ranks[static_cast<size_t>(rows[i])] = place;
        }
    }

private:
    int compareKeys(int a, int b) const
    {
        const auto i = static_cast<size_t>(a), j = static_cast<size_t>(b);
        if (m_kind == Kind::Mixed)
            return compareValues(m_values[i], m_values[j]);
        // Nulls must be settled before the switch, since a null row holds just a placeholder in
        // the typed storage.
        const bool nullA = m_null[i], nullB = m_null[j];
        if (nullA || nullB)
            return nullA == nullB ? 0 : (nullA ? -1 : 1);
        switch (m_kind) {
        case Kind::Number:
            return order(m_numbers[i], m_numbers[j]);
        case Kind::Date:
            return order(m_dates[i], m_dates[j]);
        case Kind::DateTime:
            return order(m_dateTimes[i], m_dateTimes[j]);
        case Kind::Time:
            return order(m_times[i], m_times[j]);
        case Kind::Text:
            return m_texts[a].compare(m_texts[b]);
        // A column of kind None holds nothing but nulls, which were answered above.
        default:
            return 0;
        }
    }

    enum class Kind { None, Number, Date, DateTime, Time, Text, Mixed };

    static Kind kindOf(const QVariant &v)
    {
        if (isNumber(v))
            return Kind::Number;
        switch (v.typeId()) {
        case QMetaType::QDate:
            return Kind::Date;
        case QMetaType::QDateTime:
            return Kind::DateTime;
        case QMetaType::QTime:
            return Kind::Time;
        case QMetaType::QString:
            return Kind::Text;
        default:
            return Kind::Mixed; // compared through their text, as compareValues does
        }
    }

    bool append(const QVariant &v)
    {
        m_ranks.clear();
        if (m_kind == Kind::Mixed) {
            m_values.push_back(v);
            ++m_rows;
            return true;
        }
        // The row first enters as a null with room of the column's kind, then set() fills it in.
        // It must be counted before that call, because takeKind() makes room for m_rows rows, this
        // one included.
        m_null.push_back(true);
        grow();
        ++m_rows;
        return set(m_rows - 1, v);
    }

    void takeKind(Kind kind)
    {
        m_kind = kind;
        // The rows so far were nulls without storage. With nulls in rows 0 and 1 and a number in
        // row 2, three numbers are added and store() writes the third.
        for (int r = 0; r < m_rows; ++r)
            grow(r);
    }

    // Room for one more row of the column's kind (the rows before it already have theirs).
    void grow(int row = -1)
    {
        Q_UNUSED(row);
        switch (m_kind) {
        case Kind::Number:
            m_numbers.emplace_back();
            break;
        case Kind::Date:
            m_dates.emplace_back();
            break;
        case Kind::DateTime:
            m_dateTimes.emplace_back();
            break;
        case Kind::Time:
            m_times.emplace_back();
            break;
        case Kind::Text:
            m_texts.append({});
            break;
        default:
            break;
        }
    }

    void store(int row, const QVariant &v)
    {
        const auto i = static_cast<size_t>(row);
        switch (m_kind) {
        case Kind::Number:
            m_numbers[i] = asNumber(v);
            break;
        case Kind::Date:
            m_dates[i] = v.toDate();
            break;
        case Kind::DateTime:
            m_dateTimes[i] = v.toDateTime();
            break;
        case Kind::Time:
            m_times[i] = v.toTime();
            break;
        case Kind::Text:
            // Reads the QString in place without a copy; the cast holds because kindOf() gives
            // Text to QString values alone.
            m_texts.set(row, *static_cast<const QString *>(v.constData()));
            break;
        default:
            break;
        }
    }

    void readMixed(const QAbstractItemModel &model, int column, int role, int upTo)
    {
        *this = SortColumn();
        // Set after the reset, which emptied the typed storage. Once mixed, a column stays so
        // until it is dropped, and its nulls live in m_values, not m_null.
        m_kind = Kind::Mixed;
        m_values.reserve(static_cast<size_t>(upTo));
        for (int r = 0; r < upTo; ++r)
            m_values.push_back(model.index(r, column).data(role));
        m_rows = upTo;
    }

    Kind m_kind = Kind::None; // None: no value but nulls so far
    int m_rows = 0;
    std::vector<bool> m_null;
    // Of the typed stores below, just the one for the column's kind is filled, with an entry for
    // null rows too, so that the index is the row.
    std::vector<long double> m_numbers;
    std::vector<QDate> m_dates;
    std::vector<QDateTime> m_dateTimes;
    std::vector<QTime> m_times;
    TextStore m_texts;
    std::vector<QVariant> m_values; // mixed kinds
    // Empty, or one per row; any change empties it.
    std::vector<int> m_ranks;
};

// What the cells of one column show, as the filters search it.
class GridProxy::TextColumn
{
public:
    int size() const { return m_texts.size(); }
    QStringView operator[](int row) const { return m_texts[row]; }
    void read(const QAbstractItemModel &model, int column, int upTo)
    {
        m_texts.reserve(upTo);
        // Continues after the rows already held, like SortColumn::read().
        for (int r = size(); r < upTo; ++r)
            m_texts.append(model.index(r, column).data(Qt::DisplayRole).toString());
    }
    void set(int row, const QString &text) { m_texts.set(row, text); }

private:
    TextStore m_texts;
};

GridProxy::GridProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Sorting goes by the edit values while filtering goes by the displayed text, hence two
    // separate caches.
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

GridProxy::~GridProxy() = default;

void GridProxy::setSourceModel(QAbstractItemModel *model)
{
    // The former source may live on, and its signals must not touch a cache filled from another
    // model.
    for (const QMetaObject::Connection &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    dropCache();
    // Connected before the proxy's own handling, so what it compares and filters on is up to date by
    // the time it sorts and filters the changed rows.
    if (model) {
        m_sourceConnections = {
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GridProxy::dropCache),
            // Rows added at the end (a list still arriving) are read when first compared.
            connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this, model](const QModelIndex &, int first) {
                        // The signal comes before the insertion, so rowCount() is still the old
                        // count. With 100 rows, first = 100 keeps the cache; first = 40 would
                        // shift the rows after it away from their cached values, so it is dropped.
                        if (first < model->rowCount())
                            dropCache();
                    }),
            connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &GridProxy::dropCache),
            connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &GridProxy::dropCache),
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                        sourceRowsChanged(topLeft.row(), bottomRight.row());
                    }),
        };
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void GridProxy::dropCache()
{
    m_sortColumns.clear();
    m_textColumns.clear();
}

// Refreshes the given rows in each cached column. Rows beyond what a column has read are skipped,
// as they are read when first needed.
void GridProxy::sourceRowsChanged(int first, int last)
{
    const QAbstractItemModel *model = sourceModel();
    for (size_t c = 0; c < m_sortColumns.size(); ++c) {
        // Null for a column that has not been used yet, or was dropped; the loop then does
        // nothing.
        SortColumn *keys = m_sortColumns[c].get();
        for (int r = first; keys && r <= last && r < keys->size(); ++r)
            if (!keys->set(r, model->index(r, static_cast<int>(c)).data(sortRole())))
                m_sortColumns[c].reset(), keys = nullptr; // read again, as mixed, when next compared
    }
    for (size_t c = 0; c < m_textColumns.size(); ++c) {
        TextColumn *texts = m_textColumns[c].get();
        for (int r = first; texts && r <= last && r < texts->size(); ++r)
            texts->set(r, model->index(r, static_cast<int>(c)).data(Qt::DisplayRole).toString());
    }
}

// Returns the column's sort values with at least the given row read. The reference holds until the
// cache is dropped or the column is reset; growing the outer list does not move the column itself.
GridProxy::SortColumn &GridProxy::sortColumn(int column, int row) const
{
    if (m_sortColumns.size() <= static_cast<size_t>(column))
        m_sortColumns.resize(static_cast<size_t>(column) + 1);
    auto &keys = m_sortColumns[static_cast<size_t>(column)];
    if (!keys)
        keys = std::make_shared<SortColumn>();
    // Reads up to the source's last row in one go, not just to the one asked for. A row of -1,
    // from an empty source, reads nothing.
    if (row >= keys->size())
        keys->read(*sourceModel(), column, sortRole(), sourceModel()->rowCount());
    return *keys;
}

const GridProxy::TextColumn &GridProxy::textColumn(int column, int row) const
{
    if (m_textColumns.size() <= static_cast<size_t>(column))
        m_textColumns.resize(static_cast<size_t>(column) + 1);
    auto &texts = m_textColumns[static_cast<size_t>(column)];
    if (!texts)
        texts = std::make_shared<TextColumn>();
    // As in sortColumn(), one missing row brings in all rows the source has by now.
    if (row >= texts->size())
        texts->read(*sourceModel(), column, sourceModel()->rowCount());
    return *texts;
}

void GridProxy::setSortKeys(const QList<SortKey> &keys)
{
    m_sortKeys = keys;
    applySort();
}

// With columns 1 and 2 as ascending keys, adding column 2 turns it descending in second place,
// while a plain click on it leaves it as the sole key, ascending. A plain click on the sole key
// reverses it.
void GridProxy::toggleSort(int sourceColumn, bool adding)
{
    QList<SortKey> keys = m_sortKeys;
    const auto it = std::find_if(keys.begin(), keys.end(), [&](const SortKey &k) { return k.column == sourceColumn; });
    if (it != keys.end() && (adding || keys.size() == 1)) {
        it->order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else if (adding) {
        keys.append({sourceColumn, Qt::AscendingOrder});
    } else {
        keys = {{sourceColumn, Qt::AscendingOrder}};
    }
    setSortKeys(keys);
}

void GridProxy::applySort()
{
    if (m_sortKeys.isEmpty()) {
        // Column -1 gives the rows back in the source's order.
        sort(-1);
        return;
    }
    // Asking for the last row has the whole column read before it is ranked, so that the sort
    // below compares integers instead of values.
    if (sourceModel())
        for (const SortKey &key : std::as_const(m_sortKeys))
            sortColumn(key.column, sourceModel()->rowCount() - 1).rank();
    // Columns are compared in lessThan; the proxy's own column is only the trigger.
    invalidate();
    // Ascending whatever the keys say: lessThan() applies each key's direction itself, and a
    // descending sort here would reverse them all, along with the source order of equal rows.
    sort(m_sortKeys.first().column, Qt::AscendingOrder);
    // The sort markers are part of the titles, so the titles have to be fetched again. The maximum
    // keeps the range from ending at -1 when there are no columns.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

bool GridProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The later of the two rows, so that one lookup makes sure both have been read.
    const int last = std::max(left.row(), right.row());
    for (const SortKey &key : m_sortKeys) {
        // The first key that tells the rows apart decides; later keys count only among equals.
        // Under a descending key a result of 1 puts the left row first.
        const int c = sortColumn(key.column, last).compare(left.row(), right.row());
        if (c != 0)
            return key.order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    // Equal keys keep the source's order.
    return left.row() < right.row();
}

void GridProxy::setColumnFilter(int sourceColumn, const QString &text)
{
    // A column without a filter gives an empty text, so clearing it again returns below without a
    // pass over the rows.
    const QString before = m_filters.value(sourceColumn);
    if (text == before)
        return;
    if (text.isEmpty())
        m_filters.remove(sourceColumn);
    else
        m_filters.insert(sourceColumn, text);
    // Filters decide on rows alone, so the columns need not be checked again.
    invalidateRowsFilter();
}

void GridProxy::clearFilters()
{
    m_filters.clear();
    invalidateFilter();
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent); // a table: every row is the root's
    // A row must contain the text of each filter in that filter's own column. Without filters the
    // loop does not run and no text is read.
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
        if (!textColumn(it.key(), sourceRow)[sourceRow].contains(it.value(), Qt::CaseInsensitive))
            return false;
    return true;
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles and the vertical header pass through unchanged; the marker belongs to the
    // displayed column title alone.
    QVariant title = QSortFilterProxyModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return title;
    const int source = section; // columns are never reordered here
    for (int i = 0; i < m_sortKeys.size(); ++i) {
        if (m_sortKeys[i].column != source)
            continue;
        QString marker = m_sortKeys[i].order == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
        // The place is shown only when there are several keys: with column 4 ascending first and
        // column 2 descending second, column 2 gets " ▼2"; as the sole key it gets " ▼".
        if (m_sortKeys.size() > 1)
            marker += QString::number(i + 1);
        return title.toString() + marker;
    }
    return title;
}
