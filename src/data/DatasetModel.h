#pragma once

#include <QAbstractTableModel>
#include <QString>

class Dataset;

// Shows a dataset in any Qt view and follows its changes (open, close, rows changed, added, removed).
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetModel(Dataset &dataset, QObject *parent = nullptr);

    // Caption shown in the header for a field; the field name otherwise.
    void setTitle(const QString &field, const QString &title);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a value shows with the dataset's display formats.
    QString displayText(const QVariant &value) const;

private:
    static bool isNumber(const QVariant &v);

    Dataset &m_dataset;
    QHash<QString, QString> m_titles;
};
