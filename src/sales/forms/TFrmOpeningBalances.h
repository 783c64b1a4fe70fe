#pragma once

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TFrmOpeningBalances;
}
class TDm;
struct TPrnInfo;

// "잔액 이월": the balances one customer brings from the old program (points with their award day,
// receivable, deposit), posted as "이월" ledger rows of today named "직접 입력".
class TFrmOpeningBalances : public QDialog
{
    Q_OBJECT

public:
    // Prints a receipt (the receipt printer's, or a test's).
    using ReceiptPrinter = std::function<void(const TPrnInfo &info, const QString &goodsName)>;

    TFrmOpeningBalances(TDm &dm, int custNo, QString operatorName, ReceiptPrinter printReceipt,
                        QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~TFrmOpeningBalances() override;

public slots:
    void btnOkClick();

private:
    std::unique_ptr<Ui::TFrmOpeningBalances> ui;
    TDm &m_dm;
    int m_custNo;
    QString m_operator;
    QDate m_today;
    ReceiptPrinter m_printReceipt;
};
