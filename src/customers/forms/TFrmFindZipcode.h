#pragma once

#include "AppPaths.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "PostalClient.h"
#include "PostalResultModel.h"
#include "fb/Transaction.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmFindZipcode;
}
class TFormSize;

// "우편번호 검색": road-name addresses from the postal web service, page by page, and the shop's
// frequently used addresses. Shown modally; Accepted when a row was picked, then pickedAddress() has it.
//
//     TFrmFindZipcode find(dm.Database(), paths, this);
//     if (find.exec() == QDialog::Accepted) { const auto a = find.pickedAddress(); ... }
class TFrmFindZipcode : public QDialog
{
    Q_OBJECT

public:
    TFrmFindZipcode(fb::Attachment &database, const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmFindZipcode() override;

    struct PickedAddress
    {
        QString zipCode;
        QString line1;
        QString line2;
    };
    // The current row: a search result split into two lines, or a frequent address as stored.
    PickedAddress pickedAddress() const;

    PostalClient &postalClient() { return m_client; }
    // The page being shown: 0 search, 1 frequent addresses.
    int currentPage() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void btnFindClick();
    void btnNextClick();
    void btnAddFJusoClick();
    void btnFAOpenClick();
    void PgMenuChange(int page);
    void DBGridDblClick();

private:
    void FormShow();
    void requestPage(int page);
    void pageAnswered(const QByteArray &body);
    void pageFailed(const QString &message);
    void requestEnded();
    void showSearchResults();
    void showFrequentAddresses();
    bool shownHasRows() const;
    int currentRow() const;
    void saveLayout();
    void restoreLayout();
    QString layoutSection() const;

    std::unique_ptr<Ui::TFrmFindZipcode> ui;
    core::AppPaths m_paths;
    fb::Transaction trFJuso;
    data::Dataset dtFJuso;
    data::DatasetModel m_fjusoModel;
    PostalResultModel m_results;
    PostalClient m_client;
    TFormSize *m_formSize = nullptr;
    QString m_searchText; // of the running search, for its further pages
    int m_shownPage = 0; // whose layout the grid shows

    int ftotalCount = 0;
    int ftotalpage = 0;
    int fcurrentpage = 0;
};
