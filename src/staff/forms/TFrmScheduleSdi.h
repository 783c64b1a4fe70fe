/*
 * Declares the dialog that ties a month grid to a store of day texts. The grid's date is the only
 * record of the chosen day, and the slots read it from there.
 */
#pragma once

#include "AppPaths.h"
#include "DayTexts.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QMenu;
class TBKCalendar;
class TDm;

namespace Ui {
class TFrmScheduleSdi;
}

// The shop calendar: one month with its legal days and one memo per day, kept in the data module's
// schedule dataset.
class TFrmScheduleSdi : public QDialog
{
    Q_OBJECT

public:
    TFrmScheduleSdi(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmScheduleSdi() override;

    TBKCalendar *calendar() const { return Calendar; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void Button_PrevMonthClick();
    void Button_NextMonthClick();
    void Button_TodayClick();
    void btnRefreshClick();
    void Button_EditClick();
    void Button_DeleteClick();
    void PopupMenu_MonthPopup();
    void CalendarChange(const QDate &date);
    void EditDayMemo();

private:
    void FormCreate();
    void LoadMonthMemos(const QDate &date);
    void Menu_MonthClick(int month);
    void updateLabels();
    void showError(const QString &text);

    std::unique_ptr<Ui::TFrmScheduleSdi> ui;
    TDm &m_dm;
    core::AppPaths m_paths;
    // Works on the schedule dataset of m_dm, which must outlive this window.
    staff::DayTexts m_texts;
    // Created in FormCreate() and owned through its Qt parent.
    TBKCalendar *Calendar = nullptr;
    QMenu *PopupMenu_Month = nullptr;
    // Set at the first showing; done() stores the window size only if it is set.
    bool m_shown = false;
    // Keeps a second done() from storing the size again.
    bool m_closed = false;
};
