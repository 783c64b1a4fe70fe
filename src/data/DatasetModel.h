#pragma once

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

namespace data {

// Shows a dataset in any Qt view and follows its changes (open, close, rows changed, added, removed,
// rows still arriving). DisplayRole is the formatted text, EditRole the value itself (for sorting
// and exports), TextAlignmentRole numbers right and text left unless a column says otherwise.
// The dataset is watched, not owned: when it goes first the model is simply empty.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetModel(QObject *parent = nullptr);
    explicit DatasetModel(Dataset &dataset, QObject *parent = nullptr);

    // Shows another dataset (or none), keeping the columns.
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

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

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    bool isOpen() const;

    QPointer<Dataset> m_dataset;
    QList<Column> m_columns;
};

} // namespace data
