/*
 * Goes through the customers one per call and rewrites this year's birthday and the age. start()
 * reads the rows into memory in a read-only transaction that ends before the first update, and
 * step() then writes one row in a transaction of its own. m_next is the shared position: it is the
 * index of the row to do and also the count of rows done.
 */
#include "BirthdayRecalculation.h"

#include "BirthDates.h"
#include "fb/Statement.h"

using core::ThisYearDate;

BirthdayRecalculation::BirthdayRecalculation(fb::Attachment &db, const QDate &today)
    : m_db(db)
    , m_today(today)
{
}

void BirthdayRecalculation::start()
{
    m_rows.clear();
    m_skipped.clear();
    m_next = 0;
    fb::Transaction tr(m_db, fb::Transaction::Mode::ReadOnly);
    fb::TransactionScope scope(tr);
    fb::Statement q(tr, QStringLiteral("SELECT CUSTOMERIDNO, BIRTHDAY, BSL FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO"));
    q.execute();
    while (q.next())
        m_rows.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toString()});
    q.close();
    scope.commit();
}

int BirthdayRecalculation::nextCustomer() const
{
    return finished() ? 0 : m_rows[static_cast<size_t>(m_next)].id;
}

void BirthdayRecalculation::step()
{
    if (finished())
        return;
    const Row &row = m_rows[static_cast<size_t>(m_next)];
    if (row.birthday.isValid()) {
        const ThisYearDate day = thisYearBirthday(row.birthday, row.bsl, m_today);
        if (day.ok()) {
            fb::Transaction tr(m_db);
            fb::TransactionScope scope(tr);
            fb::Statement u(tr,
                            QStringLiteral("UPDATE TB_CUSTOMER SET YBIRTHDAY = :YBIRTHDAY, NAI = :NAI "
                                           "WHERE CUSTOMERIDNO = :CUSTOMERIDNO"));
            u.bind(QStringLiteral("YBIRTHDAY"), day.date);
            u.bind(QStringLiteral("NAI"), koreanAge(row.birthday, m_today));
            u.bind(QStringLiteral("CUSTOMERIDNO"), row.id);
            u.execute();
            scope.commit();
        } else {
            m_skipped.emplace_back(row.id, day.message);
        }
    }
    // Reached for rows left unchanged too, so the run moves on; a throw above leaves m_next on the
    // row that failed.
    ++m_next;
}
