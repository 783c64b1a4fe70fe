#pragma once

#include <QDialog>
#include <QList>
#include <memory>

namespace data {
class Dataset;
}
class TPhoneDBEdit;

namespace Ui {
class TFrmEmployeeInput;
}

// One employee: the editors work on the current row of the employee list, which is being edited or
// inserted; the list posts or cancels the row when this window closes. Enter moves to the next
// editor, the arrow keys up and down to the previous and the next.
class TFrmEmployeeInput : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmEmployeeInput(data::Dataset &employees, QWidget *parent = nullptr);
    ~TFrmEmployeeInput() override;

    // Refuses to close with OK while the name is empty.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void DBCheckBox1Click();

private:
    // The column keeps the number as shown, dashes and all.
    void bindPhone(TPhoneDBEdit *edit);
    void moveFocus(QWidget *from, int step);

    std::unique_ptr<Ui::TFrmEmployeeInput> ui;
    data::Dataset &m_employees;
    QList<QWidget *> m_editors; // in the order Enter and the arrows go through them
};
