#pragma once

#include "AppPaths.h"
#include "Dataset.h"
#include "JournalList.h"
#include "fb/Transaction.h"

#include <QDialog>
#include <memory>

class DbGrid;
class TDm;

namespace Ui {
class TFrmJournal;
}

// "변경 내역": the change journal, newest first, filtered by period, operator, kind, customer and
// ledger row; its second tab sums the period per operator. Read only: nothing here changes an entry.
class TFrmJournal : public QDialog
{
    Q_OBJECT

public:
    // Opens with the filter given (a customer's or a ledger row's history from the main window).
    TFrmJournal(TDm &dm, const core::AppPaths &paths, const reports::JournalFilter &filter, QWidget *parent = nullptr);
    ~TFrmJournal() override;

    data::Dataset &entries() { return m_entries; }
    data::Dataset &sums() { return m_sums; }
    // The filter the controls describe now.
    reports::JournalFilter filter() const;

public slots:
    void btnSearchClick();
    void btnFixClick();
    void btnSaveClick();
    void btnPrintClick();

private:
    void showFilter(const reports::JournalFilter &filter);
    void openSums();
    DbGrid &currentGrid() const;
    QString currentTitle() const;
    void showCapped();

    std::unique_ptr<Ui::TFrmJournal> ui;
    TDm &m_dm;
    const core::AppPaths m_paths;
    fb::Transaction m_entriesTr, m_sumsTr;
    data::Dataset m_entries, m_sums;
    bool m_sumsStale = true; // the sums tab shows an older filter's period
};

// The window, modal, as the menu and the main window's pop-up menus open it.
void JournalWindow(TDm &dm, const core::AppPaths &paths, const reports::JournalFilter &filter, QWidget *owner);
