#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

namespace Ui {
class TFrmOpeningBalances;
}
class TDm;

// "잔액 이월": the balances one customer brings from the old program (points with their award day,
// receivable, deposit), posted as "이월" ledger rows of today named "직접 입력".
class TFrmOpeningBalances : public QDialog
{
    Q_OBJECT

public:
    TFrmOpeningBalances(TDm &dm, int custNo, QString operatorName, QWidget *parent = nullptr,
                        const QDate &today = QDate::currentDate());
    ~TFrmOpeningBalances() override;

public slots:
    void btnOkClick();

private:
    std::unique_ptr<Ui::TFrmOpeningBalances> ui;
    TDm &m_dm;
    int m_custNo;
    QString m_operator;
    QDate m_today;
};
