#pragma once

#include <QAbstractTableModel>
#include <QString>

namespace data {

class Dataset;

// Shows a dataset in any Qt view and follows its changes (open, close, rows changed, added, removed,
// rows still arriving). DisplayRole is the formatted text, EditRole the value itself (for sorting
// and exports), TextAlignmentRole numbers right and text left unless a column says otherwise.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetModel(Dataset &dataset, QObject *parent = nullptr);

    Dataset &dataset() const { return m_dataset; }

    // A column of a grid: the field it shows, its title, and its alignment (numbers right, text left
    // when none is given).
    struct Column
    {
        QString field;
        QString title;
        Qt::Alignment alignment = {};
    };
    // Shows only these columns, in this order. Without columns every field shows, titled by its
    // title or else its name.
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    // The dataset field a column shows (-1 when the dataset has no such field).
    int fieldOf(int column) const;
    // The column that shows a field (-1 when none does).
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    Dataset &m_dataset;
    QList<Column> m_columns;
};

} // namespace data
