/*
 * Checks how sales::drawPoints turns a list of ledger rows into lapsed points, live lots, deposits
 * and points owed as of a given day. The data rows of drawOrder each hold a ledger, a day and two
 * expected totals; the test draws with a twelve-month period, compares both totals and then
 * balances them against the ledger itself. The remaining tests cover a period of zero months, the
 * sum due to lapse between two days, and the memo text. The ledgers are built in memory by row().
 */
#include "PointLapses.h"

#include <QTest>

using core::Currency;
using sales::PointEntry;

// A whole ledger travels as one column of the test table, and QTest keeps column values by their
// metatype.
Q_DECLARE_METATYPE(QList<PointEntry>)

namespace {

// One ledger row: day, kind, SBONUSPOINT, SUSEPOINT, and for a carried-over row its balance and award day.
PointEntry row(const char *day, const char *kind, qint64 bonus, qint64 use = 0, char balance = 0,
               const char *awardDay = nullptr)
{
    PointEntry e;
    e.day = QDate::fromString(QLatin1String(day), Qt::ISODate);
    e.kind = QString::fromUtf8(kind);
    e.bonusPoint = Currency::fromWhole(bonus);
    e.usePoint = Currency::fromWhole(use);
    e.balance = balance;
    // Without an award day the field keeps its default, which the opening-points rows below rely
    // on to lapse from the row's own day.
    if (awardDay)
        e.awardDay = QDate::fromString(QLatin1String(awardDay), Qt::ISODate);
    return e;
}

QDate day(const char *text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

} // namespace

class TestPointLapses : public QObject
{
    Q_OBJECT

private slots:
    // Twelve months' lapse throughout; `lapsed` is what a lapse run on `until` takes off, `left` the
    // balance after it (earned points still live plus deposits).
    void drawOrder_data()
    {
        QTest::addColumn<QList<PointEntry>>("rows");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<qint64>("lapsed");
        QTest::addColumn<qint64>("left");

        // With twelve months these lapse on 2026-01-10, 2026-03-05 and 2026-06-20, so by
        // 2026-04-01 the first two are gone (100 + 200) and 300 is left.
        const QList<PointEntry> threeAwards {row("2025-01-10", "판매", 100), row("2025-03-05", "판매", 200),
                                             row("2025-06-20", "입금", 300)};
        QTest::newRow("nothing lapses the day before") << threeAwards << day("2026-01-09") << 0LL << 600LL;
        QTest::newRow("lapses on its day") << threeAwards << day("2026-01-10") << 100LL << 500LL;
        QTest::newRow("two award days lapsed") << threeAwards << day("2026-04-01") << 300LL << 300LL;

        // The 150 takes all 100 of January and 50 of March; March's remaining 150 lapses on
        // 2026-03-05.
        QTest::newRow("a spend draws the soonest lapsing first")
            << QList<PointEntry> {row("2025-01-10", "판매", 100), row("2025-03-05", "판매", 200),
                                  row("2025-04-01", "판매", 0, 150)}
            << day("2026-03-05") << 150LL << 0LL;
        // The 250 uses up the 100 earned although the deposit is older, then takes 150 of the 500,
        // leaving 350 and nothing that could lapse.
        QTest::newRow("a spend beyond the earned points takes the deposit")
            << QList<PointEntry> {row("2025-01-10", "선불", 500), row("2025-02-01", "판매", 100),
                                  row("2025-03-01", "판매", 0, 250)}
            << day("2027-01-01") << 0LL << 350LL;
        QTest::newRow("deposits never lapse")
            << QList<PointEntry> {row("2020-01-10", "선불", 5000), row("2020-01-10", "판매", 70)} << day("2027-01-01")
            << 70LL << 5000LL;
        // January's 100 lapsed on 2026-01-10, before the spend of 2026-02-01, so the spend has to
        // take June's 100 although January's award is older.
        QTest::newRow("a spend after the lapse day cannot use lapsed points")
            << QList<PointEntry> {row("2025-01-10", "판매", 100), row("2025-06-01", "판매", 100),
                                  row("2026-02-01", "판매", 0, 100)}
            << day("2026-02-02") << 100LL << 0LL;
        // Nothing is live on 2026-02-01, so the 60 comes out of the lapsed 100: 40 stays lapsed
        // and nothing is owed.
        QTest::newRow("a spend beyond everything live takes lapsed points before owing")
            << QList<PointEntry> {row("2025-01-10", "판매", 100), row("2026-02-01", "판매", 0, 60)} << day("2026-02-02")
            << 40LL << 0LL;

        // A return is a negative bonus and draws in the opposite order to a spend: 150 comes off
        // May's 200, leaving 50, and January's 100 lapses whole.
        QTest::newRow("a return takes back the newest award")
            << QList<PointEntry> {row("2025-01-10", "판매", 100), row("2025-05-01", "판매", 200),
                                  row("2025-05-02", "판매", -150)}
            << day("2026-01-10") << 100LL << 50LL;
        QTest::newRow("a return beyond the newest award goes on to older ones")
            << QList<PointEntry> {row("2025-01-10", "판매", 100), row("2025-05-01", "판매", 200),
                                  row("2025-05-02", "판매", -250)}
            << day("2026-01-10") << 50LL << 0LL;

        // The 소멸 row records a lapse already booked as 100 points used. It draws January's award
        // empty, so a second run on the same day finds 0.
        const QList<PointEntry> lapsedOnce {row("2025-01-10", "판매", 100), row("2025-03-05", "판매", 200),
                                            row("2026-01-10", "소멸", 0, 100)};
        QTest::newRow("a lapse taken off is not taken again") << lapsedOnce << day("2026-01-10") << 0LL << 200LL;
        QTest::newRow("after a lapse taken off the next lapses") << lapsedOnce << day("2026-03-05") << 200LL << 0LL;
        // With January's award gone, the booked 100 comes off March's 200, and only the other 100
        // lapses on 2026-03-05.
        QTest::newRow("a lapse row whose award was deleted draws from the next award")
            << QList<PointEntry> {row("2025-03-05", "판매", 200), row("2026-01-10", "소멸", 0, 100)}
            << day("2026-03-05") << 100LL << 0LL;
        QTest::newRow("a deleted lapse row lets the points lapse again")
            << threeAwards << day("2026-01-11") << 100LL << 500LL;

        QTest::newRow("opening points without an award day lapse from their row's day")
            << QList<PointEntry> {row("2025-06-01", "이월", 400, 0, 'P')} << day("2026-05-31") << 0LL << 400LL;
        QTest::newRow("opening points with an award day lapse from that day")
            << QList<PointEntry> {row("2025-06-01", "이월", 400, 0, 'P', "2025-02-01")} << day("2026-02-01") << 400LL
            << 0LL;
        // The award day puts the lapse on 2024-02-01, before the opening row itself. The spend of
        // the next day finds nothing live and takes 100 of the lapsed 400, leaving 300.
        QTest::newRow("opening points awarded past their time lapse at once")
            << QList<PointEntry> {row("2025-06-01", "이월", 400, 0, 'P', "2023-02-01"),
                                  row("2025-06-02", "판매", 0, 100)}
            << day("2025-06-02") << 300LL << 0LL;
        QTest::newRow("an opening row without its record counts as points")
            << QList<PointEntry> {row("2025-06-01", "이월", 400)} << day("2026-06-01") << 400LL << 0LL;
        QTest::newRow("an opening deposit never lapses")
            << QList<PointEntry> {row("2021-06-01", "이월", 900, 0, 'D'), row("2025-06-01", "이월", 40, 0, 'P')}
            << day("2027-01-01") << 40LL << 900LL;

        // The first row leaves 300 owed; the award of 500 pays that off, and only the remaining
        // 200 forms a lot that lapses on 2026-02-01.
        QTest::newRow("points owed are paid by the next award first")
            << QList<PointEntry> {row("2025-01-10", "판매", 0, 300), row("2025-02-01", "판매", 500)}
            << day("2026-02-01") << 200LL << 0LL;
        QTest::newRow("rows after the day are left out")
            << QList<PointEntry> {row("2025-01-10", "판매", 100), row("2026-02-01", "판매", 0, 100)}
            << day("2026-01-20") << 100LL << 0LL;
    }

