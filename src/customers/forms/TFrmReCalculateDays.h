#pragma once

#include <QDate>
#include <QDialog>
#include <QTimer>
#include <memory>

class BirthdayRecalculation;
class TDm;

namespace Ui {
class TFrmReCalculateDays;
}

// "금년생일을  정리합니다.": recalculates this year's birthday and the age of every customer, showing
// its progress; the operator closes the window when it is done.
class TFrmReCalculateDays : public QDialog
{
    Q_OBJECT

public:
    // today: the day the birthdays are placed by (its year is this year).
    TFrmReCalculateDays(TDm &dm, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~TFrmReCalculateDays() override;

    // A run has changed customers (the customer list is then to be read again).
    bool changedCustomers() const { return m_changed; }
    bool running() const { return m_timer.isActive(); }

public slots:
    void btnOkClick();

signals:
    // A run has ended (done, or stopped by a database error).
    void runEnded();

private:
    void runSome();
    void end();

    std::unique_ptr<Ui::TFrmReCalculateDays> ui;
    TDm &m_dm;
    QDate m_today;
    std::unique_ptr<BirthdayRecalculation> m_run;
    QTimer m_timer;
    bool m_changed = false;
};
