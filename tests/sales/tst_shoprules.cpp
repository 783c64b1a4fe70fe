/*
 * Checks how shop rules are read, validated, compared and stored, against a real database kept in
 * one test folder. The database is made once; before each test function, and before each data row,
 * init() puts the rules table back to its defaults, so the tests do not depend on their order. The
 * load() and store() helpers open a transaction per call. A store takes the rules as they were
 * seen and as they should become, and the last two tests use that pair to show how stale screens
 * on two connections are merged.
 */
#include "AppError.h"
#include "ShopRules.h"
#include "ShopRulesTable.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QTest>

using core::AppError;
using core::Currency;
using sales::ShopRules;

// QTest carries column values in a QVariant, so the rows of faultsAreRefused_data() can hold a
// ShopRules only once it is a metatype.
Q_DECLARE_METATYPE(ShopRules)

class TestShopRules : public QObject
{
    Q_OBJECT

    TestFolder m_folder;

    ShopRules load(fb::Attachment &db)
    {
        fb::Transaction tr(db);
        return sales::loadShopRules(tr);
    }
    // Nothing is committed here, yet the tests read the result through another attachment, so a
    // successful store has to be committed by the time this returns.
    void store(fb::Attachment &db, const ShopRules &before, const ShopRules &after)
    {
        fb::Transaction tr(db);
        sales::storeShopRules(tr, before, after, QStringLiteral("사장"));
    }

private slots:
    void initTestCase() { m_folder.createDatabase(); }

    void init()
    {
        auto db = m_folder.attach();
        // The first call makes sure the table exists, since another test drops it and the DELETE
        // would then fail; the second runs on the emptied table to bring the default row back.
        data::addShopRules(*db);
        sql::exec(*db, QStringLiteral("DELETE FROM TB_SHOPRULES"));
        data::addShopRules(*db);
    }

