#pragma once

#include "Dataset.h"
#include "fb/Transaction.h"

#include <QDialog>

class QPushButton;
class DbGrid;

// The operator accounts. Grade 1 manages every account; a restricted operator changes only his own name
// and password.
class TFrmUserList : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmUserList(fb::Attachment &database, QWidget *parent = nullptr);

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

    fb::Transaction trUserList;
    data::Dataset DataSet;
    DbGrid *DBGrid = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnClose = nullptr;
};
