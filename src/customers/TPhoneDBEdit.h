#pragma once

#include <QLineEdit>

// The telephone edit: takes digits only (typed, pasted or set) and shows them grouped by dashes as
// they are typed, the caret after the last character. The text with dashes is what gets stored;
// PData is the same number without them.
class TPhoneDBEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString PData READ PData)

public:
    explicit TPhoneDBEdit(QWidget *parent = nullptr);

    QString PData() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
