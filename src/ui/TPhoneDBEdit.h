#pragma once

#include <QLineEdit>

namespace data {
class Dataset;
}
class FieldLink;
class QValidator;

// The telephone edit: takes digits only (typed, pasted or set) and shows them grouped by dashes as
// they are typed, the caret after the last character. The text with dashes is what gets stored;
// PData is the same number without them. Bound to a field (once the form is set up), it shows the field and stores what
// is entered (an emptied number as no number).
class TPhoneDBEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString PData READ PData)

public:
    explicit TPhoneDBEdit(QWidget *parent = nullptr);
    void bind(data::Dataset &dataset, const QString &field);

    QString PData() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FieldLink *m_link = nullptr;
    QValidator *m_shape = nullptr;
};
