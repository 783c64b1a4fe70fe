#pragma once

#include <QSortFilterProxyModel>
#include <QVariant>
#include <memory>
#include <vector>

// What a grid shows of its model: rows sorted by several columns at once and filtered by a text per
// column as the operator types it. Sorting compares the values themselves (numbers as numbers, dates
// as dates); filtering looks for the typed text in what the cell shows, without regard to case.
class GridProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit GridProxy(QObject *parent = nullptr);
    ~GridProxy() override;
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
    class SortColumn;
    class TextColumn;

    void applySort();
    // The column's keys, read at least up to the row.
    SortColumn &sortColumn(int column, int row) const;
    const TextColumn &textColumn(int column, int row) const;
    void dropCache();
    void sourceRowsChanged(int first, int last);

    QList<SortKey> m_sortKeys;
    QHash<int, QString> m_filters;
    // Read from the model once per column and kept while the rows stay: the values the sort compares
    // and the texts the filters search, so neither asks the model for a cell per comparison or per
    // keystroke. Rows arriving at the end extend them; an edited row is read again.
    mutable std::vector<std::shared_ptr<SortColumn>> m_sortColumns; // by source column
    mutable std::vector<std::shared_ptr<TextColumn>> m_textColumns;
    QList<QMetaObject::Connection> m_sourceConnections;
};

// Compares two cell values as what they are; null sorts first.
int compareValues(const QVariant &a, const QVariant &b);
