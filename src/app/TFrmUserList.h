#pragma once

#include "Dataset.h"
#include "fb/Transaction.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmUserList;
}

// The operator accounts. Grade 1 manages every account; a restricted operator changes only his own name
// and password.
class TFrmUserList : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmUserList(fb::Attachment &database, QWidget *parent = nullptr);
    ~TFrmUserList() override;

private slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();
    void btnCloseClick();

private:
    void FormCreate();
    void refuse();
    // Stores the name and password the input form gave the row; false when the row was cancelled.
    bool checkAndPost(const QString &oldName, const QString &password, bool passwordRequired);

    std::unique_ptr<Ui::TFrmUserList> ui;
    fb::Transaction trUserList;
    data::Dataset DataSet;
};
