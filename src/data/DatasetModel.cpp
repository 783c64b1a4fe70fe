/*
 * Presents a dataset to Qt views as a table, turning the dataset's signals into the model's reset,
 * insert, remove and change notices. Rows map one to one, while columns go through fieldOf(),
 * either straight to the field of the same number or by name through the configured column list.
 * Values are read from the dataset on each call and nothing is cached here, so the begin and end
 * notices must enclose each change of the dataset.
 */
#include "DatasetModel.h"

#include "AppError.h"
#include "Dataset.h"
#include "DisplayText.h"

using core::AppError;

namespace data {

DatasetModel::DatasetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

DatasetModel::DatasetModel(Dataset &dataset, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataset(&dataset);
}

void DatasetModel::setDataset(Dataset *dataset)
{
    // The same dataset again costs no reset, so views keep their selection and scroll position.
    if (dataset == m_dataset)
        return;
    beginResetModel();
    // Drops every connection from the old dataset, the lambdas too since they have this model as
    // context; otherwise its signals would still reset or insert rows here.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        // The reset begun here is ended by either opened or closed, so one of the two has to
        // follow each aboutToReset.
        connect(m_dataset, &Dataset::aboutToReset, this, &DatasetModel::beginResetModel);
        connect(m_dataset, &Dataset::opened, this, &DatasetModel::endResetModel);
        connect(m_dataset, &Dataset::closed, this, &DatasetModel::endResetModel);
        connect(m_dataset, &Dataset::rowChanged, this,
                [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
        connect(m_dataset, &Dataset::rowsAboutToBeInserted, this,
                [this](int first, int last) { beginInsertRows({}, first, last); });
        connect(m_dataset, &Dataset::rowsInserted, this, &DatasetModel::endInsertRows);
        connect(m_dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
        connect(m_dataset, &Dataset::rowRemoved, this, &DatasetModel::endRemoveRows);
        // By the time this arrives the pointer reads null, so the views find no rows.
        connect(m_dataset, &QObject::destroyed, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    endResetModel();
}

bool DatasetModel::isOpen() const
{
    return m_dataset && m_dataset->isOpen();
}

void DatasetModel::setColumns(const QList<Column> &columns)
{
    // A full reset, because both the number of columns and the field behind each one may change.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int DatasetModel::fieldOf(int column) const
{
    if (!m_dataset)
        return -1;
    if (m_columns.isEmpty())
        return column < m_dataset->fieldCount() ? column : -1;
    // Looked up by name on each call, so the columns survive a change of dataset; one whose field
    // is absent there yields -1.
    return column >= 0 && column < m_columns.size() ? m_dataset->fieldIndex(m_columns[column].field) : -1;
}

int DatasetModel::columnOf(const QString &field) const
{
    if (m_columns.isEmpty())
        return m_dataset ? m_dataset->fieldIndex(field) : -1;
    // When two columns show the same field, the first one is returned.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// A grid's sort asks for two of these per comparison, a few million times for a large list: the
// bounds are checked here without the virtual calls of the inherited check.
QModelIndex DatasetModel::index(int row, int column, const QModelIndex &parent) const
{
    const Dataset *dataset = m_dataset.data();
    if (parent.isValid() || !dataset || !dataset->isOpen() || row < 0 || column < 0 || row >= dataset->rowCount()
        || column >= (m_columns.isEmpty() ? dataset->fieldCount() : static_cast<int>(m_columns.size())))
        return {};
    return createIndex(row, column);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !isOpen() ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !isOpen())
        return 0;
    return m_columns.isEmpty() ? m_dataset->fieldCount() : static_cast<int>(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const int f = fieldOf(index.column());
    // A field number of 0 or more implies a dataset, and the row test fails for a closed one since
    // rowCount() is then 0; the reads below rely on both.
    if (!index.isValid() || index.row() >= rowCount() || f < 0)
        return {};
    const Field &field = m_dataset->field(f);
    switch (role) {
    case Qt::DisplayRole:
        return display::text(field, m_dataset->value(index.row(), f), m_dataset->displayFormats());
    case Qt::EditRole:
        return m_dataset->value(index.row(), f);
    case Qt::TextAlignmentRole: {
        // The column's alignment wins, then the field's, then the default for the kind.
        Qt::Alignment a = m_columns.isEmpty() ? Qt::Alignment() : m_columns[index.column()].alignment;
        if (!a)
            a = field.alignment;
        if (!a)
            a = field.isNumber() ? Qt::AlignRight : Qt::AlignLeft;
        // An alignment that is only horizontal is centred vertically: a number without settings
        // ends as AlignRight with AlignVCenter.
        if (!(a & Qt::AlignVertical_Mask))
            a |= Qt::AlignVCenter;
        return static_cast<int>(a);
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The bound also protects m_columns[section] below: with the dataset closed columnCount() is
    // 0, even if columns are set.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_columns.isEmpty() && !m_columns[section].title.isEmpty())
        return m_columns[section].title;
    const int f = fieldOf(section);
    if (f < 0)
        return {};
    const Field &field = m_dataset->field(f);
    return field.title.isEmpty() ? field.name : field.title;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataset && m_dataset->isFetching();
}

// A view scrolled to the end, or an export that needs every row.
void DatasetModel::fetchMore(const QModelIndex &parent)
{
    // Loads all remaining rows at once, not a batch; they reach the views through the insert
    // signals connected in setDataset().
    if (parent.isValid() || !m_dataset)
        return;
    try {
        m_dataset->fetchAll();
    } catch (const AppError &e) {
        // Views call this from Qt's event handling, which exceptions must not pass through, so a
        // failure is reported by the dataset's signal instead.
        emit m_dataset->fetchFailed(e.message());
    }
}

} // namespace data
