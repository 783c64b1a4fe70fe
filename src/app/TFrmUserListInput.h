#pragma once

#include <QDialog>
#include <memory>

namespace data {
class Dataset;
}

namespace Ui {
class TFrmUserListInput;
}

// Name, password and grade of one operator account: the current row of the operator list, which is being
// edited or inserted. Accepting writes the name and grade into that row; the password stays here for the
// list to encipher.
class TFrmUserListInput : public QDialog
{
    Q_OBJECT

public:
    TFrmUserListInput(data::Dataset &dataSet, bool gradeEditable, QWidget *parent = nullptr);
    ~TFrmUserListInput() override;

    QString password() const;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void DBEditUserChange(const QString &text);

private:
    void FormShow();

    std::unique_ptr<Ui::TFrmUserListInput> ui;
    data::Dataset &m_dataSet;
};
