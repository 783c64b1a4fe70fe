#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace fb {
class Attachment;
}

// The yearly recalculation of this year's birthday (YBIRTHDAY) and the age (NAI) of every customer,
// dormant ones included, in order of the customer number. Each row is committed by itself, so a run
// cut off leaves the rows done updated. It runs in steps so a window can show its progress between
// them.
class BirthdayRecalculation
{
public:
    BirthdayRecalculation(fb::Attachment &db, const QDate &today = QDate::currentDate());

    // Reads the customers to go through. Database failures throw.
    void start();
    int total() const { return static_cast<int>(m_rows.size()); }
    int done() const { return m_next; }
    bool finished() const { return m_next >= total(); }
    // The customer number the next step works on (0 when finished).
    int nextCustomer() const;
    // Recalculates the next customer: a customer without a birth date, or whose birthday cannot be
    // placed in this year, keeps the values stored. Database failures throw, and the run ends there.
    void step();
    // Customers left as they were because their birthday could not be placed, with the reason.
    const std::vector<std::pair<int, QString>> &skipped() const { return m_skipped; }

private:
    struct Row
    {
        int id;
        QDate birthday;
        QString bsl;
    };

    fb::Attachment &m_db;
    QDate m_today;
    std::vector<Row> m_rows;
    std::vector<std::pair<int, QString>> m_skipped;
    int m_next = 0;
};
