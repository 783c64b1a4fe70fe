#pragma once

#include "AppPaths.h"
#include "Dataset.h"
#include "ReportLists.h"
#include "fb/Transaction.h"

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

class DbGrid;
class QHBoxLayout;
class QVBoxLayout;
class TDm;

namespace Ui {
class ReportWindow;
}

// What the three report windows share: a list (`DataSet`, on a transaction of the window's own) in
// a read-only grid (`DBGrid`) with the count caption, column layouts kept in a section of the
// settings file, hidden columns, export, printing, the SMS hand-over and address labels. The windows
// add their choosers and buttons and say which list is open.
class ReportWindow : public QDialog
{
    Q_OBJECT

public:
    ~ReportWindow() override;

    data::Dataset &dataSet() { return m_dataSet; }
    const data::Dataset &dataSet() const { return m_dataSet; }
    DbGrid &grid() const;
    // The dataset rows in the order the grid shows them (its sort and filter), every row fetched.
    QList<int> shownRows();

public slots:
    void done(int result) override;

protected:
    ReportWindow(TDm &dm, const core::AppPaths &paths, QWidget *parent);

    // The bar above the grid (choosers, dates) and the button row, for the windows to fill.
    QHBoxLayout &topBar() const;
    QHBoxLayout &buttonBar() const;
    QVBoxLayout &body() const;

    // Opens a list with its titles, hidden fields and footer, then restores its layout section.
    // Errors are shown; the list then stays closed. False after an error.
    bool openReport(reports::ListKind kind, const reports::Period &period, const QString &nameText,
                    const QString &section);
    void closeReport();
    bool isOpen() const { return m_dataSet.isOpen(); }
    bool hasRows() const { return m_dataSet.isOpen() && !m_dataSet.isEmpty(); }

    // The caption for a row count ("고객목록  [인원 : 1,234 명]").
    virtual QString captionFor(int rows) const = 0;
    // The title of the open list's print and the print job.
    virtual QString printTitle() const { return windowTitle(); }
    // How the print draws the page after the list (none by default).
    virtual std::function<void(QPainter &, const QRectF &)> printAppendix() { return {}; }

    TDm &m_dm;
    const core::AppPaths m_paths;

protected slots:
    void btnFixClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnSMSClick();
    void btnLabelClick();
    void btnCloseClick();
    void MenuFieldHideClick();
    void MenuHidenFieldViewClick();

private:
    void SaveGridLayout();
    void RestoreGridLayout();
    void showCount();
    void fitFooter();
    // A list still arriving after half a second shows that it does ("pnFetching"), with a button that
    // stops it ("btnStopFetch").
    void showFetching();
    void stopFetching();

    std::unique_ptr<Ui::ReportWindow> ui;
    fb::Transaction m_transaction;
    data::Dataset m_dataSet;
    QString m_section; // the open list's layout section
    QElapsedTimer m_fetchingSince; // since the open list's first rows
};
