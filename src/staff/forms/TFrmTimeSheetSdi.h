#pragma once

#include "AppPaths.h"
#include "Dataset.h"
#include "fb/Transaction.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>

class DbGrid;
class QAction;
class QMenu;
class TDm;
namespace staff {
class Attendance;
}

namespace Ui {
class TFrmTimeSheetSdi;
}

// The attendance book: employees clock in and out; an unrestricted operator corrects the times or
// deletes a record through the input panel, any operator adds a remark; one employee's records of the
// period print with the total of worked hours.
class TFrmTimeSheetSdi : public QDialog
{
    Q_OBJECT

public:
    TFrmTimeSheetSdi(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmTimeSheetSdi() override;

    // Where "now" comes from for clocking in and out (the system clock unless set).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void sDateChange();
    void btnInClick();
    void btnOutClick();
    void btnPrintClick();
    void btnQuitClick();
    void PopupMenuPopup();
    void MenuInClick();
    void MenuOutClick();
    void MenuBigoClick();
    void MenuDeleteClick();
    void btnOkClick();
    void btnCancelClick();

private:
    void FormCreate();
    void FormClose();
    void openRecords();
    // Clocks the current employee in or out, then shows the record written.
    void clock(int (staff::Attendance::*action)(int, const QDateTime &));
    int currentEmployee() const;
    bool mayCorrect() const;
    // Puts the current record into edit mode under the panel: a time, or the remark when field is empty.
    void editInPanel(const QString &field, const QString &status);
    void setPanelShown(bool shown);

    std::unique_ptr<Ui::TFrmTimeSheetSdi> ui;
    TDm &m_dm;
    core::AppPaths m_paths;
    std::function<QDateTime()> m_clock;
    fb::Transaction trEmployee;
    fb::Transaction trWorkTime;
    data::Dataset dtEmployee;
    data::Dataset dtWorkTime;
    DbGrid *DBGridEmployee = nullptr;
    DbGrid *DBGridEhWorkTime = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *MenuIn = nullptr;
    QAction *MenuOut = nullptr;
    QAction *MenuBigo = nullptr;
    QAction *MenuDelete = nullptr;
    QString m_panelField; // the time the panel edits; empty for the remark
    QPoint m_dragFrom; // where the panel's caption was grabbed
    bool m_shown = false;
    bool m_closed = false;
};
