#include "LapseBench.h"

#include "PointLapseRun.h"
#include "ShopRules.h"
#include "TDm.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

void setLapseMonths(fb::Attachment &db, int months)
{
    fb::Transaction tr(db);
    const sales::ShopRules before = sales::loadShopRules(tr);
    sales::ShopRules after = before;
    after.lapseMonths = months;
    sales::storeShopRules(tr, before, after, QStringLiteral("bench"));
}

double elapsedMs(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

QString lapseFigures(TDm &dm, int runs, const std::function<void(const QString &, double, double)> &line)
{
    fb::Attachment &db = dm.Database();
    int months = 0;
    {
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
        months = sales::loadShopRules(tr).lapseMonths;
    }
    // The ledger runs from 2021-01-01 for about three years, every customer's rows spread over all of it.
    // A lapse of 36 months seen from 2024-01-03 takes the first days' awards: a first run as a shop that
    // has run daily meets it, with a few days to catch up; each run of a day after it posts that
    // day's lapses. (A first run after years without lapsing posts at nearly every customer, about a
    // millisecond each: "first lapse run" below tells the rate.)
    setLapseMonths(db, 36);
    QDate day(2024, 1, 3);
    QElapsedTimer t;
    t.start();
    const sales::LapseRunResult first = sales::expirePoints(db, day, QStringLiteral("bench"));
    const double firstMs = elapsedMs(t);
    line(QStringLiteral("first lapse run over every customer (%1 lapse rows posted, %2 ms each)")
             .arg(first.customers)
             .arg(first.customers > 0 ? firstMs / first.customers : 0.0, 0, 'f', 2),
         firstMs, 0);

    std::vector<double> daily;
    int posted = 0;
    for (int i = 0; i < std::max(runs, 3); ++i) {
        day = day.addDays(1);
        t.restart();
        posted += sales::expirePoints(db, day, QStringLiteral("bench")).customers;
        daily.push_back(elapsedMs(t));
    }
    std::sort(daily.begin(), daily.end());
    const double expireAllMs = daily[daily.size() / 2];
    line(
        QStringLiteral("daily lapse run over every customer (%1 rows posted in %2 runs)").arg(posted).arg(daily.size()),
        expireAllMs, 0);

    t.restart();
    sales::expirePoints(db, day, QStringLiteral("bench"));
    line(QStringLiteral("the same day's lapse run again (posts nothing)"), elapsedMs(t), 0);

    {
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
        fb::TransactionScope scope(tr);
        t.restart();
        int n = 0;
        sales::forEachCustomerPoints(tr, 36, day, [&](int, const sales::PointsState &) { ++n; });
        line(QStringLiteral("the one pass alone (%1 customers)").arg(n), elapsedMs(t), 0);
    }
    // The figure the customer details show, for customers spread over the list.
    constexpr int kCustomers = 500;
    std::vector<double> one;
    for (int i = 0; i < kCustomers; ++i) {
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        t.restart();
        sales::soonLapsing(tr, sales::loadShopRules(tr).lapseMonths, 1 + (i * 197) % 100000, day);
        one.push_back(elapsedMs(t));
    }
    std::sort(one.begin(), one.end());
    const double lapseOneMs = one[one.size() / 2];
    line(QStringLiteral("points lapsing within 30 days for one customer (median of %1)").arg(kCustomers), lapseOneMs,
         0);

    setLapseMonths(db, months);
    return QStringLiteral(" expire_all_ms=%1 expire_first_ms=%2 lapse_one_ms=%3")
        .arg(expireAllMs, 0, 'f', 2)
        .arg(firstMs, 0, 'f', 2)
        .arg(lapseOneMs, 0, 'f', 3);
}
