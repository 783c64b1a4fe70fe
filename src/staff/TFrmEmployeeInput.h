#pragma once

#include <QDialog>
#include <QList>

class Dataset;
class DbEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class TPhoneDBEdit;

// One employee: the editors work on the current row of the employee list, which is being edited or
// inserted; the list posts or cancels the row when this window closes. Enter moves to the next
// editor, the arrow keys up and down to the previous and the next.
class TFrmEmployeeInput : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmEmployeeInput(Dataset &employees, QWidget *parent = nullptr);

    // Refuses to close with OK while the name is empty.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void DBCheckBox1Click();

private:
    TPhoneDBEdit *phoneEdit(const QString &field);
    void moveFocus(QWidget *from, int step);

    Dataset &m_employees;
    DbEdit *edtName = nullptr;
    QComboBox *cbWorkType = nullptr;
    QCheckBox *DBCheckBox1 = nullptr;
    DbEdit *edtEndDate = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QList<QWidget *> m_editors; // in the order Enter and the arrows go through them
};