    void drawOrder()
    {
        QFETCH(QList<PointEntry>, rows);
        QFETCH(QDate, until);
        QFETCH(qint64, lapsed);
        QFETCH(qint64, left);
        const sales::PointsState state = sales::drawPoints(rows, 12, until);
        QCOMPARE(state.lapsed, Currency::fromWhole(lapsed));
        // Points owed count against the balance, so they are subtracted before the live lots are
        // added.
        Currency live = state.deposits - state.owed;
        for (const sales::PointLot &lot : state.lots)
            live += lot.points;
        QCOMPARE(live, Currency::fromWhole(left));
        // What lapses is never more than the balance the ledger rows add up to.
        Currency balance;
        // Rows after `until` are skipped here just as the draw must skip them. For the 150 return
        // above, 100 + 200 - 150 equals 100 lapsed plus 50 live.
        for (const PointEntry &e : rows)
            if (e.day <= until)
                balance += e.bonusPoint - e.usePoint;
        QCOMPARE(state.lapsed + live, balance);
    }

    void withoutLapsingNothingLapses()
    {
        // A period of 0 months switches lapsing off, even for awards decades old and for an
        // opening row with its own award day.
        const QList<PointEntry> rows {row("2000-01-10", "판매", 100),
                                      row("2001-01-10", "이월", 40, 0, 'P', "1999-01-01")};
        const sales::PointsState state = sales::drawPoints(rows, 0, day("2027-01-01"));
        QCOMPARE(state.lapsed, Currency());
        QCOMPARE(state.lapsingWithin(day("1990-01-01"), day("2100-01-01")), Currency());
    }

