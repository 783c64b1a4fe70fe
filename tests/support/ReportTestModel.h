#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>
#include <algorithm>

// A table as a report grid's model shows it: each cell has the text the grid shows (display role) and
// the typed value behind it (edit role). With a chunk size, rows are handed out a chunk at a time
// through fetchMore, as a lazily filling model does.
class ReportTestModel : public QAbstractTableModel
{
public:
    struct Cell
    {
        QString text;
        QVariant value;
    };

    explicit ReportTestModel(int columns, int chunk = 0)
        : m_columns(columns)
        , m_chunk(chunk)
    {
    }

    void addRow(const QList<Cell> &cells)
    {
        m_rows.append(cells);
        if (m_chunk == 0)
            m_delivered = int(m_rows.size());
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_delivered; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const Cell cell = m_rows.at(index.row()).value(index.column());
        if (role == Qt::DisplayRole)
            return cell.text;
        if (role == Qt::EditRole)
            return cell.value;
        return {};
    }

    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_delivered < m_rows.size();
    }

    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        const int last = std::min(int(m_rows.size()), m_delivered + m_chunk) - 1;
        beginInsertRows({}, m_delivered, last);
        m_delivered = last + 1;
        endInsertRows();
    }

private:
    int m_columns;
    int m_chunk;
    int m_delivered = 0;
    QList<QList<Cell>> m_rows;
};
