/*
 * Works out which customers' spending over the rules' period puts them in another grade, and
 * writes those changes. proposeGrades reads the sales and customers and returns a list without
 * storing anything; applyIn then turns such a list into customer updates, change records and
 * journal entries inside a transaction its caller owns. applyGrades wraps that for a chosen list,
 * and reviewGradesOfTheMonth runs both halves in a row, guarded by a row per month in the review
 * table. Time passes between reading and writing, so each update repeats the old grade as a
 * condition.
 */
#include "GradeReview.h"

#include "CustomerChange.h"
#include "GradeChanges.h"
#include "Journal.h"
#include "LedgerRecords.h"
#include "ShopRules.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QHash>
#include <QLocale>

using core::Currency;

namespace sales {

namespace {

// One grouped pass over the period's sales. "+ 0" keeps the customer index out of it: through it the
// engine would visit the rows in customer order, each data page again and again.
const char *const kSpending = "SELECT SCUSTIDNO + 0, SUM(SSALEPAY) FROM TB_SALES WHERE SGJONG = :SALE "
                              "AND SDATETIME >= :SDATE AND SDATETIME < :EDATE GROUP BY SCUSTIDNO + 0";

// A NULL DORMANCY counts as not dormant. The order here becomes the order of the proposals.
const char *const kCustomers = "SELECT CUSTOMERIDNO, CUSTNAME, GROUPNAME FROM TB_CUSTOMER "
                               "WHERE COALESCE(DORMANCY, 0) = 0 ORDER BY CUSTOMERIDNO";

// What TB_SALES.SDAMDANG and the change table hold of an operator's name.
constexpr int kOperatorLength = 20;

// Marks the month's review done, unless a counter did so already: false then.
bool markMonth(fb::Transaction &tr, const QString &month, const QDateTime &when)
{
    // RDB$DATABASE holds exactly one row, so the SELECT yields one row to insert, or none when the
    // month is there already; rowsAffected tells the two apart. CHANGED starts at 0 and applyIn
    // fills it in once the updates are counted.
    fb::Statement mark(
        tr,
        QStringLiteral("INSERT INTO %1 (REVIEWMONTH, APPLIEDAT, CHANGED) SELECT :MONTH, :WHEN, 0 "
                       "FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE REVIEWMONTH = :MONTH)")
            .arg(QLatin1String(data::kGradeReviewsTable)));
    mark.bind("MONTH", month);
    mark.bind("WHEN", when);
    mark.execute();
    return mark.rowsAffected() == 1;
}

// An early look in its own transaction that spares the pass over the sales. It reserves nothing:
// markMonth decides again inside the writing transaction.
bool monthDone(fb::Attachment &db, const QString &month)
{
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
    fb::TransactionScope scope(tr);
    fb::Statement st(tr,
                     QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REVIEWMONTH = :MONTH")
                         .arg(QLatin1String(data::kGradeReviewsTable)));
    st.bind("MONTH", month);
    st.execute();
    const bool done = st.next() && st.value(0).toInt() > 0;
    st.close();
    scope.commit();
    return done;
}

} // namespace

// The rank is the position in kGrades, so the order of that array decides what counts as a rise or
// a fall in proposeGrades.
int gradeRank(const QString &grade)
{
    for (int i = 0; i < int(std::size(kGrades)); ++i)
        if (grade.trimmed() == kGrades[i])
            return i;
    return -1;
}

QDate gradePeriodStart(const ShopRules &rules, const QDate &today)
{
    // The added day keeps the period from counting the same day of the month twice: with 3 months,
    // 15 June gives 16 March. addMonths stops at the end of a shorter month, so 31 May goes to the
    // last day of February and the period starts on 1 March.
    return today.addMonths(-rules.gradeMonths).addDays(1);
}

QList<GradeProposal> proposeGrades(fb::Attachment &db, const ShopRules &rules, const QDate &today)
{
    // Both queries run in this snapshot, so a sale or grade change committed between them cannot
    // mix two states in one list.
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
    fb::TransactionScope scope(tr);
    QHash<int, Currency> spent;
    fb::Statement sums(tr, QString::fromLatin1(kSpending));
    sums.bind("SALE", kSaleKind);
    sums.bind("SDATE", QDateTime(gradePeriodStart(rules, today), QTime(0, 0)));
    // Midnight after today, compared with "<", so sales at any time of today count.
    sums.bind("EDATE", QDateTime(today.addDays(1), QTime(0, 0)));
    sums.execute();
    while (sums.next())
        if (!sums.value(0).isNull())
            spent.insert(sums.value(0).toInt(), sums.value(1).value<Currency>());
    sums.close();

    QList<GradeProposal> proposals;
    fb::Statement customers(tr, QString::fromLatin1(kCustomers));
    customers.execute();
    while (customers.next()) {
        GradeProposal p;
        p.custNo = customers.value(0).toInt();
        p.current = customers.value(2).toString().trimmed();
        // A customer with no sales in the period is not in the hash and gets a default Currency,
        // so they are still graded, on zero spending.
        p.spending = spent.value(p.custNo);
        p.proposed = rules.gradeFor(p.spending);
        const int from = gradeRank(p.current), to = gradeRank(p.proposed);
        // An unknown or empty current grade ranks -1, so a proposed grade of rank 0 is a rise and
        // passes even when grades may not go down. A move from 2 to 1 passes only with
        // gradesMayGoDown.
        if (to == from || (to < from && !rules.gradesMayGoDown))
            continue;
        p.name = customers.value(1).toString();
        proposals << p;
    }
    customers.close();
    scope.commit();
    return proposals;
}

namespace {

// The changes in tr; false when the month was already marked done (nothing written then).
bool applyIn(fb::Transaction &tr, const QList<GradeProposal> &chosen, const QString &operatorName,
             const QDateTime &when, const QString &reviewMonth, GradeApplied &applied)
{
    // Marked before any customer is touched, so a month already done ends here with nothing
    // written. The mark shares the transaction with the changes: if a later step throws, it is
    // rolled back with them.
    if (!reviewMonth.isEmpty() && !markMonth(tr, reviewMonth, when))
        return false;
    fb::Statement update(tr,
                         QStringLiteral("UPDATE TB_CUSTOMER SET GROUPNAME = :NEWGRADE "
                                        "WHERE CUSTOMERIDNO = :CUSTOMERIDNO AND GROUPNAME = :OLDGRADE"));
    fb::Statement record(tr,
                         QStringLiteral("INSERT INTO %1 (CUSTOMERIDNO, OLDGRADE, NEWGRADE, SPENDING, CHANGEDBY, "
                                        "CHANGEDAT, REVIEWMONTH) VALUES (:CUSTOMERIDNO, :OLDGRADE, :NEWGRADE, "
                                        ":SPENDING, :CHANGEDBY, :CHANGEDAT, :REVIEWMONTH)")
                             .arg(QLatin1String(data::kGradeChangesTable)));
    // Only the proposals whose update took effect, so that customers left alone get no journal
    // entry.
    QList<GradeProposal> journaled;
    for (const GradeProposal &p : chosen) {
        update.bind("NEWGRADE", p.proposed);
        update.bind("CUSTOMERIDNO", p.custNo);
        update.bind("OLDGRADE", p.current);
        try {
            update.execute();
        } catch (const fb::Error &e) {
            // Held by another counter: the engine undid this one statement, the rest goes on.
            if (!e.isLockConflict() && !e.isRowGone())
                throw;
            applied.leftAlone << p.custNo;
            continue;
        }
        // No row matched: the customer is gone or no longer has the grade the proposal was based
        // on.
        if (update.rowsAffected() != 1) {
            applied.leftAlone << p.custNo;
            continue;
        }
        record.bind("CUSTOMERIDNO", p.custNo);
        record.bind("OLDGRADE", p.current);
        record.bind("NEWGRADE", p.proposed);
        record.bind("SPENDING", QVariant::fromValue(p.spending));
        // Only this column gets the shortened name; the journal below receives it whole.
        record.bind("CHANGEDBY", operatorName.left(kOperatorLength));
        record.bind("CHANGEDAT", when);
        // NULL tells a review made by hand from a monthly one.
        record.bind("REVIEWMONTH", reviewMonth.isEmpty() ? QVariant() : QVariant(reviewMonth));
        record.execute();
        journaled << p;
        ++applied.changed;
    }
    if (!reviewMonth.isEmpty()) {
        fb::Statement count(tr,
                            QStringLiteral("UPDATE %1 SET CHANGED = :CHANGED WHERE REVIEWMONTH = :MONTH")
                                .arg(QLatin1String(data::kGradeReviewsTable)));
        count.bind("CHANGED", applied.changed);
        count.bind("MONTH", reviewMonth);
        count.execute();
    }
    if (applied.changed > 0)
        data::announceCustomerChange(tr);
    // Last, so that the journal's head is held only for the commit.
    for (const GradeProposal &p : journaled)
        data::appendJournal(tr,
                            {data::JournalKind::GradeChange, p.custNo, {},
                             data::JournalChanges()
                                 .change(QStringLiteral("GROUPNAME"), p.current, p.proposed)
                                 .value(QStringLiteral("구매금액"), QVariant::fromValue(p.spending))
                                 .toString()},
                            operatorName);
    return true;
}

} // namespace

GradeApplied applyGrades(fb::Attachment &db, const QList<GradeProposal> &chosen, const QString &operatorName,
                         const QDateTime &when, const QString &reviewMonth)
{
    GradeApplied applied;
    fb::Transaction tr(db);
    // A customer another counter holds is left alone at once rather than waited for.
    tr.setLockWait(0);
    fb::TransactionScope scope(tr);
    // Without the commit the scope rolls back. A month already marked comes back as zero changes
    // and an empty leftAlone.
    if (applyIn(tr, chosen, operatorName, when, reviewMonth, applied))
        scope.commit();
    else
        applied = {};
    return applied;
}

int reviewGradesOfTheMonth(fb::Attachment &db, const QString &operatorName, const QDateTime &now)
{
    const ShopRules rules = [&] {
        fb::Transaction tr(db);
        return loadShopRules(tr);
    }();
    const QString month = now.toString(QStringLiteral("yyyy-MM"));
    if (!rules.reviewMonthly || monthDone(db, month))
        return -1;
    // Read in a transaction of its own that ends before the writing one starts. An empty list
    // still goes on to applyIn, so the month is marked and the result is 0, not -1.
    const QList<GradeProposal> proposals = proposeGrades(db, rules, now.date());
    GradeApplied applied;
    fb::Transaction tr(db);
    tr.setLockWait(0);
    fb::TransactionScope scope(tr);
    if (!applyIn(tr, proposals, operatorName, now, month, applied))
        return -1;
    scope.commit();
    return applied.changed;
}

QStringList describe(const QList<GradeProposal> &proposals)
{
    QStringList lines;
    const QLocale english(QLocale::English);
    // The four texts go into one arg call, so a "%1" inside a customer's name is not taken for a
    // placeholder. The English locale groups the digits: 1250000 prints as 1,250,000.
    for (const GradeProposal &p : proposals)
        lines << QStringLiteral("고객 %1 (%2): %3 → %4, 구매금액 %5원")
                     .arg(p.custNo)
                     .arg(p.name, p.current, p.proposed, english.toString(qlonglong(p.spending.roundedWhole())));
    lines << QStringLiteral("등급이 바뀔 고객 %1명").arg(proposals.size());
    return lines;
}

} // namespace sales
