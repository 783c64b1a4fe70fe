#pragma once

#include <QLineEdit>

class Dataset;

// A text field bound to one field of a dataset's current row. Typing puts the dataset into edit mode
// and writes the value into its edit buffer; posting or cancelling is up to the form. Numeric fields
// take numbers only, and an emptied numeric field means NULL.
class DbEdit : public QLineEdit
{
    Q_OBJECT

public:
    DbEdit(Dataset &dataset, const QString &field, QWidget *parent = nullptr);

    const QString &field() const { return m_field; }

private:
    bool isNumeric() const;
    void showValue();
    void store(const QString &text);

    Dataset &m_dataset;
    QString m_field;
    bool m_storing = false;
};
