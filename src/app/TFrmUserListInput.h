#pragma once

#include <QDialog>

class Dataset;
class QComboBox;
class QLineEdit;
class QPushButton;

// Name, password and grade of one operator account: the current row of the operator list, which is being
// edited or inserted. Accepting writes the name and grade into that row; the password stays here for the
// list to encipher.
class TFrmUserListInput : public QDialog
{
    Q_OBJECT

public:
    TFrmUserListInput(Dataset &dataSet, bool gradeEditable, QWidget *parent = nullptr);

    QString password() const;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void DBEditUserChange(const QString &text);

private:
    void FormShow();

    Dataset &m_dataSet;
    QLineEdit *DBEditUser = nullptr;
    QLineEdit *edtPwd = nullptr;
    QLineEdit *edtPwd2 = nullptr;
    QComboBox *DBComboBox = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};
