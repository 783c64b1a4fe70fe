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

void DatasetModel::setTitle(const QString &field, const QString &title)
{
    m_titles.insert(field.toUpper(), title);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset.isOpen() ? 0 : m_dataset.rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset.isOpen() ? 0 : m_dataset.fieldCount();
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
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QVariant v = m_dataset.value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        return isNumber(v) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_dataset.field(section).name;
    return m_titles.value(name.toUpper(), name);
}
