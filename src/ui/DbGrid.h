#pragma once

#include "DatasetModel.h"

#include <QTableView>

class Dataset;

// A read-only grid over a dataset, one whole row selected at a time. The grid's current row is the
// dataset's current row, both ways.
class DbGrid : public QTableView
{
    Q_OBJECT

public:
    DbGrid(Dataset &dataset, QWidget *parent = nullptr);

    DatasetModel &datasetModel() { return m_model; }
    void setColumns(const QList<DatasetModel::Column> &columns) { m_model.setColumns(columns); }

private:
    void showCurrent();

    Dataset &m_dataset;
    DatasetModel m_model;
};
