#pragma once

#include "LegalDays.h"

#include <QDate>
#include <QStringList>
#include <QWidget>
#include <functional>

// The shop calendar's month grid: one month in week rows, each day with its number, its legal days and
// selected lunar dates beside it and its memo lines below. Arrow keys and the wheel move the selected
// day across month ends (Ctrl+wheel by a month); the grid then shows the new day's month.
class TBKCalendar : public QWidget
{
    Q_OBJECT

public:
    using MemoLines = std::function<QStringList(const QDate &)>;

    explicit TBKCalendar(const QDate &date, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate &date);
    // The day drawn as today; when unset, the current date at the time of drawing.
    void setToday(const QDate &today);
    // Where the memo lines of a shown day come from.
    void setMemoLines(MemoLines source);

    int weekRows() const;
    // The cell of a day of the shown month.
    QRect dayRect(const QDate &date) const;

signals:
    void dateChanged(const QDate &date);
    // Enter or a double click on a day.
    void activated(const QDate &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool dayAt(const QPoint &point, QDate *date) const;

    QDate m_date;
    QDate m_today;
    MemoLines m_memoLines;
    staff::LegalDays m_legalDays;
};