    void lapsingWithinAPeriod()
    {
        // The spend of 30 comes off the lot lapsing soonest, so 70 lapses on 2026-01-10, 50 on
        // 2026-01-20 and 200 on 2026-03-05.
        const QList<PointEntry> rows {row("2025-01-10", "판매", 100), row("2025-01-20", "판매", 50),
                                      row("2025-03-05", "판매", 200), row("2025-03-06", "판매", 0, 30)};
        const sales::PointsState state = sales::drawPoints(rows, 12, day("2025-12-20"));
        QDate first;
        QCOMPARE(state.lapsingWithin(day("2025-12-21"), day("2026-01-19"), &first), Currency::fromWhole(70));
        QCOMPARE(first, day("2026-01-10"));
        // The last day of the period counts: ending on 2026-01-20 instead of the day before adds
        // that day's 50 to the 70.
        QCOMPARE(state.lapsingWithin(day("2025-12-21"), day("2026-01-20"), &first), Currency::fromWhole(120));
        // `first` still holds a date from the call before, so the check below proves that an empty
        // period resets it to an invalid date.
        QCOMPARE(state.lapsingWithin(day("2026-01-21"), day("2026-03-04"), &first), Currency());
        QVERIFY(!first.isValid());
    }

    void memoNamesThePeriod()
    {
        // The memo names the last award day covered, which is the lapse day less the twelve
        // months, not the lapse day itself.
        QCOMPARE(sales::lapseMemo(day("2026-01-10"), 12),
                 QStringLiteral("2025-01-10까지 적립분 소멸 (적립 후 12개월)"));
    }
};

QTEST_GUILESS_MAIN(TestPointLapses)
#include "tst_pointlapses.moc"
