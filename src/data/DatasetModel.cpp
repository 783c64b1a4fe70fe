#include "DatasetModel.h"

#include "Currency.h"
#include "Dataset.h"

#include <QDateTime>

DatasetModel::DatasetModel(Dataset &dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    connect(&m_dataset, &Dataset::aboutToReset, this, &DatasetModel::beginResetModel);
    connect(&m_dataset, &Dataset::opened, this, &DatasetModel::endResetModel);
    connect(&m_dataset, &Dataset::closed, this, &DatasetModel::endResetModel);
    connect(&m_dataset, &Dataset::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    connect(&m_dataset, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&m_dataset, &Dataset::rowInserted, this, &DatasetModel::endInsertRows);
    connect(&m_dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&m_dataset, &Dataset::rowRemoved, this, &DatasetModel::endRemoveRows);
}

void DatasetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int DatasetModel::fieldOf(int column) const
{
    if (m_columns.isEmpty())
        return column;
    return column >= 0 && column < m_columns.size() ? m_dataset.fieldIndex(m_columns[column].field) : -1;
}

int DatasetModel::columnOf(const QString &field) const
{
    if (m_columns.isEmpty())
        return m_dataset.fieldIndex(field);
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset.isOpen() ? 0 : m_dataset.rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset.isOpen())
        return 0;
    return m_columns.isEmpty() ? m_dataset.fieldCount() : static_cast<int>(m_columns.size());
}

QString DatasetModel::displayText(const QVariant &v) const
{
    if (v.isNull())
        return {};
    const DisplayFormats &f = m_dataset.displayFormats();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(f.date);
    case QMetaType::QTime:
        return v.toTime().toString(f.time);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(f.dateTime);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Currency::fromWhole(v.toLongLong()).format(f.numberDecimals, f.thousandsGroups);
    case QMetaType::Double:
        return Currency::fromLongDouble(v.toDouble()).format(f.numberDecimals, f.thousandsGroups);
    default:
        if (v.typeId() == qMetaTypeId<Currency>())
            return v.value<Currency>().format(f.numberDecimals, f.thousandsGroups);
        return v.toString();
    }
}

bool DatasetModel::isNumber(const QVariant &v)
{
    return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double
        || v.typeId() == qMetaTypeId<Currency>();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const int field = fieldOf(index.column());
    if (!index.isValid() || index.row() >= rowCount() || field < 0)
        return {};
    const QVariant v = m_dataset.value(index.row(), field);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        if (!m_columns.isEmpty() && m_columns[index.column()].alignment)
            return static_cast<int>(m_columns[index.column()].alignment);
        return isNumber(v) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_columns.isEmpty())
        return m_columns[section].title;
    return m_dataset.field(section).name;
}