    void aDatabaseWithoutTheTableReadsAsOff()
    {
        auto db = m_folder.attach();
        sql::exec(*db, QStringLiteral("DROP TABLE TB_SHOPRULES"));
        // A missing table must read as the defaults and not throw, so a database that has not been
        // upgraded behaves as if lapsing were off.
        QCOMPARE(load(*db), ShopRules());
        QVERIFY(!ShopRules().lapsing());
        data::addShopRules(*db);
        data::addShopRules(*db); // a second connect adds nothing
        QCOMPARE(sql::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM TB_SHOPRULES")).toInt(), 1);
        QCOMPARE(load(*db), ShopRules());
    }

    void storedRulesReadBack()
    {
        auto db = m_folder.attach();
        ShopRules changed;
        changed.lapseMonths = 24;
        // The zero switches off the middle notice. activeNoticeDays() leaves it out and sorts the
        // rest from the longest, so {7, 0, 45} becomes {45, 7}.
        changed.noticeDays = {7, 0, 45};
        changed.gradeMonths = 6;
        changed.goldFrom = Currency::fromWhole(100000);
        changed.vipFrom = Currency::fromWhole(500000);
        changed.vvipFrom = Currency::fromWhole(99999999);
        changed.gradesMayGoDown = true;
        changed.reviewMonthly = true;
        store(*db, ShopRules(), changed);
        QCOMPARE(load(*m_folder.attach()), changed);
        QCOMPARE(changed.activeNoticeDays(), (QList<int> {45, 7}));
        // The three notice days count separately: 1 lapse period + 3 notice days + 1 grade period
        // + 3 thresholds + 2 switches = 10 changes.
        QCOMPARE(sales::shopRuleChanges(ShopRules(), changed).size(), 10);
        const auto lapse = sales::shopRuleChanges(ShopRules(), changed).first();
        QCOMPARE(lapse.name, QStringLiteral("LAPSEMONTHS"));
        QCOMPARE(lapse.before + QLatin1Char('>') + lapse.after, QStringLiteral("0>24"));
    }

    void gradeByThresholds_data()
    {
        QTest::addColumn<qint64>("spending");
        QTest::addColumn<QString>("grade");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("실버");
        QTest::newRow("a return beyond its sales") << qint64(-5000) << QStringLiteral("실버");
        // The default thresholds are inclusive lower bounds: 299999 stays silver and 300000 is
        // already gold. Negative spending falls to the lowest grade instead of failing.
        QTest::newRow("one won short of gold") << qint64(299999) << QStringLiteral("실버");
        QTest::newRow("gold exactly") << qint64(300000) << QStringLiteral("골드");
        QTest::newRow("vip exactly") << qint64(1000000) << QStringLiteral("VIP");
        QTest::newRow("vvip exactly") << qint64(3000000) << QStringLiteral("VVIP");
    }
    void gradeByThresholds()
    {
        QFETCH(qint64, spending);
        QFETCH(QString, grade);
        QCOMPARE(ShopRules().gradeFor(Currency::fromWhole(spending)), grade);
    }

    void faultsAreRefused_data()
    {
        QTest::addColumn<ShopRules>("rules");
        QTest::addColumn<QString>("fault");
        // Starts from the defaults and breaks one rule, so the expected text belongs to that
        // change.
        auto with = [](auto change) {
            ShopRules r;
            change(r);
            return r;
        };
        QTest::newRow("negative months") << with([](ShopRules &r) { r.lapseMonths = -1; }) << "적립금 소멸 기간";
        QTest::newRow("months beyond ten years") << with([](ShopRules &r) { r.lapseMonths = 121; }) << "적립금 소멸 기간";
        QTest::newRow("notice beyond a year") << with([](ShopRules &r) { r.noticeDays[1] = 366; }) << "소멸 안내 일수는";
        QTest::newRow("notice twice") << with([](ShopRules &r) { r.noticeDays = {30, 30, 3}; }) << "겹칩니다";
        QTest::newRow("no spending period") << with([](ShopRules &r) { r.gradeMonths = 0; }) << "등급 산정 기간";
        QTest::newRow("gold from nothing") << with([](ShopRules &r) { r.goldFrom = Currency(); }) << "등급 기준 금액은 1원";
        // Raw units are finer than a won, so this amount has a fraction that fromWhole() could not
        // produce.
        QTest::newRow("part of a won") << with([](ShopRules &r) { r.vipFrom = Currency::fromRaw(10000005); })
                                       << "원 단위";
        QTest::newRow("vip below gold") << with([](ShopRules &r) { r.vipFrom = Currency::fromWhole(200000); })
                                        << "순으로 커야";
        // The order is strict: equal thresholds are refused just like reversed ones.
        QTest::newRow("vvip equal to vip") << with([](ShopRules &r) { r.vvipFrom = r.vipFrom; }) << "순으로 커야";
    }
    void faultsAreRefused()
    {
        QFETCH(ShopRules, rules);
        QFETCH(QString, fault);
        QVERIFY2(sales::shopRulesFault(rules).contains(fault), qPrintable(sales::shopRulesFault(rules)));
        auto db = m_folder.attach();
        // Storing must refuse the faulty rules itself and not rely on the caller having asked
        // shopRulesFault() first; the load afterwards shows the defaults untouched.
        QVERIFY_THROWS_EXCEPTION(AppError, store(*db, ShopRules(), rules));
        QCOMPARE(load(*db), ShopRules());
    }

    // Two counters change different rules from the same screen state: both changes stay.
    void countersKeepEachOthersChanges()
    {
        auto first = m_folder.attach();
        auto second = m_folder.attach();
        const ShopRules seen = load(*first);
        QCOMPARE(load(*second), seen);
        ShopRules lapse = seen;
        lapse.lapseMonths = 12;
        ShopRules grades = seen;
        grades.gradeMonths = 3;
        store(*first, seen, lapse);
        // The second screen still holds the old lapse period in both seen and grades. As the two
        // agree, that field counts as unchanged and the 12 stored by the first counter survives.
        store(*second, seen, grades);
        const ShopRules stored = load(*m_folder.attach());
        QCOMPARE(stored.lapseMonths, 12);
        QCOMPARE(stored.gradeMonths, 3);
    }

    // Each counter's change is in order alone; together they would put VIP below gold.
    void theMergeMustKeepTheGradesInOrder()
    {
        auto first = m_folder.attach();
        auto second = m_folder.attach();
        const ShopRules seen = load(*first);
        ShopRules gold = seen;
        gold.goldFrom = Currency::fromWhole(900000);
        ShopRules vip = seen;
        vip.vipFrom = Currency::fromWhole(800000);
        store(*first, seen, gold);
        // Against the defaults, VIP at 800,000 is above gold at 300,000, but the stored gold is
        // now 900,000. The order therefore has to be checked on the merged rules, not on the ones
        // passed in.
        QVERIFY_THROWS_EXCEPTION(AppError, store(*second, seen, vip));
        QCOMPARE(load(*m_folder.attach()), gold);
    }
};

QTEST_GUILESS_MAIN(TestShopRules)
#include "tst_shoprules.moc"
