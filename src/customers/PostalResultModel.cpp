/*
 * Keeps the address rows gathered so far and serves them to Qt views as a read-only table of three
 * columns. append adds a batch at the end and clear empties the list, both between the begin and
 * end calls that tell attached views what changes. data and headerData answer by the column order
 * of the Column enum.
 */
#include "PostalResultModel.h"

namespace {

// The values double as column indexes, so ColumnCount has to stay last: it comes out as 3.
enum Column { Zipcode, RoadJuso, BunjiJuso, ColumnCount };

// The sizes of the table's text fields; longer texts are cut.
constexpr int kZipcodeSize = 7;
constexpr int kRoadSize = 200;
constexpr int kLotSize = 100;

} // namespace

PostalResultModel::PostalResultModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void PostalResultModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void PostalResultModel::append(const QList<postal::Address> &rows)
{
    // An empty batch would announce a last row below the first, which beginInsertRows does not
    // accept.
    if (rows.isEmpty())
        return;
    // The last row counts as inserted: with 50 rows held, 20 more are announced as 50 to 69.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    for (const postal::Address &a : rows)
        m_rows.append({a.zipCode.left(kZipcodeSize), a.roadAddress.left(kRoadSize), a.lotAddress.left(kLotSize)});
    endInsertRows();
}

int PostalResultModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PostalResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PostalResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const postal::Address &a = m_rows.at(index.row());
    switch (index.column()) {
    case Zipcode:
        return a.zipCode;
    case RoadJuso:
        return a.roadAddress;
    case BunjiJuso:
        return a.lotAddress;
    default:
        return {};
    }
}

QVariant PostalResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Zipcode:
        return QStringLiteral("우편번호");
    case RoadJuso:
        return QStringLiteral("도로명 주소");
    case BunjiJuso:
        return QStringLiteral("지번주소");
    default:
        return {};
    }
}
