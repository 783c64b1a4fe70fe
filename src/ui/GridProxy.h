#pragma once

#include <QSortFilterProxyModel>
#include <QVariant>
#include <vector>

// What a grid shows of its model: rows sorted by several columns at once and filtered by a text per
// column as the operator types it. Sorting compares the values themselves (numbers as numbers, dates
// as dates); filtering looks for the typed text in what the cell shows, without regard to case.
class GridProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit GridProxy(QObject *parent = nullptr);
    void setSourceModel(QAbstractItemModel *model) override;

    struct SortKey
    {
        int column = 0; // of the source model
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const SortKey &) const = default;
    };
    // Sorts by these columns, the first deciding first; empty: the source's own order.
    void setSortKeys(const QList<SortKey> &keys);
    const QList<SortKey> &sortKeys() const { return m_sortKeys; }
    // A title click: sorts by the column alone, or turns it around when it already is the only key;
    // adding puts it after the keys there are (or turns it around where it is).
    void toggleSort(int sourceColumn, bool adding);

    void setColumnFilter(int sourceColumn, const QString &text);
    QString columnFilter(int sourceColumn) const { return m_filters.value(sourceColumn); }
    void clearFilters();

    // The title shows its place and direction in the sort: "이름 ▲" or, with several keys, "이름 ▲2".
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void applySort();
    const QVariant &cached(int column, int sourceRow) const;
    void dropCache() { m_cache.clear(); }

    QList<SortKey> m_sortKeys;
    QHash<int, QString> m_filters;
    // Values of the sort columns, read once per sort instead of once per comparison.
    mutable QHash<int, std::vector<QVariant>> m_cache;
};

// Compares two cell values as what they are; null sorts first.
int compareValues(const QVariant &a, const QVariant &b);
