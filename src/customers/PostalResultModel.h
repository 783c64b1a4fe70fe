#pragma once

#include "PostalService.h"

#include <QAbstractTableModel>

// The search results of the zip code lookup, held in memory: zip code, road-name address, lot-number
// address. Pages of results are added one after another.
class PostalResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit PostalResultModel(QObject *parent = nullptr);

    void clear();
    void append(const QList<postal::Address> &rows);
    const postal::Address &row(int index) const { return m_rows.at(index); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<postal::Address> m_rows;
};
