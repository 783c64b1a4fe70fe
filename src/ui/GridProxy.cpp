#include "GridProxy.h"

#include "Currency.h"

#include <QDateTime>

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
        return v.typeId() == qMetaTypeId<Currency>();
    }
}

long double asNumber(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>().toLongDouble();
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

GridProxy::GridProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

void GridProxy::setSourceModel(QAbstractItemModel *model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    m_cache.clear();
    if (!model)
        return;
    // Cached values must never outlive the rows they came from. Connected before the proxy's own
    // handling would not help: the proxy connected first, so the cache is dropped as changes begin.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GridProxy::dropCache);
    // Rows added at the end (a list still arriving) only extend the cache.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int first) {
        if (first < sourceModel()->rowCount())
            dropCache();
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &GridProxy::dropCache);
    connect(model, &QAbstractItemModel::dataChanged, this, &GridProxy::dropCache);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &GridProxy::dropCache);
}

void GridProxy::setSortKeys(const QList<SortKey> &keys)
{
    m_sortKeys = keys;
    applySort();
}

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
    m_cache.clear();
    if (m_sortKeys.isEmpty()) {
        sort(-1);
        return;
    }
    // Columns are compared in lessThan; the proxy's own column is only the trigger.
    invalidate();
    sort(m_sortKeys.first().column, Qt::AscendingOrder);
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

const QVariant &GridProxy::cached(int column, int sourceRow) const
{
    auto it = m_cache.find(column);
    if (it == m_cache.end())
        it = m_cache.insert(column, {});
    std::vector<QVariant> &values = *it;
    const int rows = sourceModel()->rowCount();
    if (static_cast<int>(values.size()) < rows) {
        values.reserve(static_cast<size_t>(rows));
        for (int r = static_cast<int>(values.size()); r < rows; ++r)
            values.push_back(sourceModel()->index(r, column).data(sortRole()));
    }
    return values[static_cast<size_t>(sourceRow)];
}

bool GridProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    for (const SortKey &key : m_sortKeys) {
        const int c = compareValues(cached(key.column, left.row()), cached(key.column, right.row()));
        if (c != 0)
            return key.order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    // Equal keys keep the source's order.
    return left.row() < right.row();
}

void GridProxy::setColumnFilter(int sourceColumn, const QString &text)
{
    if (text.isEmpty())
        m_filters.remove(sourceColumn);
    else
        m_filters.insert(sourceColumn, text);
    invalidateFilter();
}

void GridProxy::clearFilters()
{
    m_filters.clear();
    invalidateFilter();
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        const QString shown = sourceModel()->index(sourceRow, it.key(), sourceParent).data(Qt::DisplayRole).toString();
        if (!shown.contains(it.value(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    QVariant title = QSortFilterProxyModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return title;
    const int source = section; // columns are never reordered here
    for (int i = 0; i < m_sortKeys.size(); ++i) {
        if (m_sortKeys[i].column != source)
            continue;
        QString marker = m_sortKeys[i].order == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
        if (m_sortKeys.size() > 1)
            marker += QString::number(i + 1);
        return title.toString() + marker;
    }
    return title;
}
