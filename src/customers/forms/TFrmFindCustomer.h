#pragma once

#include "Dataset.h"
#include "fb/Transaction.h"

#include <QDialog>
#include <memory>

namespace core {
class AppPaths;
}
class TDm;

namespace Ui {
class TFrmFindCustomer;
}

// The customer search ("검색"): active customers by a part of the name, a telephone number or the car
// number; the operator picks one with Enter or a double click (the dialog then ends accepted).
class TFrmFindCustomer : public QDialog
{
    Q_OBJECT

public:
    // paths: where the condition used last is kept.
    TFrmFindCustomer(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmFindCustomer() override;

    // Opened from the main window's search box: the text, searched by telephone at once when shown.
    void presetTelephone(const QString &text);
    // CUSTOMERIDNO of the row picked (of the current row); 0 when there is none.
    int pickedCustomer() const;

public slots:
    void btnFindClick();
    void btnQuitClick();
    void DBGridDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmFindCustomer> ui;
    TDm &m_dm;
    QString m_iniFileName;
    fb::Transaction trDataSet;
    data::Dataset DataSet;
    bool m_shown = false;
};
