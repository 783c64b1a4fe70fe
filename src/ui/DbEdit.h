#pragma once

#include "Dataset.h"

#include <QLineEdit>
#include <QPointer>

namespace data {
struct Field;
}

// A text field bound to one field of a dataset's current row. Typing puts the dataset into edit mode
// and writes the value into its edit buffer; posting or cancelling is up to the form. What may be
// typed follows the field's kind: numbers for numeric fields (emptied means NULL), a date in the
// dataset's date format for date fields, at most the column's length for text. The field shows its
// display text, and its edit text while it has the focus. The dataset is watched, not owned.
class DbEdit : public QLineEdit
{
    Q_OBJECT

public:
    DbEdit(data::Dataset &dataset, const QString &field, QWidget *parent = nullptr);
    // Unbound, for forms designed in Qt Designer: bind() it when the form is set up.
    explicit DbEdit(QWidget *parent = nullptr);

    void bind(data::Dataset &dataset, const QString &field);
    const QString &field() const { return m_field; }

    // Whether the text shown is a value of the field: a date that does not exist (2023-02-30) is not,
    // and stays in the field, unstored, until it is mended or emptied.
    bool textIsValue() const;
    // Says so when the text is not a value, and puts the focus back into the field; false then.
    bool checkText();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    const data::Field *fieldInfo() const;
    void fitToField();
    void showValue();
    void store(const QString &text);
    QVariant valueOf(const QString &text) const;

    QPointer<data::Dataset> m_dataset;
    QString m_field;
    bool m_storing = false;
    int m_fittedTo = -2; // the field kind the validator and length were set for
};
